#pragma once
// A headless world for the flow controller, the opened-elements registry and
// light power: the desktop device (real files, scripted build variant) that
// records every document it writes, an Application whose save folder is a
// fresh temporary folder and whose resources are a small edition under
// fixtures/flow, and a recorder of named events. The shell's tests play on
// it; the model's own tests have a world of their floor under tests/game.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "core/WorldRecorders.h"
#include "game/GameFlow.h"
#include "ui/LayoutManager.h"
#include "media/PictureDevice.h"
#include "core/FileText.h"

using RecordingDevice = RecordingDocuments<PictureDevice>;

class FlowWorld {
public:
    static constexpr int64_t kNow = 1700000000;

    explicit FlowWorld(int variant = 4, const std::string& resources = std::string(PK_TESTS_DIR) + "/game/fixtures/flow")
    {
        auto device = std::make_unique<RecordingDevice>();
        device->numbers["getGameType"] = variant;
        m_device = device.get();
        installDevice(std::move(device));

        char pattern[] = "/tmp/pk_flow_XXXXXX";
        folder = mkdtemp(pattern);
        app = std::make_unique<Application>();
        app->setResourceFolder(resources);
        app->setDataFolder(folder);
        app->now = kNow;
        setApplication(app.get());
        app->initConfig();
    }
    ~FlowWorld()
    {
        // The application goes first: its flow controller saves through the device.
        app.reset();
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    GameFlow& flow() { return *app->getGameFlow(); }
    Config& config() { return *app->getConfig(); }
    RecordingDevice& device() { return *m_device; }
    std::string path(const std::string& name) const { return folder + "/" + name; }
    // Registers the names as plain screens (after the resources' own
    // "layouts.xml", when there is one), so the screen switcher takes
    // requests for them.
    void registerScreens(std::initializer_list<const char*> names)
    {
        if (!app->getLayoutManager())
            app->loadLayouts();
        for (const char* name : names)
            app->getLayoutManager()->registerLayout("Layout", name, "");
    }
    // The screen changes asked for and not yet carried out, as
    // (name, transition), oldest first.
    std::vector<std::pair<std::string, std::string>> requestedScreens() const
    {
        return app->getChangeWidgetController().pendingRequests();
    }


    std::string folder;
    std::unique_ptr<Application> app;

private:
    RecordingDevice* m_device = nullptr;
};
