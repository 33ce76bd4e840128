#pragma once
// A headless world for the play-screen helpers: a scripted desktop device
// (real files, plus documents it serves from memory by exact path), an
// application published for the widgets whose save folder is a fresh
// temporary folder, the real settings store, the goods catalogue of a
// resource root, the game flow over its episodes, the image cache of its
// 1024x768 set, a notification log, a 1024x768 design, and the recording
// graphics backend.

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/Application.h"
#include "core/ScriptableDevice.h"
#include "game/GameFlow.h"
#include "game/NotificationMng.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "media/PictureDevice.h"
#include "shop/BonusChecker.h"
#include "ui/WidgetXml.h"

class PlayHelpersDevice : public PictureDevice {
public:
    bool readResource(const std::string& path, std::string& text) override {
        auto it = served.find(path);
        if (it == served.end()) return PictureDevice::readResource(path, text);
        text = it->second;
        return true;
    }
    bool readDocument(const std::string& path, std::string& text) override {
        auto it = served.find(path);
        if (it == served.end()) return PictureDevice::readDocument(path, text);
        text = it->second;
        return true;
    }
    std::map<std::string, std::string> served;
};

class PlayHelpersWorld {
public:
    static std::string fixtureRoot() { return std::string(PK_TESTS_DIR) + "/widgets/fixtures/play_helpers"; }

    explicit PlayHelpersWorld(const std::string& resourceRoot = fixtureRoot()) {
        auto device = std::make_unique<PlayHelpersDevice>();
        m_device = device.get();
        installDevice(std::move(device));
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        char pattern[] = "/tmp/pk_play_helpers_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        app = std::make_unique<Application>();
        app->setResourceFolder(resourceRoot);
        app->setDataFolder(folder);
        setApplication(app.get());
        clearXmlDocumentCache();
        app->initConfig();
        app->getCommodityManager()->load(app->resourcePath("shop/commodities.xml"));
        app->setNotificationMng(std::make_unique<NotificationMng>());
        app->createImageManager();
        app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        BonusChecker::createInstance();
    }
    ~PlayHelpersWorld() {
        clearXmlDocumentCache();
        app.reset();
        setApplication(nullptr);
        installDevice(nullptr);
        ScreenScaler::instance() = ScreenScaler();
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    PlayHelpersWorld(const PlayHelpersWorld&) = delete;
    PlayHelpersWorld& operator=(const PlayHelpersWorld&) = delete;

    PlayHelpersDevice& device() { return *m_device; }
    Config& config() { return *app->getConfig(); }
    GameFlow& flow() { return *app->getGameFlow(); }
    // Reads the episodes (once) and makes the named one current.
    void play(const std::string& game) {
        if (!m_flowReady) {
            flow().init();
            app->runMainThreadTasks();
            m_flowReady = true;
        }
        flow().setCurrentGame(game);
    }

    ScopedRecordingBackend backend;
    std::string folder;
    std::unique_ptr<Application> app;

private:
    PlayHelpersDevice* m_device = nullptr;
    bool m_flowReady = false;
};
