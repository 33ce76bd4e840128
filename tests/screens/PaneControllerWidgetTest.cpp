// The pane controller and the status bar controller over it, stepped frame
// by frame: which page shows, the back history, toggling, the hint page
// entered afresh, the busy guard during a transition, the event and the
// command, and the pages going back into the tree on leave.

#include "screens/PaneControllerWidget.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/YEvent.h"
#include "screens/StatusBarControl.h"
#include "ui/FactoryKeys.h"

namespace {

// Counts enter and update calls, then passes each on to Widget, so the pages still behave as plain
// widgets.
class CountingPage : public Widget {
public:
    explicit CountingPage(const std::string& name) : Widget(name) {
        setOwned(true);
        setFrame(ofRectangle(0, 0, 100, 100));
    }
    void enter() override {
        ++enters;
        Widget::enter();
    }
    void update(double& elapsedMs) override {
        ++updates;
        Widget::update(elapsedMs);
    }
    int enters = 0;
    int updates = 0;
};

// Counts requests to open the hint dialog and returns false, which lets the event go on to any
// other listeners.
class HintDialogRequests : public EventListener {
public:
    HintDialogRequests() { EventManager::instance()->addListener(event_open_hint_dialog, this); }
    ~HintDialogRequests() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event*) override {
        ++count;
        return false;
    }
    int count = 0;
};

class PaneTest : public testing::Test {
protected:
    PaneTest() {
        registerTransitionClasses();
        pane.setFrame(ofRectangle(0, 0, 100, 100));
        for (const char* name : {"game", "hint1", "hints", "A", "B"}) {
            auto* page = new CountingPage(name);
            pages.push_back(page);
            pane.addChild(page, 0, false);
        }
        // The five named pages are the only ones the first test expects, so this null child is not
        // taken as a page.
        pane.addChild(nullptr, 0, true);
        // Attribute read by the pane: asking again for a page marked "toggle" goes back instead of
        // staying.
        page("A")->add("toggle", "1");
    }
    CountingPage* page(const std::string& name) {
        for (CountingPage* entry : pages)
            if (entry->getName() == name) return entry;
        return nullptr;
    }
    // Each frame passes a fresh 16 ms, since update takes the elapsed time by reference.
    void frames(int count = 1, double ms = 16.0) {
        for (int i = 0; i < count; ++i) {
            double elapsed = ms;
            pane.update(elapsed);
        }
    }
    void show(const std::string& name, const std::string& transition = std::string()) {
        pane.showPage(name, transition);
        frames();
    }
    std::vector<std::string> childNames() const {
        std::vector<std::string> names;
        for (Widget* child : pane.getChildren()) names.push_back(child->getName());
        return names;
    }

    PaneControllerWidget pane;
    std::vector<CountingPage*> pages;
};

// enter moves all pages out of the children into the page list; the first frame puts back only the
// first page, and from then on only the shown page is updated.
TEST_F(PaneTest, FirstEntryShowsTheFirstChildAloneAndEachPageIsUpdatedOncePerFrame) {
    pane.enter();
    EXPECT_EQ(pane.getPages().size(), 5u);
    EXPECT_TRUE(pane.getChildren().empty());
    frames();
    EXPECT_EQ(pane.getCurrentPageName(), "game");
    EXPECT_EQ(childNames(), std::vector<std::string>{"game"});
    const int before = page("game")->updates;
    frames(3);
    EXPECT_EQ(page("game")->updates - before, 3);
    EXPECT_EQ(page("A")->updates, 0);
}

// History is game, B, A; showing A again pops it back to B instead of pushing B, so one back
// reaches game.
TEST_F(PaneTest, BackHistoryToggleAndNamesThatChangeNothing) {
    pane.enter();
    frames();
    show("back");  // nothing before the first page
    EXPECT_EQ(pane.getCurrentPageName(), "game");
    show("nowhere");  // dropped by the switcher
    EXPECT_EQ(pane.getCurrentPageName(), "game");

    show("B");
    show("B");  // no "toggle": stays
    EXPECT_EQ(pane.getCurrentPageName(), "B");
    show("A");
    show("A");  // "toggle": goes back to the page before
    EXPECT_EQ(pane.getCurrentPageName(), "B");
    show("back");
    EXPECT_EQ(pane.getCurrentPageName(), "game");
    EXPECT_EQ(childNames(), std::vector<std::string>{"game"});
}

// Asking for the hint page while it shows re-enters it at once, with no frame, no transition and
// no busy state. Only showing "hints" sends the hint dialog request.
TEST_F(PaneTest, HintPageAskedWhileShownIsEnteredAgainAtOnce) {
    HintDialogRequests hintDialogs;
    pane.enter();
    frames();
    show("hint1");
    ASSERT_EQ(pane.getCurrentPageName(), "hint1");
    const int enters = page("hint1")->enters;
    pane.showPage("hint1", "crossfade");  // no frame needed, no transition run
    EXPECT_EQ(page("hint1")->enters, enters + 1);
    EXPECT_FALSE(pane.isBusy());
    EXPECT_EQ(hintDialogs.count, 0);
    show("hints");
    EXPECT_EQ(hintDialogs.count, 1);
}

// A crossfade keeps the pane busy over several frames; a request made meanwhile is dropped rather
// than queued, and touches are refused.
TEST_F(PaneTest, WhileATransitionRunsRequestsAreIgnoredAndTouchesRefused) {
    pane.enter();
    frames();
    pane.showPage("B", "crossfade");
    EXPECT_TRUE(pane.isBusy());
    frames();
    ASSERT_TRUE(pane.isBusy());
    pane.showPage("A", "");
    EXPECT_TRUE(pane.getSwitcher().pendingRequests().empty());
    EXPECT_FALSE(pane.touchDown(ofPoint(50, 50)));
    // At 16 ms a frame, 500 frames are far more than the crossfade needs.
    for (int i = 0; i < 500 && pane.isBusy(); ++i) frames();
    EXPECT_FALSE(pane.isBusy());
    EXPECT_EQ(pane.getCurrentPageName(), "B");
    frames(5);
    EXPECT_EQ(pane.getCurrentPageName(), "B");  // "A" was never queued
}

// The "events" attribute names the event the pane listens to. A plain text parameter is ignored, a
// text list shows its first entry, and a JSON body shows its "page" value.
TEST_F(PaneTest, TheEventTakesATextListOrAJsonPageAndIgnoresOtherKinds) {
    PaneControllerWidget configured;
    TiXmlElement element("PaneController");
    element.SetAttribute("events", "show_pane_page");
    configured.loadFromXml("", &element);
    EXPECT_EQ(configured.getEvents(), "show_pane_page");
    pane.loadFromXml("", &element);
    pane.enter();
    frames();

    const std::string text = "B";
    sendEventByName("show_pane_page", nullptr, EventParameter::fromText(text));
    frames();
    EXPECT_EQ(pane.getCurrentPageName(), "game");

    const std::vector<std::string> hint = {"hint1"};
    sendEventByName("show_pane_page", nullptr, EventParameter::fromTexts(hint));
    frames();
    EXPECT_EQ(pane.getCurrentPageName(), "hint1");

    // A YEvent with a JSON text is sent straight through the manager instead of through
    // sendEventByName.
    YEvent json("show_pane_page", nullptr, "{\"page\":\"B\"}");
    EventManager::instance()->sendEvent(&json);
    frames();
    EXPECT_EQ(pane.getCurrentPageName(), "B");
}

// "change" without a page, and any other command, is not handled; with a page it is, and the
// switch happens on the next frame.
TEST_F(PaneTest, CommandChangeNeedsAPage) {
    EXPECT_FALSE(pane.handleCommand("change", {}));
    EXPECT_FALSE(pane.handleCommand("other", {"B"}));
    pane.enter();
    frames();
    EXPECT_TRUE(pane.handleCommand("change", {"B"}));
    frames();
    EXPECT_EQ(pane.getCurrentPageName(), "B");
}

// Leave gives all five pages back as children and empties the page list; the next entry shows the
// last page again, alone.
TEST_F(PaneTest, LeavingPutsEveryPageBackAndReturningShowsTheSamePage) {
    pane.enter();
    frames();
    show("B");
    pane.leave();
    EXPECT_EQ(pane.getChildren().size(), 5u);
    EXPECT_TRUE(pane.getPages().empty());
    pane.enter();
    frames();
    EXPECT_EQ(pane.getCurrentPageName(), "B");
    EXPECT_EQ(childNames(), std::vector<std::string>{"B"});
}

// The status bar controller around the same pages.
class ControlTest : public PaneTest {
protected:
    // Both widgets are fixture members, so neither is owned by the tree. The pane is named
    // "controller" and made the control's child; the first test checks that getController then
    // returns it.
    ControlTest() {
        control.setOwned(false);
        pane.setName("controller");
        pane.setOwned(false);
        control.addChild(&pane);
        control.enter();
        frames();
    }
    // Runs before control is destroyed, so control no longer holds the pane as a child when both
    // go.
    ~ControlTest() override { pane.detachFromParent(); }
    void change(const std::string& page) {
        control.changePage(page, "");
        frames();
    }

    StatusBarControl control;
};

// Each repeated request of the same page counts once, and each back takes one off. The first back
// stays on B; only the second returns to game.
TEST_F(ControlTest, RepeatedRequestsNeedAsManyBacks) {
    ASSERT_EQ(control.getController(), &pane);
    change("B");
    change("B");
    EXPECT_EQ(control.getRepeatCount(), 2);
    change("back");
    EXPECT_EQ(pane.getCurrentPageName(), "B");
    EXPECT_EQ(control.getRepeatCount(), 1);
    change("back");
    EXPECT_EQ(pane.getCurrentPageName(), "game");
    EXPECT_EQ(control.getRepeatCount(), 0);
}

// A toggled page closes when asked again, as it does on the pane directly; "change" needs a page
// here too.
TEST_F(ControlTest, AToggledPageClosesWhenAskedAgainAndChangeWithoutParametersIsNotHandled) {
    change("B");
    change("A");
    change("A");
    EXPECT_EQ(pane.getCurrentPageName(), "B");
    EXPECT_FALSE(control.handleCommand("change", {}));
    EXPECT_TRUE(control.handleCommand("change", {"game"}));
    frames();
    EXPECT_EQ(pane.getCurrentPageName(), "game");
}

}  // namespace
