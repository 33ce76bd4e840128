#pragma once
// The shipped data as resource root on the build variant that limits light
// (so the light is a setting a test sets), drawn on a design screen of
// 1024 x 768: the shipped games with the first main game current, fonts,
// English texts, quotes, element and group pictures, and a sound table of
// the sounds a test names, every one preloaded so that a play is written into
// the log in the frame it happens. Make it after a ScopedRecordingBackend.
// Element names come from the shipped game, never from the test.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "media/FontManager.h"
#include "media/ImageManager.h"
#include "media/ScreenScaler.h"
#include "media/SoundFactory.h"
#include "ui/LoggedSounds.h"
#include "ui/WidgetXml.h"
#include "utils/Random15.h"

class ShippedFlowWorld : public FlowWorld {
public:
    static constexpr const char* kGame = "main_game_1";

    // Everything but the games: a world may load more (goods, say) before
    // openGames makes them.
    ShippedFlowWorld() : FlowWorld(16, PK_DATA_DIR) {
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
    }
    ~ShippedFlowWorld() {
        clearXmlDocumentCache();
        installSoundFactory(nullptr);
        ScreenScaler::instance() = ScreenScaler();
    }

    // The shipped games, the first main game current.
    void openGames() {
        registerScreens({"Groups"});
        flow().init();
        app->runMainThreadTasks();
        flow().setCurrentGame(kGame);
    }
    // The sound table: the named sounds and voices of the shipped folder.
    // Random draws start from a fixed seed afterwards.
    void loadLoggedSounds(const std::vector<std::string>& names, const std::vector<std::string>& voices = {}) {
        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        const std::string table = path("sounds.xml");
        std::ofstream out(table);
        out << "<Sounds>";
        for (const std::string& name : names)
            out << "<Sound name=\"" << name << "\" preload=\"1\">/sounds/" << name << ".ogg</Sound>";
        for (const std::string& name : voices)
            out << "<Voice name=\"" << name << "\" preload=\"1\">/sounds/voice_" << name << ".ogg</Voice>";
        out << "</Sounds>";
        out.close();
        app->getSoundLoader().load(table, PK_DATA_DIR);
        srand15(7);
    }

    Game& game() { return *flow().getGame(kGame); }

    Log sounds;
};
