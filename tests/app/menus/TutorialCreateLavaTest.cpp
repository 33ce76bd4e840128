// The first-game tutorial over fixture play screens that answer its views:
// reading its names and its step, the portrait pane states and their arrows,
// the steps from a reaction to the finish, the landscape start that settles
// first, and what clears or ends it.

#include "menus/TutorialCreateLava.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "menus/TutorialScreenViews.h"
#include "app/menus/TutorialWorld.h"
#include "menus/TurorialMng.h"
#include "ui/IPlanetScreen.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

namespace {

// Creates a named widget with the given frame, marks it owned and attaches it to the parent. The
// raw pointer is returned so tests can reach or move the widget later.
Widget* addOwned(Widget* parent, const std::string& name, const ofRectangle& frame) {
    auto* widget = new Widget(name);
    widget->setOwned(true);
    widget->setFrame(frame);
    parent->addChild(widget);
    return widget;
}

// The portrait play screen as the tutorial sees it; its "game" widget sits at
// (5, 100), so every frame is moved by that.
class PortraitScreen : public Layout, public TutorialPortraitView {
public:
    // Makes itself the static current screen and adds the "game" child at (5, 100). The tutorial's
    // arrow positions in portrait are shifted by that offset.
    PortraitScreen() {
        current = this;
        addOwned(this, "game", ofRectangle(5, 100, 1000, 600));
    }
    // Clears the static pointer only if it still points at this screen, so destroying an older
    // screen does not wipe a newer one.
    ~PortraitScreen() override {
        if (current == this) current = nullptr;
    }
    std::vector<std::string> tutorialGroupNames() const override { return order; }
    // An unknown group returns false and leaves frame untouched.
    bool tutorialGroupFrame(const std::string& group, ofRectangle& frame) const override {
        auto found = groups.find(group);
        if (found == groups.end()) return false;
        frame = found->second;
        return true;
    }
    // A side counts as open when it names a group. side is used as a direct array index, so only 0
    // and 1 are valid.
    bool tutorialFieldOpen(int side) const override { return !field[side].empty(); }
    std::string tutorialFieldGroup(int side) const override { return field[side]; }
    ofRectangle tutorialFieldFrame(int side) const override { return fieldFrame[side]; }
    bool tutorialElementFrame(int side, const std::string& element, ofRectangle& frame) const override {
        auto found = elements[side].find(element);
        if (found == elements[side].end()) return false;
        frame = found->second;
        return true;
    }
    std::string tutorialSelectedElement() const override { return selected; }

    static inline PortraitScreen* current = nullptr;
    // Group tiles sit side by side at x 0, 100 and 200, each 100 x 100. The two fields split the
    // area below y 300 into a left half and a right half, each 500 wide.
    std::vector<std::string> order{"sea", "heat", "ground"};
    std::map<std::string, ofRectangle> groups{
        {"sea", {0, 0, 100, 100}}, {"heat", {100, 0, 100, 100}}, {"ground", {200, 0, 100, 100}}};
    std::string field[2];
    ofRectangle fieldFrame[2]{{0, 300, 500, 300}, {500, 300, 500, 300}};
    std::map<std::string, ofRectangle> elements[2];
    std::string selected;
};

// The landscape game widget: two sides, each with a pane controller's state,
// an elements pane (with its "group" button) and a groups grid (a button per
// group).
class LandscapeGame : public Widget, public TutorialLandscapeView {
public:
    // For each side the pane and the grid share one frame, 500 x 600 at x = side * 500, y 100. The
    // pane holds the "group" button, the "group_sketch", and the spark and soil images. The grid
    // holds one tile per group at x = 20 + 120 * i.
    LandscapeGame() : Widget("game") {
        for (int side = 0; side < 2; ++side) {
            pane[side] = addOwned(this, "pane", ofRectangle(side * 500.0f, 100, 500, 600));
            addOwned(pane[side], "group", ofRectangle(10, 10, 80, 40));
            addOwned(pane[side], "group_sketch", ofRectangle(120, 10, 300, 60));
            grid[side] = addOwned(this, "grid", ofRectangle(side * 500.0f, 100, 500, 600));
            for (size_t i = 0; i < groups.size(); ++i)
                addOwned(grid[side], groups[i], ofRectangle(20 + 120.0f * i, 20, 100, 100));
            addOwned(pane[side], "spark", ofRectangle(20, 100, 60, 60));
            addOwned(pane[side], "soil", ofRectangle(100, 100, 60, 60));
        }
    }
    bool tutorialHasPanes(int) const override { return true; }
    bool tutorialPaneBusy(int side) const override { return busy[side]; }
    std::string tutorialPageName(int) const override { return "game"; }
    Widget* tutorialElementsPane(int side) const override { return pane[side]; }
    Widget* tutorialGroupsGrid(int side) const override { return grid[side]; }
    std::string tutorialPaneGroup(int side) const override { return shown[side]; }
    std::vector<std::string> tutorialGridGroups(int) const override { return groups; }
    bool tutorialGridSettling(int) const override { return false; }
    // Looks the element up by name among the pane's direct children. Only "spark" and "soil" exist
    // there, so any other name finds no widget.
    Widget* tutorialElementImage(int side, const std::string& element) const override {
        return pane[side]->findChild(element, false);
    }
    std::string tutorialPickedElement() const override { return picked; }

    // Shows the elements pane of a group on a side, or the grid with "".
    void open(int side, const std::string& group) {
        // Exactly one of pane and grid is visible on a side. Opening a group shows its pane; the
        // empty name shows the grid again.
        shown[side] = group;
        pane[side]->setVisible(!group.empty());
        grid[side]->setVisible(group.empty());
    }

    std::vector<std::string> groups{"sea", "heat", "ground"};
    Widget* pane[2] = {};
    Widget* grid[2] = {};
    bool busy[2] = {false, false};
    std::string shown[2];
    std::string picked;
};

class LandscapeScreen : public Layout {
public:
    // Sets the static current game so the landscape fixture can read it after show(), and opens
    // both sides on their grids. The status bar counter at (400, 0, 200, 40) is where the goal
    // arrow is placed.
    LandscapeScreen() {
        current = new LandscapeGame();
        current->setOwned(true);
        addChild(current);
        current->open(0, "");
        current->open(1, "");
        addOwned(this, "status_bar_elements", ofRectangle(400, 0, 200, 40));
    }
    static inline LandscapeGame* current = nullptr;
};

// The planet screen: it has come in once it has appeared.
class PlanetScreen : public Layout, public IPlanetScreen {
public:
    // The base didAppear runs first, then the flag is set. isAppearFinished only reports true
    // after an actual didAppear call.
    void didAppear() override {
        Layout::didAppear();
        appeared = true;
    }
    bool isAppearFinished() const override { return appeared; }
    bool appeared = false;
};

// The condition the fixture loads: id "tut", first and second elements "spark" and "soil", first
// and second groups "heat" and "ground", and the final element "magma".
const char kCondition[] = "<Condition id=\"tut\" class=\"tutorial_create_lava\" first_element=\"spark\" "
                          "second_element=\"soil\" first_group=\"heat\" second_group=\"ground\" "
                          "final_element=\"magma\"/>";

class CompleteListener : public EventListener {
public:
    // Records each completion event's sender so tests can check both how many completions were
    // sent and which object sent them.
    bool onEvent(Event* event) override {
        senders.push_back(event->sender);
        return false;
    }
    std::vector<void*> senders;
};

class TutorialCreateLavaTest : public testing::Test {
protected:
    // Registers the three test screens under the layout names that world.show uses ("Groups",
    // "GroupsLandscape", "Planet"). The flow is initialised and the first game "main_game_1"
    // selected before the condition is loaded. The fixture name can be overridden, which the
    // landscape subclass uses.
    explicit TutorialCreateLavaTest(const char* fixture = "tutorial") : world(fixture) {
        FactoryRegistry::registerClass("TestPortraitGroups", &createFactoryObject<PortraitScreen>);
        FactoryRegistry::registerClass("TestLandscapeGroups", &createFactoryObject<LandscapeScreen>);
        FactoryRegistry::registerClass("TestPlanet", &createFactoryObject<PlanetScreen>);
        world.world.app->getLayoutManager()->registerLayout("TestPortraitGroups", "Groups", "");
        world.world.app->getLayoutManager()->registerLayout("TestLandscapeGroups", "GroupsLandscape", "");
        world.world.app->getLayoutManager()->registerLayout("TestPlanet", "Planet", "");
        world.world.flow().init();
        world.world.flow().setCurrentGame("main_game_1");
        TiXmlDocument document;
        xmlParseText(&document, kCondition);
        tutorial.load(document.RootElement());
        EventManager::instance()->addListener(event_tutorial_complete, &completions);
    }
    // Removes the listener from the singleton event manager so it holds no pointer to this
    // fixture's member after the test.
    ~TutorialCreateLavaTest() override { EventManager::instance()->removeListener(&completions); }

    Game& game() { return *world.world.flow().getCurrentGame(); }
    void send(const char* name) { sendEventByName(name, nullptr); }
    // The visible arrows as "id text template".
    std::vector<std::string> arrows() const {
        std::vector<std::string> out;
        for (TutorialArrow* arrow : tutorial.popup.arrows())
            if (arrow->isVisible() && !arrow->isMarkedForRemoval())
                out.push_back(arrow->getName() + " " + arrow->text() + " " + arrow->getXmlFile());
        return out;
    }
    ofPoint arrowAt(const std::string& id) { return tutorial.popup.findArrow(id)->anchor(); }
    // Reads the config flag the tutorial stores on completion. The skip test shows that finishing
    // by skipToEnd does not set it.
    bool completeStored() { return world.world.config().getBool(ConfigKey::tutorial_complete); }

    TutorialWorld world;
    TutorialCreateLava tutorial;
    CompleteListener completions;
};

TEST_F(TutorialCreateLavaTest, ReadsItsNamesAndItsSavedStep) {
    EXPECT_EQ(tutorial.id, "tut");
    EXPECT_EQ(tutorial.firstElement, "spark");
    EXPECT_EQ(tutorial.secondElement, "soil");
    EXPECT_EQ(tutorial.firstGroup, "heat");
    EXPECT_EQ(tutorial.secondGroup, "ground");
    EXPECT_EQ(tutorial.finalElement, "magma");
    TutorialCreateLava plain;
    // A tutorial built without XML falls back to "Lava" as its final element.
    EXPECT_EQ(plain.finalElement, "Lava");
    EXPECT_NE(createLogicCondition("tutorial_create_lava"), nullptr);

    struct Case {
        const char* xml;
        int step;
    };
    // Only a fully numeric state is taken as the step. "abc", "12x" and "" all give 0, and a
    // missing attribute leaves the step at 7. Whenever the attribute is present, shown is cleared,
    // so only the "<C/>" case keeps it true.
    const Case cases[] = {{"<C state=\"2\"/>", 2},   {"<C state=\"999\"/>", 999}, {"<C state=\"abc\"/>", 0},
                          {"<C state=\"12x\"/>", 0}, {"<C state=\"\"/>", 0},      {"<C/>", 7}};
    for (const Case& c : cases) {
        tutorial.step = 7;
        tutorial.shown = true;
        TiXmlDocument document;
        xmlParseText(&document, c.xml);
        tutorial.loadState(document.RootElement());
        EXPECT_EQ(tutorial.step, c.step) << c.xml;
        EXPECT_EQ(tutorial.shown, c.step == 7) << c.xml;
    }
    TiXmlElement saved("Condition");
    tutorial.step = 1;
    tutorial.saveState(&saved);
    EXPECT_STREQ(saved.Attribute("state"), "1");
}

// Which arrow each arrangement of the two fields gets; the game widget moves
// every frame by (5, 100).
TEST_F(TutorialCreateLavaTest, PortraitPaneStatesAndTheirArrows) {
    // Spark and soil sit at the same spots in both fields: (10, 310) and (70, 310) on the left,
    // and 500 further right on the right side.
    PortraitScreen* screen = dynamic_cast<PortraitScreen*>(world.show("Groups"));
    ASSERT_NE(screen, nullptr);
    screen->elements[0] = {{"spark", {10, 310, 50, 50}}, {"soil", {70, 310, 50, 50}}};
    screen->elements[1] = {{"spark", {510, 310, 50, 50}}, {"soil", {570, 310, 50, 50}}};
    struct Case {
        const char* left;
        const char* right;
        const char* selected;
        int state;
        std::string arrow;
        ofPoint at;
        // The arrow on the element to drop the first one on, while the
        // first is not picked.
        std::string target = std::string();
    };
    // The arrows sit 1/2.2 of the target's size past its centre, after the (5, 100) game offset.
    // Closed fields point at heat, centre 155: 155 + 100 / 2.2. Heat open on the left points at
    // ground, centre 255, from its left: 255 - 100 / 2.2. In state 2 the arrow is on spark at
    // centre (40, 435), with 435 + 50 / 2.2 below it. Once spark is selected it moves to soil at
    // 100. A wrong group open points at its field's centre (255 or 755, 550), offset by 500 / 2.2.
    const Case cases[] = {
        {"", "", "", 0, "arrow_group_expand TUTORIAL_TAP_GROUP_TO_EXPAND_L tutorial/tutorial_arrow_left.xml",
         {155 + 100 / 2.2f, 150}},
        {"heat", "", "", 1, "arrow_group_expand TUTORIAL_TAP_GROUP_TO_EXPAND_R tutorial/tutorial_arrow_right.xml",
         {255 - 100 / 2.2f, 150}},
        {"", "heat", "", 1, "arrow_group_expand TUTORIAL_TAP_GROUP_TO_EXPAND_L tutorial/tutorial_arrow_left.xml",
         {255 + 100 / 2.2f, 150}},
        {"heat", "ground", "", 2, "arrow_element TUTORIAL_TAP_ELEMENT tutorial/tutorial_arrow_up.xml",
         {40, 435 + 50 / 2.2f}, "arrow_drop_target TUTORIAL_DROP_TARGET tutorial/tutorial_arrow_up.xml"},
        {"ground", "heat", "spark", 2, "arrow_element TUTORIAL_TAP_ELEMENT tutorial/tutorial_arrow_up.xml",
         {100, 435 + 50 / 2.2f}},
        {"sea", "", "", 4, "arrow_group_collapse TUTORIAL_TAP_GROUP_TO_COLLAPSE_L tutorial/tutorial_arrow_left.xml",
         {255 + 500 / 2.2f, 550}},
        {"heat", "sea", "", 4, "arrow_group_collapse TUTORIAL_TAP_GROUP_TO_COLLAPSE_R tutorial/tutorial_arrow_right.xml",
         {755 - 500 / 2.2f, 550}},
        {"sea", "ground", "", 4, "arrow_group_collapse TUTORIAL_TAP_GROUP_TO_COLLAPSE_L tutorial/tutorial_arrow_left.xml",
         {255 + 500 / 2.2f, 550}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.left) + "|" + c.right + "|" + c.selected);
        screen->field[0] = c.left;
        screen->field[1] = c.right;
        screen->selected = c.selected;
        // Clearing shown makes each check place its arrows again for the new arrangement. check
        // stays false because the tutorial is not finished.
        tutorial.shown = false;
        EXPECT_FALSE(tutorial.check());
        EXPECT_EQ(tutorial.paneState, c.state);
        std::vector<std::string> expected{c.arrow};
        if (!c.target.empty()) expected.push_back(c.target);
        EXPECT_EQ(arrows(), expected);
        const std::string id = c.arrow.substr(0, c.arrow.find(' '));
        EXPECT_NEAR(arrowAt(id).x, c.at.x, 1e-3);
        EXPECT_NEAR(arrowAt(id).y, c.at.y, 1e-3);
        EXPECT_TRUE(tutorial.shown);
        // Advances the screen 1 ms between cases so the previous case's arrows are updated before
        // the next check.
        world.step(*screen, 1.0);
    }
}

// Any reaction moves on; the arrow then stands at the group that got the new
// mark (whatever the first group is called); opening a field finishes.
TEST_F(TutorialCreateLavaTest, PortraitFromTheReactionToTheFinish) {
    PortraitScreen* screen = dynamic_cast<PortraitScreen*>(world.show("Groups"));
    ASSERT_NE(screen, nullptr);
    tutorial.check();
    // A reaction at step 0 moves to step 1 and clears shown, so the next check shows the
    // new-element arrow.
    send(event_element_reaction);
    EXPECT_EQ(tutorial.step, 1);
    EXPECT_FALSE(tutorial.shown);

    // The queued END_REACTION message must be gone after the next check. magma is then opened and
    // marked as new.
    world.world.app->getMessageQueue().addMessage("END_REACTION", "x");
    game().openElement("magma", 0, false);
    game().addNewMark("magma");  // the result screen marks the element
    EXPECT_FALSE(tutorial.check());
    EXPECT_EQ(arrows(), std::vector<std::string>{
                            "arrow_group_expand TUTORIAL_NOTE_NEW_ELEMENT tutorial/tutorial_arrow_left.xml"});
    // 155 + 100 / 2.2 is the same spot as the closed-fields arrow at the heat tile (frame at x
    // 100, moved by 5).
    EXPECT_NEAR(arrowAt("arrow_group_expand").x, 155 + 100 / 2.2f, 1e-3) << "at the group of the new element";
    EXPECT_FALSE(world.world.app->getMessageQueue().hasMessage("END_REACTION"));
    EXPECT_FALSE(completeStored());

    screen->field[0] = "ground";
    // With a field open after the layout change, the step becomes 2 and no arrow is shown. The
    // element selection then finishes: step 999, the completion flag stored, and one completion
    // event sent by the tutorial itself.
    send(event_group_layout_changed);
    EXPECT_FALSE(tutorial.check());
    EXPECT_EQ(tutorial.step, 2);
    EXPECT_TRUE(arrows().empty());
    send(event_element_selected);
    EXPECT_TRUE(tutorial.check());
    EXPECT_EQ(tutorial.step, 999);
    EXPECT_TRUE(completeStored());
    EXPECT_EQ(completions.senders, std::vector<void*>{&tutorial});
    EXPECT_TRUE(tutorial.isComplete());
}

// After the reaction the planet may show first: once it has come in, the
// arrow rides on its "back" button, whose way back to the groups it names.
TEST_F(TutorialCreateLavaTest, OnThePlanetTheNewElementArrowRidesOnItsBackButton) {
    // Starts at step 1 on the planet. Until isAppearFinished is true no arrow is shown and shown
    // stays false, so later checks try again.
    auto* planet = dynamic_cast<PlanetScreen*>(world.show("Planet"));
    ASSERT_NE(planet, nullptr);
    planet->appeared = false;  // still coming in
    Widget* back = addOwned(planet, "back", ofRectangle(20, 700, 100, 50));
    tutorial.step = 1;
    tutorial.check();
    EXPECT_TRUE(arrows().empty()) << "not before the planet has come in";
    EXPECT_FALSE(tutorial.shown);

    // While the planet's own hint at that button is still due, it alone
    // points there; once it has been shown, the arrow names the button.
    TurorialMng::instance().addTutorial(std::make_unique<ATutorial>("Planet", "tut_planet_2"));
    planet->didAppear();
    tutorial.check();
    EXPECT_TRUE(arrows().empty()) << "the planet's hint is due";
    EXPECT_TRUE(tutorial.shown);

    TurorialMng::instance().find("tut_planet_2")->complete = true;
    tutorial.shown = false;
    tutorial.check();
    // deleteAll runs after the check has already placed the arrow, so the singleton is emptied
    // before later tests. The arrow's parent must be the "back" button, and the step stays 1.
    TurorialMng::instance().deleteAll();
    EXPECT_EQ(arrows(), std::vector<std::string>{"arrow_group_expand TUTORIAL_NOTE_NEW_ELEMENT_PLANET "
                                                 "tutorial/tutorial_arrow_down_left.xml"});
    EXPECT_EQ(tutorial.popup.findArrow("arrow_group_expand")->getParent(), back);
    EXPECT_TRUE(tutorial.shown);
    EXPECT_EQ(tutorial.step, 1);
}

TEST_F(TutorialCreateLavaTest, APlayerWhoHasTheFinalElementFinishesAtOnce) {
    world.show("Groups");
    // With magma already open, the very first check finishes the tutorial and stores completion. A
    // second check still returns true but sends no second event.
    game().openElement("magma", 0, false);
    EXPECT_TRUE(tutorial.check());
    EXPECT_TRUE(arrows().empty());
    EXPECT_TRUE(completeStored());
    EXPECT_EQ(completions.senders.size(), 1u);
    EXPECT_TRUE(tutorial.check());
    EXPECT_EQ(completions.senders.size(), 1u) << "finished once";
}

TEST_F(TutorialCreateLavaTest, ElsewhereNoArrowAndSkippingEndsIt) {
    // On a screen without the tutorial's views, check shows nothing and leaves shown false.
    // skipToEnd makes check return true without storing completion. reset goes back to step 0 with
    // settle set.
    world.show("Plain");
    EXPECT_FALSE(tutorial.check());
    EXPECT_TRUE(arrows().empty());
    EXPECT_FALSE(tutorial.shown) << "tried again on the next check";

    tutorial.skipToEnd();
    EXPECT_TRUE(tutorial.check());
    EXPECT_FALSE(completeStored());
    tutorial.reset();
    EXPECT_EQ(tutorial.step, 0);
    EXPECT_TRUE(tutorial.settle);
}

TEST_F(TutorialCreateLavaTest, OutsideTheFirstGameEveryEventClearsTheArrows) {
    world.show("Groups");
    tutorial.check();
    ASSERT_EQ(arrows().size(), 1u);
    // In the first game, a widget change leaves the arrow in place.
    send(event_widget_did_change);
    EXPECT_EQ(arrows().size(), 1u) << "in the first game the arrows stay until the next check";

    world.world.flow().setCurrentGame("other_game");
    ASSERT_EQ(world.world.flow().getCurrentGameName(), "other_game");
    // In another game, each of the four events removes an arrow that was placed directly with
    // showArrowWithOptions. The reaction event in this list also moves the step from 0 to 1.
    for (const char* event : {event_element_selected, event_element_reaction, event_widget_did_change,
                              event_group_layout_changed}) {
        SCOPED_TRACE(event);
        tutorial.popup.showArrowWithOptions("x", "K", 4, ofRectangle(1, 1, 1, 1), ofPoint(), nullptr);
        send(event);
        EXPECT_TRUE(tutorial.popup.arrows().empty());
    }
    EXPECT_EQ(tutorial.step, 1) << "a reaction at step 0 moves on, in any game";
}

class TutorialCreateLavaLandscapeTest : public TutorialCreateLavaTest {
protected:
    // Uses the landscape fixture, shows the landscape groups screen, and takes the game view from
    // its static pointer.
    TutorialCreateLavaLandscapeTest() : TutorialCreateLavaTest("tutorial_landscape") {
        world.show("GroupsLandscape");
        view = LandscapeScreen::current;
    }
    LandscapeGame* view = nullptr;
};

TEST_F(TutorialCreateLavaLandscapeTest, TheFirstPassSettlesThenTheGoalAndTheFirstGroupShow) {
    ASSERT_NE(view, nullptr);
    // The first landscape check only settles: it returns false, shows no arrow, clears settle and
    // leaves shown false.
    EXPECT_FALSE(tutorial.check());
    EXPECT_TRUE(arrows().empty());
    EXPECT_FALSE(tutorial.settle);
    EXPECT_FALSE(tutorial.shown);

    tutorial.check();
    EXPECT_EQ(arrows(), (std::vector<std::string>{
                            "arrow_goal TUTORIAL_GOAL tutorial/tutorial_arrow_up.xml",
                            "arrow_group_expand TUTORIAL_TAP_GROUP_TO_EXPAND_L tutorial/tutorial_arrow_up.xml"}));
    // Below the status bar's counter by its height over 2.2, then (50, -5).
    TutorialArrow* goal = tutorial.popup.findArrow("arrow_goal");
    // Counter frame (400, 0, 200, 40), centre (500, 20). x = 500 + 50 = 550; y = 20 + 40 / 2.2 -
    // 5, about 33.18.
    EXPECT_NEAR(goal->getPosition().x, 500 + 50, 1e-3);
    EXPECT_NEAR(goal->getPosition().y, 20 + 40 / 2.2f - 5, 1e-3);
    EXPECT_TRUE(tutorial.shown);

    // Right group open on the left: the right side is next, then the element.
    view->open(0, "heat");
    send(event_group_layout_changed);
    tutorial.check();
    EXPECT_EQ(arrows(), std::vector<std::string>{
                            "arrow_group_expand TUTORIAL_TAP_GROUP_TO_EXPAND_R tutorial/tutorial_arrow_up.xml"});
    view->open(1, "ground");
    send(event_group_layout_changed);
    tutorial.check();
    // Down at the element from above, so the text covers no element; the
    // element to drop it on is marked too.
    const std::vector<std::string> both = {"arrow_element TUTORIAL_TAP_ELEMENT tutorial/tutorial_arrow_down.xml",
                                           "arrow_drop_target TUTORIAL_DROP_TARGET tutorial/tutorial_arrow_down.xml"};
    EXPECT_EQ(arrows(), both);
    // The left pane ends at x 500, so x above 512 puts the drop-target arrow on the right pane.
    EXPECT_GT(tutorial.popup.findArrow("arrow_drop_target")->getPosition().x, 512.0f) << "on the right pane";
    // The texts stand over their pane's group sketch, clear of its group
    // tile: the left one slides there, the right one is there already.
    for (const char* id : {"arrow_element", "arrow_drop_target"}) {
        SCOPED_TRACE(id);
        TutorialArrow* arrow = tutorial.popup.findArrow(id);
        // The panes meet at x 500, so the arrow's x decides which pane's sketch and tile to
        // compare against.
        const int side = arrow->getPosition().x < 500.0f ? 0 : 1;
        const ofRectangle text = TutorialPopup::screenRect(arrow->findChild("text", true));
        const ofRectangle sketch = TutorialPopup::screenRect(view->pane[side]->findChild("group_sketch", false));
        const ofRectangle tile = TutorialPopup::screenRect(view->pane[side]->findChild("group", false));
        EXPECT_GE(text.x, sketch.x);
        EXPECT_LE(text.x + text.width, sketch.x + sketch.width);
        EXPECT_GE(text.x, tile.x + tile.width);
    }
    // The second element is next once the first is picked; any other pick
    // (the second element too) points at the first again.
    for (const char* picked : {"spark", "soil", "rain"}) {
        SCOPED_TRACE(picked);
        view->picked = picked;
        send(event_element_selected);
        tutorial.check();
        const bool first = std::string(picked) == "spark";
        if (first) {
            EXPECT_EQ(arrows(),
                      std::vector<std::string>{"arrow_element TUTORIAL_TAP_ELEMENT tutorial/tutorial_arrow_down.xml"});
        } else {
            EXPECT_EQ(arrows(), both);
        }
        // On the right pane's element once the first is picked, else on the left's.
        const float x = tutorial.popup.findArrow("arrow_element")->getPosition().x;
        if (first)
            EXPECT_GT(x, 512.0f);
        else
            EXPECT_LT(x, 512.0f);
    }
    // A wrong group on the left: collapse it.
    view->open(0, "sea");
    send(event_group_layout_changed);
    tutorial.check();
    EXPECT_EQ(arrows(), std::vector<std::string>{
                            "arrow_group_collapse TUTORIAL_TAP_GROUP_TO_COLLAPSE_L tutorial/tutorial_arrow_left.xml"});
}

TEST_F(TutorialCreateLavaLandscapeTest, ABusyPaneDefersTheNewElementArrow) {
    ASSERT_NE(view, nullptr);
    // At step 1 with no group marked new, check reports shown with no arrow and does not finish.
    tutorial.step = 1;
    EXPECT_FALSE(tutorial.check());
    EXPECT_TRUE(tutorial.shown) << "no group has a new mark";
    EXPECT_TRUE(arrows().empty());

    game().addNewMark("ground");
    // With the left pane busy, the check after the change clears shown and keeps step 1. The arrow
    // is shown only once the pane is free.
    view->busy[0] = true;
    send(event_widget_did_change);
    tutorial.check();
    EXPECT_FALSE(tutorial.shown);
    EXPECT_EQ(tutorial.step, 1);

    view->busy[0] = false;
    tutorial.check();
    EXPECT_EQ(arrows(), std::vector<std::string>{
                            "arrow_group_expand TUTORIAL_NOTE_NEW_ELEMENT tutorial/tutorial_arrow_up.xml"});
    // Showing the new-element arrow on landscape already moves to step 2 and stores completion.
    // The next check returns true and sends exactly one event.
    EXPECT_EQ(tutorial.step, 2);
    EXPECT_TRUE(completeStored());
    send(event_widget_did_change);
    EXPECT_TRUE(tutorial.check());
    EXPECT_EQ(completions.senders.size(), 1u);
}

// The notes asking to open a group stand beside it where their text stays
// inside the group's grid and off the groups; else below or above it:
// beside a group at the grid's edge the text ran over the pane's border.
TEST_F(TutorialCreateLavaLandscapeTest, TheOpenGroupNotesStayInsideTheirGrid) {
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        int side;
        ofRectangle tile;
        const char* way;
    };
    const Case cases[] = {
        {"the left grid, the group at its right edge", 0, {400, 300, 100, 100}, "up"},
        {"the left grid, a group beside it", 0, {140, 20, 100, 100}, "up"},
        {"the right grid, the group at its left edge", 1, {0, 300, 100, 100}, "up"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string group = c.side == 0 ? "heat" : "ground";
        Widget* grid = view->grid[c.side];
        // Before each case every tile is reset to its default place, and only the case's group is
        // moved. The case's layout therefore does not depend on the previous case.
        for (size_t i = 0; i < view->groups.size(); ++i)
            grid->findChild(view->groups[i], false)->setFrame(ofRectangle(20 + 120.0f * i, 20, 100, 100));
        grid->findChild(group, false)->setFrame(c.tile);
        view->open(0, c.side == 0 ? "" : "heat");
        view->open(1, "");
        tutorial.popup.clear();
        send(event_group_layout_changed);
        // Two checks are run, so the arrow is placed even when the first check only settles. Its
        // text must then fit inside the grid's screen rectangle.
        tutorial.check();
        tutorial.check();
        TutorialArrow* arrow = tutorial.popup.findArrow("arrow_group_expand");
        ASSERT_TRUE(arrow->isVisible());
        EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_" + std::string(c.way) + ".xml");
        const ofRectangle text = TutorialPopup::screenRect(arrow->findChild("text", true));
        const ofRectangle area = TutorialPopup::screenRect(grid);
        EXPECT_GE(text.x, area.x);
        EXPECT_LE(text.x + text.width, area.x + area.width);
        EXPECT_GE(text.y, area.y);
        EXPECT_LE(text.y + text.height, area.y + area.height);
    }
}

// The note of the new element stays inside the grid's pane and off every
// group, wherever its group stands: below the group, or above it where a
// group stands below (the grid shows two groups in one column).
TEST_F(TutorialCreateLavaLandscapeTest, TheNewElementNoteStandsInItsPaneClearOfTheGroups) {
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* name;
        const char* marked;
        std::vector<ofRectangle> tiles;  // sea, heat, ground in the grid
        const char* way;
    };
    // A zero-width frame marks a group as absent, and the loop below hides it.
    const ofRectangle gone(0, 0, 0, 0);
    const Case cases[] = {
        {"a row at the top, the right-hand group", "ground",
         {{20, 20, 100, 100}, {140, 20, 100, 100}, {260, 20, 100, 100}}, "up"},
        {"a group at the pane's left edge", "sea", {{0, 250, 100, 100}, gone, gone}, "up"},
        {"a group at the pane's right edge", "heat", {gone, {400, 250, 100, 100}, gone}, "up"},
        {"the upper of a column's two", "sea", {{200, 200, 100, 100}, {200, 320, 100, 100}, gone}, "down"},
        {"the lower of a column's two", "heat", {{200, 200, 100, 100}, {200, 320, 100, 100}, gone}, "up"},
    };
    Widget* grid = view->grid[0];
    const ofRectangle area = TutorialPopup::screenRect(grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t i = 0; i < view->groups.size(); ++i) {
            Widget* tile = grid->findChild(view->groups[i], false);
            tile->setFrame(c.tiles[i]);
            tile->setVisible(c.tiles[i].width > 0);
        }
        // Clears the marks and the popup and goes back to step 1 each time, so the new-element
        // arrow is placed fresh for the case's only marked group.
        game().clearNewMarks();
        game().addNewMark(c.marked);
        tutorial.popup.clear();
        tutorial.step = 1;
        send(event_widget_did_change);
        tutorial.check();
        ASSERT_EQ(arrows(), std::vector<std::string>{"arrow_group_expand TUTORIAL_NOTE_NEW_ELEMENT tutorial/tutorial_arrow_" +
                                                     std::string(c.way) + ".xml"});
        TutorialArrow* arrow = tutorial.popup.findArrow("arrow_group_expand");
        const ofRectangle text = TutorialPopup::screenRect(arrow->findChild("text", true));
        EXPECT_GE(text.x, area.x);
        EXPECT_LE(text.x + text.width, area.x + area.width);
        EXPECT_GE(text.y, area.y);
        EXPECT_LE(text.y + text.height, area.y + area.height);
        for (Widget* tile : grid->getChildren()) {
            if (!tile->isVisible()) continue;
            const ofRectangle group = TutorialPopup::screenRect(tile);
            // Two rectangles are clear when they are separated along x or along y. Edges that
            // merely touch count as clear.
            EXPECT_TRUE(text.x >= group.x + group.width || group.x >= text.x + text.width ||
                        text.y >= group.y + group.height || group.y >= text.y + text.height)
                << "the text covers " << tile->getName();
        }
    }
}

} // namespace
