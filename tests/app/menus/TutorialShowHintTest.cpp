// The stuck-player tutorials over a fixture play screen with a toolbar: the
// hint arrow after runs of failed reactions and its thresholds, the search
// arrow after ten group changes, the one-time box about empty hints, their
// saved state and their factory keys.

#include "menus/TutorialShowHint.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "app/QueuedBoxes.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/FileText.h"
#include "game/GameFlow.h"
#include "app/menus/TutorialWorld.h"
#include "shop/CommodityManager.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

namespace {

// Creates the named widget with its frame, marks it owned and attaches it to parent. Frames are in
// the parent's units, so a toolbar child at (900, 4) sits at (900, 704) on the screen.
Widget* addOwnedWidget(Widget* parent, const std::string& name, const ofRectangle& frame) {
    auto* widget = new Widget(name);
    widget->setOwned(true);
    widget->setFrame(frame);
    parent->addChild(widget);
    return widget;
}

// A play screen with the buttons the tutorials look for: both names of the
// hint button in its toolbar, and the landscape search button.
class ToolbarScreen : public Layout {
public:
    ToolbarScreen() {
        // The toolbar runs along the bottom 68 units of a 1024 x 768 design area, from y 700 to
        // 768.
        toolbar = addOwnedWidget(this, "toolbar", ofRectangle(0, 700, 1024, 68));
        // Two hint buttons share the toolbar. The portrait test expects the arrow on "hints" and
        // the landscape test on "hint", so each button tells which one the tutorial chose.
        hint = addOwnedWidget(toolbar, "hint", ofRectangle(900, 4, 60, 60));
        hints = addOwnedWidget(toolbar, "hints", ofRectangle(800, 4, 60, 60));
        // At (10, 300), 50 x 50. The search test derives its expected tip, x 35 and y just past
        // 300, from this frame.
        search = addOwnedWidget(this, "search_button_left", ofRectangle(10, 300, 50, 50));
    }
    // These point at the layout's own children, so tests can compare an arrow's parent against
    // them directly.
    Widget* toolbar = nullptr;
    Widget* hint = nullptr;
    Widget* hints = nullptr;
    Widget* search = nullptr;
};

// Each test gets a TutorialWorld. The factory class and the "Groups" layout are registered before
// any test calls screen(), so show("Groups") builds a ToolbarScreen.
class HintTutorialFixture : public testing::Test {
protected:
    // The fixture name selects the world's data. The landscape subclass passes
    // "tutorial_landscape".
    explicit HintTutorialFixture(const char* fixture = "tutorial") : world(fixture) {
        FactoryRegistry::registerClass("TestHintToolbarScreen", &createFactoryObject<ToolbarScreen>);
        world.world.app->getLayoutManager()->registerLayout("TestHintToolbarScreen", "Groups", "");
        // The flow is initialised before a current game is set, and both happen before any
        // tutorial is built.
        world.world.flow().init();
        world.world.flow().setCurrentGame("main_game_1");
    }

    // Returns null if the shown layout is not a ToolbarScreen, which each test's ASSERT_NE catches
    // before using the buttons.
    ToolbarScreen* screen() { return dynamic_cast<ToolbarScreen*>(world.show("Groups")); }
    // Sends the event with no parameter. The plain-failure test shows that failures are still
    // counted this way, but the index only moves once check runs.
    static void send(const char* name) { sendEventByName(name, nullptr); }
    static void sendJson(const char* name) {
        // The parameter carries a reaction field. With it, the third failure raises the index
        // already at the event, before any check.
        JsonDocument document("{\"reaction\":\"x\"}");
        sendEventByName(name, nullptr, EventParameter::fromJson(document));
    }
    // Flushes pending saves, then counts the device's written documents. Tests compare this count
    // before and after an action to see whether a save happened.
    size_t writes() {
        flushSavedDocuments();
        // The written list is read under its lock, because saved documents may be written away
        // from this thread.
        std::lock_guard<std::mutex> lock(world.world.device().writtenLock);
        return world.world.device().written.size();
    }
    // Visible arrows as "id text template".
    static std::vector<std::string> arrows(const TutorialCondition& tutorial) {
        // Arrows that are hidden or marked for removal are skipped, so an arrow that was removed
        // but not yet deleted no longer counts.
        std::vector<std::string> out;
        for (TutorialArrow* arrow : tutorial.popup.arrows())
            if (arrow->isVisible() && !arrow->isMarkedForRemoval())
                out.push_back(arrow->getName() + " " + arrow->text() + " " + arrow->getXmlFile());
        return out;
    }
    static Widget* arrowParent(TutorialCondition& tutorial, const std::string& id) {
        // findArrow makes an arrow for an unknown id, so this never returns through a null arrow.
        return tutorial.popup.findArrow(id)->getParent();
    }

    TutorialWorld world;
};

using TutorialShowHintTest = HintTutorialFixture;

TEST_F(TutorialShowHintTest, ThreeFailuresShowTheArrowOnTheHintButtonAndRaiseTheThreshold) {
    ASSERT_NE(screen(), nullptr);
    TutorialShowHint tutorial;
    // A check before any event must show nothing.
    tutorial.check();
    for (int i = 0; i < 2; ++i) {
        sendJson(event_element_reaction_failed);
        tutorial.check();
    }
    // Two failures stay under the first threshold of 3.
    EXPECT_TRUE(arrows(tutorial).empty());
    sendJson(event_element_reaction_failed);
    EXPECT_EQ(tutorial.index, 1);
    const size_t before = writes();
    // check returns false while the arrow is up. After the arrow shows, step is 1, the threshold
    // is 5 (the value for index 1) and the failure count starts again at 0.
    EXPECT_FALSE(tutorial.check());
    EXPECT_EQ(arrows(tutorial),
              std::vector<std::string>{"tutorial_arrow_hint HINT_DLG_USE_HINT tutorial/tutorial_arrow_down.xml"});
    EXPECT_EQ(arrowParent(tutorial, "tutorial_arrow_hint"), screen()->hints) << "it rides on the portrait button";
    EXPECT_EQ(tutorial.step, 1);
    EXPECT_EQ(tutorial.threshold, 5);
    EXPECT_EQ(tutorial.failures, 0);

    // The arrow lives until the next event; then the count starts again.
    tutorial.check();
    EXPECT_EQ(arrows(tutorial).size(), 1u);
    send(event_widget_did_change);
    EXPECT_FALSE(tutorial.check());
    EXPECT_EQ(tutorial.step, 0);
    EXPECT_GT(writes(), before) << "the game is saved when the arrow goes";

    // 5, 10, 20 and then 20 again.
    for (int expected : {10, 20, 20, 20}) {
        const int run = tutorial.threshold;
        for (int i = 0; i < run; ++i) {
            sendJson(event_element_reaction_failed);
            tutorial.check();
        }
        EXPECT_EQ(tutorial.step, 1) << "after " << run;
        EXPECT_EQ(tutorial.threshold, expected);
        send(event_widget_did_change);
        tutorial.check();
    }
    EXPECT_EQ(tutorial.index, 3);
}

TEST_F(TutorialShowHintTest, ASuccessResetsTheRunAndPlainFailuresNeverMoveTheIndex) {
    ASSERT_NE(screen(), nullptr);
    TutorialShowHint tutorial;
    // A success after two failures resets the run, so the last two failures make a run of 2, under
    // 3.
    for (const char* name : {event_element_reaction_failed, event_element_reaction_failed, event_element_reaction,
                             event_element_reaction_failed, event_element_reaction_failed}) {
        sendJson(name);
        tutorial.check();
    }
    EXPECT_TRUE(arrows(tutorial).empty());
    EXPECT_EQ(tutorial.step, 0);

    // Without the JSON parameter, three failures still count to 3 while the index stays 0. The
    // check still shows the arrow, and the threshold stays at index 0's value of 3.
    TutorialShowHint plain;
    for (int i = 0; i < 3; ++i) send(event_element_reaction_failed);
    EXPECT_EQ(plain.failures, 3);
    EXPECT_EQ(plain.index, 0);
    plain.check();
    EXPECT_EQ(arrows(plain).size(), 1u) << "the count still shows the arrow";
    EXPECT_EQ(plain.threshold, 3);
}

TEST_F(TutorialShowHintTest, OpeningTheHintDialogRemovesTheArrow) {
    ASSERT_NE(screen(), nullptr);
    TutorialShowHint tutorial;
    for (int i = 0; i < 3; ++i) sendJson(event_element_reaction_failed);
    tutorial.check();
    ASSERT_EQ(arrows(tutorial).size(), 1u);
    // Opening the hint dialog only sets a flag. The next check removes the arrow and clears the
    // flag.
    send(event_open_hint_dialog);
    EXPECT_TRUE(tutorial.hintDialogOpened);
    tutorial.check();
    EXPECT_TRUE(arrows(tutorial).empty());
    EXPECT_FALSE(tutorial.hintDialogOpened);
}

TEST_F(TutorialShowHintTest, SavesItsIndexAndReadsAnIndexOutsideTheListAsZero) {
    TutorialShowHint tutorial;
    tutorial.index = 2;
    tutorial.step = 1;
    TiXmlElement saved("Condition");
    // step is saved as "state" and index as "index_amount".
    tutorial.saveState(&saved);
    EXPECT_STREQ(saved.Attribute("state"), "1");
    EXPECT_STREQ(saved.Attribute("index_amount"), "2");

    struct Case {
        const char* xml;
        int index;
    };
    // Indexes 0 to 3 are kept. 4, -1, a non-number and a missing attribute all read as 0.
    // loaded.index starts at 1, so a 0 result shows the missing case really resets it.
    const Case cases[] = {{"<C index_amount=\"2\"/>", 2}, {"<C index_amount=\"3\"/>", 3},
                          {"<C index_amount=\"4\"/>", 0}, {"<C index_amount=\"-1\"/>", 0},
                          {"<C index_amount=\"x\"/>", 0}, {"<C/>", 0}};
    for (const Case& c : cases) {
        TiXmlDocument document;
        xmlParseText(&document, c.xml);
        TutorialShowHint loaded;
        loaded.index = 1;
        loaded.loadState(document.RootElement());
        EXPECT_EQ(loaded.index, c.index) << c.xml;
        // The threshold always follows the loaded index through kThresholds.
        EXPECT_EQ(loaded.threshold, TutorialShowHint::kThresholds[c.index]) << c.xml;
    }

    TutorialShowHint skipped;
    // Skipping sets the index to the last entry, 3. check then returns false, and the condition
    // never reports complete.
    skipped.skipToEnd();
    EXPECT_EQ(skipped.index, 3);
    EXPECT_FALSE(skipped.check());
    EXPECT_FALSE(skipped.isComplete()) << "this kind never finishes by itself";
}

class TutorialShowHintLandscapeTest : public HintTutorialFixture {
protected:
    TutorialShowHintLandscapeTest() : HintTutorialFixture("tutorial_landscape") {}
};

// The arrow stands above "hint" where the design is 4:3 and beside it where
// it is wide.
TEST_F(TutorialShowHintLandscapeTest, TheArrowPointsDownOnFourThreeAndLeftOnWideDesigns) {
    ASSERT_NE(screen(), nullptr);
    struct Case {
        uint32_t width;
        const char* file;
    };
    // The design width alone picks the direction: 1024 x 768 (4:3) gives down, 1366 x 768 gives
    // left. In both cases the arrow rides on "hint", not "hints".
    for (const Case& c : {Case{1024, "tutorial/tutorial_arrow_down.xml"}, Case{1366, "tutorial/tutorial_arrow_left.xml"}}) {
        ScreenScaler::instance().setDesignSize(c.width, 768);
        TutorialShowHint tutorial;
        for (int i = 0; i < 3; ++i) sendJson(event_element_reaction_failed);
        tutorial.check();
        EXPECT_EQ(arrows(tutorial),
                  std::vector<std::string>{std::string("tutorial_arrow_hint HINT_DLG_USE_HINT ") + c.file})
            << c.width;
        EXPECT_EQ(arrowParent(tutorial, "tutorial_arrow_hint"), screen()->hint);
    }
}

using TutorialShowSearchTest = HintTutorialFixture;

TEST_F(TutorialShowSearchTest, TenChangesWithoutASelectionShowTheArrowAndTheNextEventFinishes) {
    ToolbarScreen* shown = screen();
    ASSERT_NE(shown, nullptr);
    TutorialShowSearch tutorial;
    // Nine changes, then a selection. The nine changes after it show no arrow, so the selection
    // restarts the count and only the tenth change shows the arrow.
    for (int i = 0; i < 9; ++i) {
        send(event_group_layout_changed);
        tutorial.check();
    }
    send(event_element_selected);
    tutorial.check();
    for (int i = 0; i < 9; ++i) {
        send(event_group_layout_changed);
        EXPECT_FALSE(tutorial.check());
    }
    EXPECT_TRUE(arrows(tutorial).empty());
    send(event_group_layout_changed);
    EXPECT_FALSE(tutorial.check());
    EXPECT_EQ(arrows(tutorial),
              std::vector<std::string>{"tutorial_arrow_search HINT_DLG_USE_SEACRH tutorial/tutorial_arrow_down.xml"});
    // Down at the button (10, 300, 50 x 50) from above, its tip just inside
    // its top: the note stands above it, off the buttons beside it.
    TutorialArrow* arrow = tutorial.popup.findArrow("tutorial_arrow_search");
    // 35 is the button's x of 10 plus half its width of 50.
    EXPECT_FLOAT_EQ(arrow->anchor().x, 35.0f);
    EXPECT_GT(arrow->anchor().y, 300.0f);
    EXPECT_LT(arrow->anchor().y, 305.0f);
    EXPECT_EQ(tutorial.step, 1);

    const size_t before = writes();
    // The first selection after the arrow finishes the tutorial: check returns true, step is 999,
    // and the game is saved.
    send(event_element_selected);
    EXPECT_TRUE(tutorial.check());
    EXPECT_EQ(tutorial.step, 999);
    EXPECT_GT(writes(), before);
    TiXmlElement saved("Condition");
    tutorial.saveState(&saved);
    EXPECT_STREQ(saved.Attribute("state"), "999");
    // It listens no more.
    const int changes = tutorial.changes;
    // After finishing, group changes no longer move the count.
    for (int i = 0; i < 20; ++i) send(event_group_layout_changed);
    EXPECT_EQ(tutorial.changes, changes);
}

class TutorialHintDialogTest : public HintTutorialFixture {
protected:
    // Both hint goods are loaded and their four config counts are set to 0, so every hint starts
    // empty.
    TutorialHintDialogTest() {
        FlowWorld& flow = world.world;
        writeFileText(flow.path("goods.xml"),
                      R"(<Commodities><Commodity name="hint1"/><Commodity name="hint2"/></Commodities>)");
        flow.app->getCommodityManager()->load(flow.path("goods.xml"));
        for (const char* key : {"initgame_params_hint1", "initgame_params_hint1_buy", "initgame_params_hint2",
                                "initgame_params_hint2_buy"})
            flow.config().setUInt(key, 0);
    }
    // Each queued box is flattened to "text|left|middle|right" so tests can match its text key and
    // buttons.
    std::vector<std::string> boxes() {
        std::vector<std::string> out;
        for (const QueuedBox& queued : queuedBoxes(*world.world.app))
            out.push_back(queued.box->textKey() + "|" + queued.box->leftButton() + "|" + queued.box->middleButton() +
                          "|" + queued.box->rightButton());
        return out;
    }
};

TEST_F(TutorialHintDialogTest, AnEmptyRechargingHintShowsTheBoxOnceAndClosingItSatisfiesTheCondition) {
    ASSERT_NE(screen(), nullptr);
    TutorialHintDialog tutorial;
    // With no dialog opened, check returns false and nothing is queued.
    EXPECT_FALSE(tutorial.check());
    EXPECT_TRUE(boxes().empty());
    send(event_open_hint_dialog);
    EXPECT_FALSE(tutorial.check());
    const std::vector<std::string> shown = boxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, shown[0].find('|')), "MESSAGEBOX_TUTORIAL_HINT_DIALOG_PAID");
    EXPECT_NE(shown[0].find("MESSAGEBOX_CONTINUE"), std::string::npos);
    // A second opening queues no second box.
    send(event_open_hint_dialog);
    tutorial.check();
    EXPECT_EQ(boxes().size(), 1u) << "once";

    const size_t before = writes();
    // Answering the box with button 0 satisfies the condition: check returns true, step is 999,
    // and the game is saved. Later openings queue nothing.
    answerOldestBox(*world.world.app, 0);
    EXPECT_TRUE(tutorial.check());
    EXPECT_EQ(tutorial.step, 999);
    EXPECT_GT(writes(), before);
    send(event_open_hint_dialog);
    tutorial.check();
    EXPECT_TRUE(boxes().empty());
}

TEST_F(TutorialHintDialogTest, OtherBuildsGetTheFreeTextAndFullHintsOrASkipShowNothing) {
    ASSERT_NE(screen(), nullptr);
    // Game type 16 switches the box to the F2P text.
    world.world.device().numbers["getGameType"] = 16;
    TutorialHintDialog tutorial;
    send(event_open_hint_dialog);
    tutorial.check();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].substr(0, boxes()[0].find('|')), "MESSAGEBOX_TUTORIAL_HINT_DIALOG_F2P");
    answerOldestBox(*world.world.app, 0);

    // Hint counts of 2 and 1 leave no good empty, so no box is queued.
    world.world.config().setUInt("initgame_params_hint1", 2);
    world.world.config().setUInt("initgame_params_hint2", 1);
    TutorialHintDialog full;
    send(event_open_hint_dialog);
    full.check();
    EXPECT_TRUE(boxes().empty()) << "no hint good is empty";

    world.world.config().setUInt("initgame_params_hint1", 0);
    TutorialHintDialog skipped;
    // hint1 is empty again, but a skipped condition shows nothing and never reports complete.
    skipped.skipToEnd();
    send(event_open_hint_dialog);
    EXPECT_FALSE(skipped.check());
    EXPECT_TRUE(boxes().empty());
    EXPECT_FALSE(skipped.isComplete());
}

// Each factory key builds its own condition type, checked by dynamic_cast on the created object.
TEST(TutorialConditionKeys, EveryKeyMakesItsKind) {
    TutorialWorld world;
    EXPECT_NE(dynamic_cast<TutorialShowHint*>(createLogicCondition("tutorial_show_hint").get()), nullptr);
    EXPECT_NE(dynamic_cast<TutorialShowSearch*>(createLogicCondition("tutorial_show_search").get()), nullptr);
    EXPECT_NE(dynamic_cast<TutorialHintDialog*>(createLogicCondition("tutorial_hint_dialog").get()), nullptr);
}

} // namespace
