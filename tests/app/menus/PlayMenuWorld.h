#pragma once
// The world of the play-menu tests: an application over fixtures/play_menu
// (both menus, their sub-screens and two episodes, the first one locked),
// its games started, screens drawn on the recording backend on a design
// screen of 1024 x 768, and a few helpers to step a screen frame by frame.

#include <string>
#include <utility>
#include <vector>

#include "app/FlowWorld.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ScreenScaler.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/WidgetXml.h"

class PlayMenuWorld {
public:
    static constexpr float kHeight = 768.0f;

    PlayMenuWorld() : world(4, std::string(PK_TESTS_DIR) + "/menus/fixtures/play_menu") {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        clearXmlDocumentCache();
        world.app->loadLayouts();
        world.flow().init();
    }
    ~PlayMenuWorld() {
        clearXmlDocumentCache();
        ScreenScaler::instance() = ScreenScaler();
    }

    Application& app() { return *world.app; }
    LayoutManager& layouts() { return *world.app->getLayoutManager(); }
    // The registry's screen of that name, held once more.
    template <typename T>
    T* screen(const std::string& name) {
        return dynamic_cast<T*>(layouts().acquireLayout(name));
    }
    static void step(Widget& screen, double ms) {
        double elapsed = ms;
        screen.update(elapsed);
    }
    std::vector<std::pair<std::string, std::string>> requested() const { return world.requestedScreens(); }

    ScopedRecordingBackend backend;
    FlowWorld world;
};
