// The landscape game widget over a fixture screen with a left and a right
// pane, stepped with a fixed frame time: binding on enter, opening and
// closing groups with their events and timing, one step per request and
// idle frame, the layout notice, the search buttons, page changes, the
// presentation of a group and a reaction, and the requests that cannot be
// reached.

#include "screens/GroupLandscapeGameWidget.h"

#include <gtest/gtest.h>

#include "LandscapeWorld.h"
#include "animation/EffectorWidgetAlpha.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/YImage.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"

namespace {

// Each test gets a fresh world and a widget built over it; because world is declared before
// widget, C++ constructs the world first and destroys it last, even though the initializer list
// names only widget.
class LandscapeGame : public testing::Test {
protected:
    LandscapeGame() : widget(makeLandscape()) {}

    // Each entry of sidePanes() pairs a side's group grid (first) with its element pane (second);
    // index 0 is the left side and 1 the right.
    GroupLandscapeWidgetGroups* grid(int side) { return widget->sidePanes()[side].first; }
    BaseGroupLandscapeWidgetElements* pane(int side) { return widget->sidePanes()[side].second; }
    // Opens through the side's grid rather than its pane, which is how a group is picked from the
    // grid; the false flag is the one every open in these tests passes.
    void open(int side, const std::string& group) { widget->openGroup(grid(side), group, false); }

    LandscapeWorld world;
    std::unique_ptr<RecordingGameWidget> widget;
};

// The fixture's widget is already entered, so both sides start bound and showing their grids; the
// second half checks that leave detaches everything, yet a request queued before it survives and
// runs after the next enter.
TEST_F(LandscapeGame, EnterBindsBothSidesAndLeaveUndoesItButKeepsTheQueue) {
    for (int side : {0, 1}) {
        ASSERT_NE(grid(side), nullptr) << side;
        ASSERT_NE(pane(side), nullptr) << side;
        EXPECT_TRUE(grid(side)->isVisible());
        EXPECT_FALSE(pane(side)->isVisible());
        EXPECT_EQ(grid(side)->getSide(), side);
        EXPECT_EQ(grid(side)->getGameWidget(), widget.get());
        EXPECT_EQ(pane(side)->getGameWidget(), widget.get());
        EXPECT_EQ(widget->paneAt(side)->getCurrentPageName(), "game");
    }
    EXPECT_EQ(widget->dragLayer().getParent(), widget.get());
    // The drag layer is the last child and has z 2000, so lifted copies sit above both panes.
    EXPECT_EQ(widget->dragLayer().getZ(), 2000);
    EXPECT_EQ(widget->getChildren().back(), &widget->dragLayer());
    EXPECT_FALSE(widget->dragLayer().isVisible());
    EXPECT_EQ(widget->searchButton(0)->getDelegate(), widget.get());
    EXPECT_EQ(widget->searchButton(1)->getDelegate(), widget.get());
    EXPECT_EQ(widget->sideName(0), "left");
    // A side index past the two sides gives an empty name instead of failing.
    EXPECT_EQ(widget->sideName(2), "");
    EXPECT_TRUE(widget->isShowingGrids());

    widget->queueOpenGroups(true, "alpha", false, "");
    widget->leave();
    EXPECT_EQ(widget->dragLayer().getParent(), nullptr);
    const std::vector<std::string> betaLeft = {"beta", "left"};
    // The parameter lists the group name and then the side name; once the widget has left, nothing
    // consumes the event, so sendEvent returns false.
    Event openGroup("e_open_group", nullptr, EventParameter::fromTexts(betaLeft));
    EXPECT_FALSE(EventManager::instance()->sendEvent(&openGroup)) << "no longer listening";
    EXPECT_EQ(widget->requests().size(), 1u);

    widget->enter();
    runUntilIdle(*widget);
    EXPECT_TRUE(widget->requests().empty());
    EXPECT_EQ(pane(0)->groupName(), "alpha");
}

// Frames are stepped at a fixed 16 ms, so 12 frames reach 192 ms and the transition still runs;
// the 13th reaches 208 ms and passes the 200 ms mark.
TEST_F(LandscapeGame, OpeningAndClosingTakeTwoHundredMillisecondsAndTellTheGameOnce) {
    LandscapeEvents events;
    LayoutGroupsHandler handler;
    world.game().addNewMark("alpha");
    open(0, "alpha");
    // The new mark is added before the open, so a count of zero shows the open erased it.
    EXPECT_EQ(world.game().newCount("alpha"), 0) << "the group's new mark is erased";
    EXPECT_EQ(grid(0)->getValue("current_group", "?"), "alpha");
    EXPECT_TRUE(pane(0)->isVisible());
    EXPECT_EQ(events.take(),
              std::vector<std::string>{R"(e_group {"group_id":"alpha","page_id":0,"action":"open"})"});
    EXPECT_TRUE(widget->isBusy());
    EXPECT_FALSE(widget->isShowingGrids());

    frames(*widget, 12);  // 192 ms
    EXPECT_TRUE(widget->isBusy());
    EXPECT_EQ(handler.count, 0);
    frames(*widget, 1);
    EXPECT_FALSE(widget->isBusy());
    // The layout notice and the handler's count arrive together on the first frame after the
    // widget stops being busy.
    EXPECT_EQ(events.take(), std::vector<std::string>{"event_group_layout_changed"});
    EXPECT_EQ(handler.count, 1);
    frames(*widget, 10);
    EXPECT_TRUE(events.take().empty()) << "only the first idle frame after a busy one";
    EXPECT_FALSE(grid(0)->isVisible()) << "the grid ends hidden";
    EXPECT_FLOAT_EQ(grid(0)->getAlpha(), 1.0f);

    // Only alpha is open, but closeGroup is given "beta": the close event carries the passed name,
    // not the open group's.
    widget->closeGroup(pane(0), "beta", false);
    EXPECT_EQ(grid(0)->getValue("current_group", "?"), "");
    EXPECT_TRUE(grid(0)->isVisible()) << "closing shows the grid at once";
    EXPECT_EQ(events.take(), std::vector<std::string>{R"(e_group {"group_id":"beta","page_id":0,"action":"close"})"});
    runUntilIdle(*widget);
    EXPECT_FALSE(pane(0)->isVisible());
    EXPECT_EQ(handler.count, 2);
}

// A selection is cleared only when the side being opened or closed is the one that holds it.
TEST_F(LandscapeGame, OpeningASideClearsOnlyASelectionInsideThatSide) {
    widget->openGroupsOnBothSides("alpha", "beta", true);
    runUntilIdle(*widget);
    widget->selectElementByName(pane(1), "beam");
    ASSERT_NE(widget->selectedElement(), nullptr);
    // Opening delta on the left while beam is selected on the right must leave that selection
    // alone.
    open(0, "delta");
    EXPECT_NE(widget->selectedElement(), nullptr) << "a selection on the right survives";
    runUntilIdle(*widget);
    widget->selectElementByName(pane(0), "dune");
    ASSERT_NE(widget->selectedElement(), nullptr);
    widget->closeGroup(pane(0), "", false);
    EXPECT_EQ(widget->selectedElement(), nullptr);
}

// goToGroup returns true only once the side already shows the group; every earlier call takes one
// step and returns false: leave the search page, then close the open group, then open the
// requested one.
TEST_F(LandscapeGame, GoToGroupMovesOneStepPerCall) {
    LandscapeEvents events({"e_group"});
    widget->openGroupsOnBothSides("alpha", "", true);
    runUntilIdle(*widget);
    widget->switchPage(0, "search_panel", "crossfade2");
    runUntilIdle(*widget);
    events.take();

    EXPECT_FALSE(widget->goToGroup(0, "beta", false));
    EXPECT_TRUE(widget->paneAt(0)->isBusy()) << "the page switch runs";
    // A call made while the page switch still runs must not start closing or opening, so no
    // e_group line may appear.
    EXPECT_FALSE(widget->goToGroup(0, "beta", false));
    EXPECT_TRUE(std::none_of(events.log.begin(), events.log.end(),
                             [](const std::string& line) { return line.rfind("e_group", 0) == 0; }));
    runUntilIdle(*widget);
    EXPECT_EQ(widget->paneAt(0)->getCurrentPageName(), "game");
    events.take();

    EXPECT_FALSE(widget->goToGroup(0, "beta", false));  // closes alpha with beta's name
    EXPECT_EQ(events.take(), std::vector<std::string>{R"(e_group {"group_id":"beta","page_id":0,"action":"close"})"});
    runUntilIdle(*widget);
    EXPECT_FALSE(widget->goToGroup(0, "beta", false));
    EXPECT_EQ(events.take(), std::vector<std::string>{R"(e_group {"group_id":"beta","page_id":0,"action":"open"})"});
    runUntilIdle(*widget);
    EXPECT_TRUE(widget->goToGroup(0, "beta", false));
}

// Unlike goToGroup, openGroupOnSide closes the old group and opens the new one in the same call,
// so both events arrive before any frame is run.
TEST_F(LandscapeGame, OpenGroupOnSideClosesAndOpensAtOnce) {
    LandscapeEvents events;
    widget->openGroupOnSide({1, "alpha", false});
    runUntilIdle(*widget);
    events.take();
    widget->openGroupOnSide({1, "beta", false});
    EXPECT_EQ(events.take(), (std::vector<std::string>{R"(e_group {"group_id":"beta","page_id":1,"action":"close"})",
                                                       R"(e_group {"group_id":"beta","page_id":1,"action":"open"})"}));
    EXPECT_EQ(pane(1)->groupName(), "beta");
}

// Each case queues one request and checks the flags it carries: a grid argument of 5 marks the
// left side and 1 the right, and a side of 4 names no element on either side.
TEST_F(LandscapeGame, TheQueueRunsOneStepPerIdleFrame) {
    struct Case {
        const char* what;
        std::function<void()> queue;
        bool left, right;
        std::pair<std::string, std::string> elements;
    };
    const std::vector<Case> cases = {
        {"return to grid 5", [&] { widget->queueReturnToGrid(5); }, true, false, {}},
        {"return to grid 1", [&] { widget->queueReturnToGrid(1); }, false, true, {}},
        {"select left", [&] { widget->queueSelectElement("a", 0); }, false, false, {"a", ""}},
        {"select right", [&] { widget->queueSelectElementOnSide("a", 1); }, false, false, {"", "a"}},
        {"select nowhere", [&] { widget->queueSelectElement("a", 4); }, false, false, {"", ""}},
    };
    // Running until idle after each case empties the queue, so the next case can again expect
    // exactly one request.
    for (const Case& c : cases) {
        c.queue();
        ASSERT_EQ(widget->requests().size(), 1u) << c.what;
        const GameWidgetSelection& request = widget->requests().back();
        EXPECT_EQ(request.openLeft, c.left) << c.what;
        EXPECT_EQ(request.openRight, c.right) << c.what;
        EXPECT_EQ(request.elements, c.elements) << c.what;
        EXPECT_EQ(request.combine, 0) << c.what;
        runUntilIdle(*widget);
    }

    // Two sides, each a page switch away from its group: one step per idle frame.
    widget->switchPage(1, "hint1", "");
    runUntilIdle(*widget);
    widget->queueOpenGroups(true, "alpha", true, "beta");
    widget->queueSelectElement("beam", 1);
    frames(*widget, 1);
    // After one frame the first request is still unfinished because the right side has not reached
    // its group, so both requests remain queued.
    EXPECT_EQ(widget->requests().size(), 2u);
    EXPECT_TRUE(pane(0)->isVisible()) << "left opened in the first step";
    runUntilIdle(*widget);
    EXPECT_EQ(pane(1)->groupName(), "beta");
    ASSERT_NE(widget->selectedElement(), nullptr);
    EXPECT_EQ(widget->selectedElement()->getElementName(), "beam");

    // An empty group name closes and then counts as done.
    widget->queueReturnToGrids(true, true);
    runUntilIdle(*widget);
    EXPECT_FALSE(pane(0)->isVisible());
    EXPECT_FALSE(pane(1)->isVisible());
    EXPECT_TRUE(widget->isShowingGrids());
}

// A click on a search button starts a page switch and sets the button's state to "close"; a second
// click while that switch runs is ignored, so only one open and one page event are sent.
TEST_F(LandscapeGame, SearchButtonsSwitchPagesAndIgnoreClicksWhileBusy) {
    LandscapeEvents events;
    YButton* left = widget->searchButton(0);
    widget->buttonClicked(left);
    EXPECT_EQ(left->getState(), "close");
    widget->buttonClicked(left);  // busy: ignored
    runUntilIdle(*widget);
    EXPECT_EQ(widget->paneAt(0)->getCurrentPageName(), "search_panel");
    EXPECT_EQ(events.take(), (std::vector<std::string>{
                                 "e_search_panel_open 0",
                                 R"(e_change_landscape_page {"page":0,"name":"search_panel","element":""})",
                                 "event_group_layout_changed",
                             }));
    widget->buttonClicked(left);
    runUntilIdle(*widget);
    EXPECT_EQ(widget->paneAt(0)->getCurrentPageName(), "game");
    EXPECT_EQ(left->getState(), "");
    EXPECT_EQ(events.take(), (std::vector<std::string>{
                                 "e_search_panel_close 0",
                                 R"(e_change_landscape_page {"page":0,"name":"game","element":""})",
                                 "event_group_layout_changed",
                             }));

    YButton* right = widget->searchButton(1);
    // A switch to a hint page also puts the right button into its "close" state, and clicking it
    // then only returns to the game page, with no search event.
    widget->switchPage(1, "hint1", "");
    EXPECT_EQ(right->getState(), "close");
    runUntilIdle(*widget);
    events.take();
    widget->buttonClicked(right);  // from the hint page: back, and no search event
    runUntilIdle(*widget);
    EXPECT_EQ(widget->paneAt(1)->getCurrentPageName(), "game");
    EXPECT_EQ(events.take(), (std::vector<std::string>{
                                 R"(e_change_landscape_page {"page":1,"name":"game","element":""})",
                                 "event_group_layout_changed"}));
}

// The widget registers for e_open_group again on enter, between the two recorders, so "before"
// hears every send, while "after" hears only sends the widget does not consume.
TEST_F(LandscapeGame, OpenGroupEventIsConsumedOnlyWhileNoEffectRuns) {
    EventRecorder before({"e_open_group"});
    widget->leave();
    widget->enter();  // registers again, after the recorder
    EventRecorder after({"e_open_group"});

    // Any effect in the widget's list counts as running, and while one runs the event goes
    // unconsumed.
    widget->effects().add(new EffectorWidgetAlpha(widget.get(), 0.0f, 10.0f, 1.0f, 1.0f));
    const std::vector<std::string> alphaRight = {"alpha", "right"};
    Event open("e_open_group", nullptr, EventParameter::fromTexts(alphaRight));
    EXPECT_FALSE(EventManager::instance()->sendEvent(&open));
    EXPECT_EQ(after.names.size(), 1u);

    widget->effects().clear();
    EXPECT_TRUE(EventManager::instance()->sendEvent(&open));
    EXPECT_EQ(before.names.size(), 2u) << "registered before the widget: hears it both times";
    EXPECT_EQ(after.names.size(), 1u) << "registered after: the widget consumed it";
    EXPECT_EQ(pane(1)->groupName(), "alpha");

    // A list with only a group name, or a single text, is not consumed either.
    const std::vector<std::string> alphaOnly = {"alpha"};
    Event shortList("e_open_group", nullptr, EventParameter::fromTexts(alphaOnly));
    EXPECT_FALSE(EventManager::instance()->sendEvent(&shortList));
    const std::string alpha = "alpha";
    Event text("e_open_group", nullptr, EventParameter::fromText(alpha));
    EXPECT_FALSE(EventManager::instance()->sendEvent(&text));
}

// presentReaction blocks the current screen with a widget at z 2000 and queues a single request
// marked as a combine; the left side opens on the first frame and the right one later.
TEST_F(LandscapeGame, PresentingBlocksTheScreenAndShowsTheRightSideLater) {
    world.world.registerScreens({"Land"});
    world.world.app->getChangeWidgetController().switchNow("Land");
    Widget* screen = world.world.app->currentLayout();
    ASSERT_NE(screen, nullptr);

    widget->presentReaction("a", "alpha", "beam", "beta");
    EXPECT_EQ(widget->blocker().getParent(), screen);
    EXPECT_EQ(widget->blocker().getZ(), 2000);
    EXPECT_EQ(widget->requests().size(), 1u);
    EXPECT_EQ(widget->requests().front().combine, 1);
    frames(*widget, 1);
    EXPECT_TRUE(pane(0)->isVisible());
    EXPECT_FALSE(pane(1)->isVisible()) << "the right side waits 700 ms";
    // 1 + 44 frames at 16 ms make 720 ms, past the 700 ms delay of the right side.
    frames(*widget, 44);  // 720 ms
    EXPECT_TRUE(pane(1)->isVisible());
    EXPECT_TRUE(widget->combined.empty()) << "the combine waits for the animations";
    // runUntilIdle returns how many frames it stepped; over 30 more show that the combine waits
    // for the animations to finish.
    const int more = runUntilIdle(*widget);
    EXPECT_GT(more, 30);
    EXPECT_EQ(widget->combined, std::vector<std::string>{"a0+beam0"});
    ElementImage* kept = dynamic_cast<ElementImage*>(pane(1)->findElementImage("beam"));
    ASSERT_NE(kept, nullptr);
    EXPECT_FLOAT_EQ(kept->getAlpha(), 1.0f) << "the presented element stays opaque";

    // Leaving removes the blocker from the screen.
    widget->leave();
    EXPECT_EQ(widget->blocker().getParent(), nullptr);
}

// A presented pair ends with only its two elements drawn, and the panes stay
// open on its groups. Back from the reaction they are laid out again and must
// look like panes opened by hand: the frame at its layout's scale and the
// sketch, both opaque; also where a close by hand had shrunk the frame before.
TEST_F(LandscapeGame, PanesBackFromAPresentedPairShowTheirFrameAndSketch) {
    // The first case presents on a freshly opened screen; the second first closes both groups,
    // which shrinks their frames, and then presents.
    const struct {
        const char* before;
        bool closeFirst;
    } cases[] = {{"a fresh screen", false}, {"groups closed by hand", true}};
    for (const auto& c : cases) {
        const char* before = c.before;
        if (c.closeFirst) {
            // Each pane is closed under its own group's name, so both sides go back to their
            // grids.
            for (int side : {0, 1}) widget->closeGroup(pane(side), pane(side)->groupName(), false);
            runUntilIdle(*widget);
            ASSERT_TRUE(widget->isShowingGrids()) << before;
        }
        widget->presentReaction("a", "alpha", "beam", "beta");
        runUntilIdle(*widget);
        ASSERT_EQ(widget->combined.size(), 1u) << before;
        widget->combined.clear();
        // Leave and enter lay the panes out again; two frames then let the relayout take effect
        // before the frame and sketch are checked.
        widget->leave();
        widget->enter();
        frames(*widget, 2);
        for (int side : {0, 1}) {
            ASSERT_TRUE(pane(side)->isVisible()) << before << ", side " << side;
            Widget* frame = pane(side)->findChild("group_frame", false);
            YImage* sketch = pane(side)->sketchImage();
            ASSERT_NE(frame, nullptr);
            ASSERT_NE(sketch, nullptr);
            EXPECT_FLOAT_EQ(frame->getAlpha(), 1.0f) << before << ", side " << side;
            EXPECT_FLOAT_EQ(frame->getTransform().getScale().x, frame->getInitialScale().x) << before << ", side " << side;
            EXPECT_FLOAT_EQ(frame->getTransform().getScale().y, frame->getInitialScale().x) << before << ", side " << side;
            EXPECT_FLOAT_EQ(sketch->getAlpha(), 1.0f) << before << ", side " << side;
        }
    }
}

// With a single side, paneAt(1) is null, so a request that opens only the right side is dropped
// instead of blocking the queue, and the left-side request queued after it still runs.
TEST(LandscapeGameOneSide, ARequestForASideWithoutPanesIsDroppedAndTheNextOneRuns) {
    LandscapeWorld world;
    auto widget = makeLandscape(false);
    EXPECT_EQ(widget->paneAt(1), nullptr);
    widget->queueOpenGroups(false, "", true, "alpha");
    widget->queueOpenGroups(true, "alpha", false, "");
    runUntilIdle(*widget, 100);
    EXPECT_TRUE(widget->requests().empty());
    EXPECT_EQ(widget->sidePanes()[0].second->groupName(), "alpha");
}

}  // namespace
