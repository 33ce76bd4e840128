#pragma once
// The world of the index, encyclopedia and achievements tests: the shipped
// data as resource root, with its games, fonts, English texts, quotes,
// element and group pictures and achievements, drawn on the recording
// backend on a design screen of 1024 x 768, and a sound table whose every
// play is logged at once. Make it after a ScopedRecordingBackend.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "media/ElementImagesManager2.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "media/SoundFactory.h"
#include "ui/LoggedSounds.h"
#include "ui/WidgetXml.h"
#include "utils/Random15.h"

class IndexWorld : public FlowWorld {
public:
    static constexpr const char* kGame = "main_game_1";

    IndexWorld() : FlowWorld(16, PK_DATA_DIR) {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        ScreenScaler::instance().setWindowSize(1024, 768);
        clearXmlDocumentCache();
        app->createImageManager();
        app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        auto fonts = std::make_unique<FontManager>(PK_DATA_DIR);
        fonts->load("resolution/1024x768/fontconfig.xml");
        fonts->setLanguage("EN", {});
        app->setFontManager(std::move(fonts));
        app->collectGlyphs();
        app->loadQuotes();
        app->loadElementImages();
        app->loadGroupImages();
        registerScreens({"Groups"});
        flow().init();
        app->runMainThreadTasks();
        flow().setCurrentGame(kGame);
        app->createAchievements();
        app->runMainThreadTasks();

        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        const std::string table = path("sounds.xml");
        std::ofstream out(table);
        out << "<Sounds>";
        for (const char* name : {"encyclopedia_sorting_slide_0", "encyclopedia_sorting_slide_1"})
            out << "<Sound name=\"" << name << "\" preload=\"1\">/sounds/" << name << ".ogg</Sound>";
        out << "</Sounds>";
        out.close();
        app->getSoundLoader().load(table, PK_DATA_DIR);
        srand15(7);
    }
    ~IndexWorld() {
        clearXmlDocumentCache();
        installSoundFactory(nullptr);
        ScreenScaler::instance() = ScreenScaler();
    }

    Game& game() { return *flow().getGame(kGame); }
    float iconWidth() const { return app->getElementImagesManager()->largestStateImage.x; }

    Log sounds;
};
