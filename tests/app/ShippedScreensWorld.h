#pragma once
// Every screen of the shipped screens list, shown as the game shows it: the
// shipped layouts, pictures of the 1024x768 set, fonts and texts of one
// language (its glyphs collected as the game collects them), settings saved
// in a temporary folder, the goods, the games, the achievements, the group
// and element pictures and the universe loaded as start-up loads them, a
// window of the given size and the recording graphics backend. show() puts
// a screen up through the main switcher and lets its entrance play.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "app/ApplicationEnvironment.h"
#include "core/BackgroundWriter.h"
#include "game/GameFlow.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/FontManager.h"
#include "media/Localization.h"
#include "media/ScreenScaler.h"
#include "ui/Layout.h"
#include "utils/Utf8.h"

// Lets the commands that wait for a screen finish, as showing it would.
inline void finishPendingCommands(GameFlow& flow) {
    for (int shown = 0; shown < 16 && flow.getPendingCommand(); ++shown) {
        flow.finishPendingCommand();
        flow.update(0);
    }
}

class ShippedScreensWorld {
public:
    struct Screen {
        std::string name;
        std::string file;
    };

    explicit ShippedScreensWorld(const std::string& language = "EN", uint32_t windowWidth = 1366,
                                 uint32_t windowHeight = 768) {
        char pattern[] = "/tmp/pk_screens_XXXXXX";
        if (mkdtemp(pattern)) m_saveFolder = pattern;
        app().setDataFolder(m_saveFolder);
        app().initConfig();
        ScreenScaler::instance().setWindowSize(windowWidth, windowHeight);
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        FontManager* fontManager = fonts.get();
        app().setFontManager(std::move(fonts));
        m_texts = std::make_unique<Localization>(std::string(PK_DATA_DIR) + "/localization", language);
        m_texts->getLanguages();
        std::set<std::string> characters;
        m_texts->setLanguage(language, characters);
        ofFontCharacterSet::setShared(std::make_shared<const ofFontCharacterSet>(joinCharacterSet(characters)));
        fontManager->setLanguage(language, {});
        Localization::setInstance(m_texts.get());
        app().loadLayouts();
        app().loadCommodities();
        app().getGameFlow()->init();
        app().runMainThreadTasks();
        app().createAchievements();
        app().loadGroupImages();
        app().loadElementImages();
        app().loadUniverse();
        app().createCurrentGame();
    }
    ~ShippedScreensWorld() {
        app().getChangeWidgetController().reset();
        Localization::setInstance(nullptr);
        ofFontCharacterSet::setShared(nullptr);
        app().getWriter().flush();
        std::error_code ignored;
        if (!m_saveFolder.empty()) std::filesystem::remove_all(m_saveFolder, ignored);
    }
    ShippedScreensWorld(const ShippedScreensWorld&) = delete;
    ShippedScreensWorld& operator=(const ShippedScreensWorld&) = delete;

    Application& app() { return environment.application; }

    // The screens list, in its order.
    std::vector<Screen> screens() {
        std::vector<Screen> found;
        TiXmlDocument document;
        if (!document.LoadFile(app().aspectPath("layouts.xml")) || !document.RootElement()) return found;
        for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("Layout"); entry;
             entry = entry->NextSiblingElement("Layout")) {
            const char* name = entry->Attribute("name");
            const char* file = entry->Attribute("xml");
            if (name) found.push_back({name, file ? file : ""});
        }
        return found;
    }

    // The screen, current and entered, after frames of the given time.
    Layout* show(const std::string& name, int frames = 0) {
        app().getChangeWidgetController().switchNow(name);
        Layout* screen = app().getLayout(name);
        for (int i = 0; i <= frames && screen; ++i) frame(i == 0 ? 0.0 : 16.0);
        return screen;
    }
    // The switcher (which carries out a change the screen asks for), the
    // screen, the dialog queue and the overlay, as the application's update.
    void frame(double ms) {
        double elapsed = ms;
        app().getChangeWidgetController().update(elapsed);
        elapsed = ms;
        if (Layout* screen = app().currentLayout()) screen->update(elapsed);
        elapsed = ms;
        app().getDialogManager().update(elapsed);
        elapsed = ms;
        app().overlay.update(elapsed);
    }

    ScopedRecordingBackend backend;
    ApplicationEnvironment environment{PK_DATA_DIR, "1024x768"};

private:
    std::string m_saveFolder;
    std::unique_ptr<Localization> m_texts;
};
