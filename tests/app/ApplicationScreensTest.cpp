// The application as the host of the main screen switcher, over the screens
// of the switcher fixtures (a main menu M, screens A and B, an intermediate
// I, ...): its notices and the current screen's command name at each change,
// the input gate of queued changes and running transitions, its screen
// commands, the layout files waiting for their screens, purges held off
// while a change runs, and every shipped screen reached through a fade.

#include "app/Application.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ApplicationEnvironment.h"
#include "core/Command.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "ui/ChangeWidgetController.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"

namespace {

const std::string kRoot = std::string(PK_TESTS_DIR) + "/ui/fixtures/switcher";
// The fixtures' classes; plain ones are all the application's side needs.
const FactoryRegistration s_screenKey("SwitchLogScreen", &createFactoryObject<Layout>);
const FactoryRegistration s_slowKey("SlowWidget", &createFactoryObject<Widget>);

using Names = std::vector<std::string>;

// Notes the change events with their screens and senders.
class ChangeListener : public EventListener {
public:
    ChangeListener() {
        for (const char* name : {event_layout_will_change, event_layout_did_change})
            EventManager::instance()->addListener(name, this);
    }
    ~ChangeListener() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        Layout* screen = event->parameter.asObject<Layout>();
        heard.push_back(event->name + " " + (screen ? screen->getName() : "nothing"));
        senders.push_back(event->sender);
        return false;
    }
    std::vector<std::string> heard;
    std::vector<void*> senders;
};

class ApplicationScreens : public testing::Test {
protected:
    void SetUp() override { app().loadLayouts(); }

    Application& app() { return environment.application; }
    ChangeWidgetController& switcher() { return app().getChangeWidgetController(); }
    Layout* screen(const std::string& name) { return app().getLayoutManager()->getLayout(name); }
    void frame(double ms) {
        double elapsed = ms;
        switcher().update(elapsed);
    }
    // Frames of 16 ms until the switcher has nothing left to do.
    void settle() {
        for (int i = 0; i < 200 && (switcher().getState() != 0 || switcher().hasRequests()); ++i) frame(16);
    }
    void go(const std::string& name) {
        app().changeLayout(name);
        settle();
    }
    Names stack() { return Names(switcher().backStack.begin(), switcher().backStack.end()); }

    ApplicationEnvironment environment{kRoot};
};

TEST_F(ApplicationScreens, EachChangeIsAnnouncedWithItsScreenAndNamesTheCurrentScreensCommands) {
    go("M");
    ChangeListener listener;
    app().changeLayout("A", "none");
    frame(16);
    EXPECT_EQ(listener.heard, (Names{"event_layout_will_change A", "event_layout_did_change A"}));
    EXPECT_EQ(listener.senders, (std::vector<void*>{&app(), &app()}));
    EXPECT_EQ(app().currentLayout(), screen("A"));
    EXPECT_EQ(getCommandHandlers()["cur_layout"], static_cast<CommandHandler*>(screen("A")));

    // A change to a screen nobody registered announces nothing as its screen.
    listener.heard.clear();
    app().layoutChangeStarted(&switcher(), "Nobody");
    EXPECT_EQ(listener.heard, Names{"event_layout_will_change nothing"});
    EXPECT_EQ(getCommandHandlers().count("cur_layout"), 0u);
}

TEST_F(ApplicationScreens, TheInputGateIsClosedWhileAChangeIsQueuedOrItsTransitionRuns) {
    go("M");
    EXPECT_FALSE(app().layoutChangeQueued());
    app().changeLayout("A", "crossfade");
    EXPECT_TRUE(app().layoutChangeQueued());
    EXPECT_FALSE(app().layoutTransitionRunning());
    frame(0);
    EXPECT_FALSE(app().layoutChangeQueued());
    EXPECT_TRUE(app().layoutTransitionRunning());
    frame(499);
    EXPECT_TRUE(app().layoutTransitionRunning());
    frame(1);
    EXPECT_FALSE(app().layoutTransitionRunning());
}

TEST_F(ApplicationScreens, TheApplicationsScreenCommands) {
    go("M");
    go("A");
    go("B");
    struct Case {
        const char* command;
        std::vector<std::string> params;
        bool result;
        std::vector<std::pair<std::string, std::string>> queued;
        Names stack;
    };
    const Case cases[] = {
        {"layout", {"I", "crossfade"}, true, {{"I", "crossfade"}}, {"M", "A", "B"}},
        {"layout", {"A"}, true, {{"A", ""}}, {"M", "A", "B"}},
        {"layout", {}, false, {}, {"M", "A", "B"}},
        {"layout", {"back", "crossfade2"}, true, {{"CWC_BACK", "crossfade2"}}, {"M", "A", "B"}},
        {"layout", {"Nobody"}, true, {}, {"M", "A", "B"}},
        {"layout", {"B"}, true, {}, {"M", "A", "B"}},  // the current screen
        {"back_to_layout", {" Nobody ; A,"}, false, {{"A", ""}}, {"M"}},
        {"back_to_layout", {"M", "crossfade"}, false, {{"M", "crossfade"}}, {}},
        {"back_to_layout", {}, false, {}, {"M", "A", "B"}},
        {"layout_pop_to", {"M;Nobody"}, false, {}, {"M"}},
        {"layout_pop_to", {""}, false, {}, {"M", "A", "B"}},
        {"preload", {"J"}, false, {}, {"M", "A", "B"}},
        {"no_such_command", {"A"}, false, {}, {"M", "A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + (c.params.empty() ? "" : c.params[0]));
        switcher().backStack = {"M", "A", "B"};
        EXPECT_EQ(app().handleCommand(c.command, c.params), c.result);
        EXPECT_EQ(switcher().pendingRequests(), c.queued);
        EXPECT_EQ(stack(), c.stack);
        switcher().switchNow("B");  // forgets the requests
    }
    // The application answers commands that name no handler.
    EXPECT_TRUE(dispatchCommand(getCommandHandlers(), Command("layout", {"A"}, "")));
    EXPECT_EQ(switcher().pendingRequests().size(), 1u);
    // "preload" held J and queued it.
    EXPECT_EQ(app().getLayoutManager()->count("J"), 1);

    // "back" is ignored while the switcher keeps no back stack.
    switcher().switchNow("B");
    switcher().backEnabled = false;
    EXPECT_TRUE(app().handleCommand("layout", {"back"}));
    EXPECT_FALSE(app().layoutChangeQueued());
    // A back request made all the same changes nothing.
    switcher().requestChange(ChangeWidgetController::kBack, "");
    settle();
    EXPECT_EQ(switcher().getCurrentName(), "B");
}

TEST_F(ApplicationScreens, APendingLayoutFileIsGivenToItsScreenOnce) {
    go("M");
    app().pendingLayoutFiles["A"] = "green.xml";
    go("A");
    EXPECT_TRUE(app().pendingLayoutFiles.empty());
    EXPECT_EQ(screen("A")->getXmlFile(), "green.xml");
    EXPECT_EQ(environment.reads("green.xml"), 1);
    go("M");
    go("A");
    EXPECT_EQ(environment.reads("green.xml"), 1) << "read from its file only the first time";
    // An empty entry is only forgotten.
    app().pendingLayoutFiles["B"] = "";
    go("B");
    EXPECT_EQ(screen("B")->getXmlFile(), "green.xml");
    EXPECT_TRUE(app().pendingLayoutFiles.empty());
}

TEST_F(ApplicationScreens, ScreensArePurgedOnlyWhileTheSwitcherIsIdle) {
    go("M");
    go("B");  // M is released and kept at count 0
    app().changeLayout("A", "crossfade");
    frame(0);
    ASSERT_TRUE(app().layoutTransitionRunning());
    EXPECT_FALSE(app().purgeAllLayoutsExcept(nullptr));
    EXPECT_FALSE(app().purgeUnusedLayouts());
    EXPECT_NE(screen("A"), nullptr);
    EXPECT_NE(screen("B"), nullptr);
    frame(500);
    EXPECT_EQ(app().getLayoutManager()->count("M"), 0);
    EXPECT_TRUE(app().purgeUnusedLayouts());
    EXPECT_EQ(app().getLayoutManager()->count("M"), -1);
    EXPECT_EQ(app().getLayoutManager()->count("B"), -1);

    // Something left to preload also holds a purge back.
    switcher().preloadLayout("Big");
    EXPECT_FALSE(app().purgeAllLayoutsExcept(screen("A")));
    switcher().cancelPreload();
    EXPECT_TRUE(app().purgeAllLayoutsExcept(screen("A")));
    EXPECT_EQ(app().getLayoutManager()->count("Big"), -1);
}

TEST(ShippedScreens, EachShippedScreenIsReachedThroughACrossfade) {
    ApplicationEnvironment environment(PK_DATA_DIR);
    Application& app = environment.application;
    app.loadLayouts();
    TiXmlDocument document;
    ASSERT_TRUE(document.LoadFile(app.aspectPath("layouts.xml")));
    int screens = 0;
    for (const TiXmlElement* entry = document.RootElement()->FirstChildElement("Layout"); entry;
         entry = entry->NextSiblingElement("Layout")) {
        const std::string name = entry->Attribute("name");
        SCOPED_TRACE(name);
        // A screen shown without what it needs may send the player on (the
        // reaction screen without a reaction goes back to the groups); that
        // change ends before the next screen is asked for.
        for (int i = 0; i < 20 && (app.layoutChangeQueued() || app.layoutTransitionRunning()); ++i) {
            double elapsed = 250.0;
            app.getChangeWidgetController().update(elapsed);
        }
        app.changeLayout(name, "crossfade");
        for (double ms : {0.0, 250.0, 250.0}) {
            double elapsed = ms;
            app.getChangeWidgetController().update(elapsed);
        }
        EXPECT_EQ(app.currentLayoutName(), name);
        ASSERT_NE(app.currentLayout(), nullptr);
        EXPECT_EQ(app.currentLayout()->getAlpha(), 1.0f);
        EXPECT_EQ(app.getChangeWidgetController().backStack.back(), name);
        ++screens;
    }
    EXPECT_GE(screens, 1);
    app.getChangeWidgetController().switchNow("MainMenu");
    app.getChangeWidgetController().switchNow("nothing");  // leaves the last screen
}

}  // namespace
