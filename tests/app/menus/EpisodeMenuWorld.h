#pragma once
// The world of the gallery and episode-menu tests: an application over
// fixtures/episode_menus (galleries, the puzzles, quests, tree and
// mini-games screens, and a games list of main episodes, puzzles, a quest and
// one mini-game), its games started, drawn on the recording backend on a
// design screen of 1024 x 768. The device's version is already the gallery's,
// so no gallery starts a first-visit scroll unless a test asks for one.

#include <string>

#include "app/FlowWorld.h"
#include "core/ConfigKeys.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ScreenScaler.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/WidgetXml.h"
#include "utils/Random15.h"

class EpisodeMenuWorld {
public:
    EpisodeMenuWorld() : world(4, std::string(PK_TESTS_DIR) + "/menus/fixtures/episode_menus") {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        clearXmlDocumentCache();
        world.app->loadLayouts();
        world.flow().init();
        world.config().setString(ConfigKey::config_gallery_version, world.device().getVersion());
        srand15(11);
    }
    ~EpisodeMenuWorld() {
        clearXmlDocumentCache();
        ScreenScaler::instance() = ScreenScaler();
    }

    Application& app() { return *world.app; }
    GameFlow& flow() { return world.flow(); }
    Config& config() { return world.config(); }
    // The registry's screen of that name, held once more.
    template <typename T = Layout>
    T* screen(const std::string& name) {
        return dynamic_cast<T*>(world.app->getLayoutManager()->acquireLayout(name));
    }
    static void step(Widget& widget, double ms) {
        double elapsed = ms;
        widget.update(elapsed);
    }

    ScopedRecordingBackend backend;
    FlowWorld world;
};
