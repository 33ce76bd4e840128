#pragma once
// A landscape game widget over a small two-episode world, stepped frame by
// frame with a fixed frame time: panes "left" and "right", each with a "game"
// page (a 800 x 400 group grid and an element pane of twelve 100 x 120
// slots) and the pages "search_panel", "hint1" and "log_panel", and the two search
// buttons. Pictures become textures of the recording backend.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "kit/ScopedRecordingBackend.h"
#include "media/ImageManager.h"
#include "screens/GroupLandscapeGameWidget.h"
#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "ui/FactoryKeys.h"
#include "utils/json/JsonDocument.h"
#include "widgets/GroupImagesManager.h"

inline std::string landscapePage(const char* side, float x) {
    std::string slots;
    for (int i = 0; i < 12; ++i)
        slots += "<Widget name=\"" + std::to_string(i) + "\" x=\"" + std::to_string((i % 4) * 120) + "\" y=\"" +
                 std::to_string((i / 4) * 130) + "\" width=\"100\" height=\"120\"/>";
    return std::string("<PaneController name=\"") + side + "\" x=\"" + std::to_string(x) +
           "\" y=\"0\" width=\"500\" height=\"700\">"
           "<Widget name=\"game\" width=\"500\" height=\"700\">"
           "<GroupLandscapeWidgetGroups name=\"groups\" width=\"800\" height=\"400\"/>"
           "<GroupLandscapeWidgetElements name=\"elements\" width=\"500\" height=\"700\">"
           "<Widget name=\"group_frame\" x=\"5\" y=\"150\" width=\"0\" height=\"0\" scale=\"0.5\">"
           "<RectWidget name=\"edge\" x=\"0\" y=\"0\" width=\"490\" height=\"4\"/></Widget>"
           "<Widget name=\"group_placeholder\" x=\"20\" y=\"30\" width=\"100\" height=\"100\"/>"
           "<Image name=\"group_sketch\" x=\"200\" y=\"20\" width=\"100\" height=\"50\"/>"
           "<Image name=\"empty\" image=\"/interface/big_empty.png\" visible=\"0\"/>"
           "<Widget name=\"elements_placeholder\" x=\"10\" y=\"160\" width=\"480\" height=\"520\">" +
           slots +
           "</Widget></GroupLandscapeWidgetElements></Widget>"
           "<Widget name=\"search_panel\" width=\"500\" height=\"700\"/>"
           "<Widget name=\"hint1\" width=\"500\" height=\"700\"/>"
           "<Widget name=\"log_panel\" width=\"500\" height=\"700\"/>"
           "</PaneController>";
}

inline std::string landscapeScreen(bool withRight = true) {
    return "<GroupLandscapeGameWidget name=\"game\" width=\"1024\" height=\"768\">" + landscapePage("left", 0) +
           (withRight ? landscapePage("right", 512) : std::string()) +
           "<Button name=\"search_button_left\" x=\"0\" y=\"710\" width=\"50\" height=\"50\"/>"
           "<Button name=\"search_button_right\" x=\"600\" y=\"710\" width=\"50\" height=\"50\"/>"
           "</GroupLandscapeGameWidget>";
}

// Records "e_group", "e_change_landscape_page" and the search events, the
// JSON written out while it is alive.
class LandscapeEvents : public EventListener {
public:
    explicit LandscapeEvents(std::initializer_list<const char*> names = {"e_group", "e_change_landscape_page",
                                                                          "e_search_panel_open", "e_search_panel_close",
                                                                          "event_group_layout_changed"}) {
        for (const char* name : names) EventManager::instance()->addListener(name, this);
    }
    ~LandscapeEvents() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        std::string text = event->name;
        if (JsonDocument* json = event->parameter.asJson()) text += " " + compact(json->write());
        if (int* side = event->parameter.asObject<int>()) text += " " + std::to_string(*side);
        log.push_back(text);
        return false;
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
    std::vector<std::string> log;

private:
    // The writer's spacing taken out; the tests' names hold no spaces.
    static std::string compact(const std::string& text) {
        std::string out;
        for (char c : text)
            if (c != ' ') out += c;
        return out;
    }
};

// Counts "grp_layout_changed" sent to "layout_groups".
class LayoutGroupsHandler : public CommandHandler {
public:
    LayoutGroupsHandler() { getCommandHandlers()["layout_groups"] = this; }
    ~LayoutGroupsHandler() override { unregisterCommandHandler(getCommandHandlers(), "layout_groups", this); }
    bool handleCommand(const std::string& name, const std::vector<std::string>&) override {
        if (name == "grp_layout_changed") ++count;
        return true;
    }
    int count = 0;
};

// The widget with its combines recorded instead of performed.
class RecordingGameWidget : public GroupLandscapeGameWidget {
public:
    void performReaction(BaseElementImage* first, BaseElementImage* second) override {
        combined.push_back(first->getName() + "+" + second->getName());
    }
    std::vector<std::string> combined;
};

class LandscapeWorld {
public:
    static std::string fixture() { return std::string(PK_TESTS_DIR) + "/app/screens/fixtures/landscape"; }

    explicit LandscapeWorld(const std::string& game = "land") : world(4, fixture()) {
        registerWidgetClasses();
        registerTransitionClasses();
        world.flow().init();
        world.flow().setCurrentGame(game);
        world.app->createImageManager();
        world.app->getImageManager()->setResolutionSet(0, {"1024x768", 1.0f});
        world.app->getGroupImagesManager()->largestSize = ofPoint(256, 256);
    }

    Game& game() { return *world.flow().getGame(world.flow().getCurrentGameName()); }

    ScopedRecordingBackend backend;
    FlowWorld world;
};

// The screen above built into a widget of the given class, entered and run
// until its panes show their first pages.
template <class W = RecordingGameWidget>
std::unique_ptr<W> makeLandscape(bool withRight = true, const std::string& xml = std::string()) {
    TiXmlDocument document;
    document.Parse((xml.empty() ? landscapeScreen(withRight) : xml).c_str());
    auto widget = std::make_unique<W>();
    widget->loadFromXml("landscape/screen.xml", document.RootElement());
    widget->enter();
    for (int i = 0; i < 3; ++i) {
        double elapsed = 16.0;
        widget->update(elapsed);
    }
    return widget;
}

inline void frames(Widget& widget, int count, double ms = 16.0) {
    for (int i = 0; i < count; ++i) {
        double elapsed = ms;
        widget.update(elapsed);
    }
}

// Frames until nothing animates and no request waits; how many it took.
inline int runUntilIdle(BaseGroupLandscapeGameWidget& widget, int limit = 400) {
    int count = 0;
    while (count < limit && (widget.isBusy() || !widget.requests().empty())) {
        frames(widget, 1);
        ++count;
    }
    frames(widget, 1);
    return count;
}
