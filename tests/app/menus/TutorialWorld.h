#pragma once
// The world of the tutorial tests: an application over fixtures/tutorial (a
// plain screen, a screen with an "animated_area", arrow templates), drawn on
// the recording backend, with a screen made current on request.

#include <string>

#include "app/FlowWorld.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ScreenScaler.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/WidgetXml.h"
#include "utils/Random15.h"

class TutorialWorld {
public:
    explicit TutorialWorld(const std::string& fixture = "tutorial")
        : world(4, std::string(PK_TESTS_DIR) + "/menus/fixtures/" + fixture) {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        clearXmlDocumentCache();
        world.app->loadLayouts();
        srand15(7);
    }
    ~TutorialWorld() {
        clearXmlDocumentCache();
        ScreenScaler::instance() = ScreenScaler();
    }

    Layout* show(const std::string& name) {
        world.app->getChangeWidgetController().switchNow(name);
        return world.app->currentLayout();
    }
    static void step(Widget& widget, double ms) {
        double elapsed = ms;
        widget.update(elapsed);
    }

    ScopedRecordingBackend backend;
    FlowWorld world;
};
