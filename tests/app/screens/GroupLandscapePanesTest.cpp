// The two panes of a landscape page: the group grid's arrangement, scaling
// and taps, and the element pane's order, slots, picture sizes, sketch,
// close button, drop-target lookup and name lookup.

#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"

#include <gtest/gtest.h>

#include "LandscapeWorld.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"

namespace {

// Fixture over the default landscape world: `world` is declared before `widget`, so the world is
// built before `makeLandscape()` runs in the initializer and is destroyed after the widget;
// swapping the two members would build the widget with no world behind it.
class LandscapePanes : public testing::Test {
protected:
    LandscapePanes() : widget(makeLandscape()) {}

    // The group grid of the first side pane; each pane pair holds the grid first and the element
    // pane second.
    GroupLandscapeWidgetGroups& grid() { return *widget->sidePanes()[0].first; }
    BaseGroupLandscapeWidgetElements& pane() { return *widget->sidePanes()[0].second; }
    // Names of the element pane's slot images in slot order; each name is the shown element's name
    // followed by its slot index, e.g. "a0" or "empty3".
    std::vector<std::string> slotNames() {
        std::vector<std::string> names;
        for (Widget* image : pane().elementImages()) names.push_back(image->getName());
        return names;
    }

    // Declared before `widget` on purpose: members are built in declaration order and destroyed in
    // reverse.
    LandscapeWorld world;
    std::unique_ptr<RecordingGameWidget> widget;
};

// `groupPlaceIndex` accepts only names made entirely of decimal digits, so leading zeros pass
// ("01" is 1) while signs, spaces or letters give -1.
TEST(GroupPlaceIndex, OnlyWholeDecimalNamesArePlacesAndTheEmptyNameIsPlaceZero) {
    const std::pair<const char*, long> cases[] = {{"0", 0}, {"7", 7}, {"01", 1}, {"12", 12}, {"", 0},
                                                  {"a1", -1}, {"1b", -1}, {"-1", -1}, {" 1", -1}};
    // The name is printed in quotes so that a failure of the empty case still shows which input
    // failed.
    for (const auto& c : cases) EXPECT_EQ(groupPlaceIndex(c.first), c.second) << '"' << c.first << '"';
}

TEST_F(LandscapePanes, SevenGroupsScaleDownToTheGridAndTakeTheirPlaces) {
    // The grid lists the seven fixture groups in alphabetical order.
    EXPECT_EQ(grid().getGroupNames(),
              (std::vector<std::string>{"alpha", "beta", "delta", "eta", "gamma", "iota", "many"}));
    const auto& images = grid().getGroupImages();
    ASSERT_EQ(images.size(), 7u);
    // 800 x 400, four columns and two rows of 256-unit pictures: cells of 200.
    EXPECT_FLOAT_EQ(grid().getCellWidth(), 200.0f);
    EXPECT_FLOAT_EQ(grid().getCellHeight(), 200.0f);
    EXPECT_EQ(images[6]->getFrame(), ofRectangle(300, 200, 200, 200));
    EXPECT_EQ(images[0]->getFrame(), ofRectangle(0, 0, 200, 200)) << "the nameless place beats the later \"0\"";
    EXPECT_EQ(images[6]->getName(), "many");
    for (const auto& image : images) {
        EXPECT_TRUE(image->isVisible());
        EXPECT_FLOAT_EQ(image->getAlpha(), 1.0f);
        EXPECT_EQ(image->getParent(), &grid());
        EXPECT_EQ(image->getZ(), 100);
    }

    // Room for full-size pictures: kept at 256 and centred.
    grid().setFrame(ofRectangle(0, 0, 2000, 1000));
    // One frame lets the grid lay itself out again for its new frame before the cells are read.
    frames(*widget, 1);
    EXPECT_FLOAT_EQ(grid().getCellWidth(), 256.0f);
    // Four 256 cells leave 2000 - 1024 = 976 spare, half of it 488 on the left; two rows leave
    // 1000 - 512 = 488, half of it 244 above.
    EXPECT_EQ(images[0]->getFrame(), ofRectangle(488, 244, 256, 256));
}

TEST(LandscapePanesTwo, APictureWithoutAPlaceIsHidden) {
    // The "two" world must exist before `makeLandscape` builds the widget over it; it is destroyed
    // after the widget.
    LandscapeWorld world("two");
    auto widget = makeLandscape();
    GroupLandscapeWidgetGroups& grid = *widget->sidePanes()[0].first;
    ASSERT_EQ(grid.getGroupImages().size(), 2u);
    EXPECT_TRUE(grid.getGroupImages()[0]->isVisible());
    EXPECT_FALSE(grid.getGroupImages()[1]->isVisible());
}

TEST_F(LandscapePanes, TapsOpenAGroupOnlyWhileNothingAnimates) {
    GroupImage* beta = grid().imageOf("beta");
    grid().buttonClicked(beta);
    EXPECT_EQ(pane().groupName(), "beta");
    // The tap starts the opening animation, which makes the grid busy.
    EXPECT_TRUE(grid().isAnimating());
    grid().buttonClicked(grid().imageOf("alpha"));
    EXPECT_EQ(pane().groupName(), "beta") << "a tap while the opening runs does nothing";

    // The close button likewise: dead while animating, closes afterwards.
    pane().buttonClicked(pane().closeButton());
    // The close tap during the animation is ignored, so the pane stays shown.
    EXPECT_TRUE(pane().isVisible());
    runUntilIdle(*widget);
    ASSERT_NE(pane().closeButton(), nullptr);
    EXPECT_TRUE(pane().closeButton()->isVisible());
    pane().buttonClicked(pane().closeButton());
    EXPECT_TRUE(grid().isVisible());
    // Straight after the close, the beta tile starts at the pane's placeholder and has not yet
    // moved back to its cell.
    EXPECT_EQ(grid().imageOf("beta")->getFrame().x, pane().placeholderRect().x) << "flies back from the pane";
    runUntilIdle(*widget);
    EXPECT_FALSE(pane().isVisible());
    // Once idle, beta is back in the second column of the first row, and alpha was never moved.
    EXPECT_EQ(grid().imageOf("beta")->getFrame(), ofRectangle(200, 0, 200, 200));
    EXPECT_EQ(grid().imageOf("alpha")->getFrame(), ofRectangle(0, 0, 200, 200));
}

TEST_F(LandscapePanes, GridTilesAndTheOpenGroupsHeaderShowTheGroupsName) {
    // Every tile shows its caption; the tile's name is printed on failure.
    for (const auto& image : grid().getGroupImages()) EXPECT_TRUE(image->getShowText()) << image->getName();
    grid().buttonClicked(grid().imageOf("beta"));
    runUntilIdle(*widget);
    ASSERT_NE(pane().closeButton(), nullptr);
    EXPECT_TRUE(pane().closeButton()->getShowText());
    EXPECT_EQ(pane().closeButton()->getGroupName(), "beta");
}

TEST_F(LandscapePanes, HeldElementsComeFirstThenTheAlphabetWithConsumablesRepeated) {
    pane().setGroup("alpha");
    // a and b are held and come first; c is not held, so its slot shows the hidden "empty"
    // picture, named "empty3".
    EXPECT_EQ(slotNames(), (std::vector<std::string>{"a0", "a1", "b2", "empty3"}));
    const auto& list = pane().elementList();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[3]->name, "c");
    // Each slot image is placed inside its slot widget, which is named after the slot index.
    EXPECT_EQ(pane().elementImages()[2]->getParent()->getName(), "2");

    // The stable order keeps the game's order among equals.
    Game::ElementInfo x, y;
    x.name = y.name = "same";
    x.count = y.count = 1;
    std::vector<Game::ElementInfo*> same = {&x, &y};
    // With equal names and counts the comparison calls neither element smaller, so only a stable
    // sort keeps x ahead of y.
    std::stable_sort(same.begin(), same.end(), elementOrderLess);
    EXPECT_EQ(same[0], &x);
    y.count = 0;
    Game::ElementInfo z;
    z.name = "zz";
    z.count = 3;
    EXPECT_TRUE(elementOrderLess(&z, &y)) << "held before not held, whatever the names";
    EXPECT_FALSE(elementOrderLess(&y, &z));
}

TEST_F(LandscapePanes, ElementsBeyondTheLastSlotAreNotShown) {
    pane().setGroup("many");
    // "many" has 14 elements but the placeholder has only 12 slots, so the last two get no image.
    EXPECT_EQ(pane().elementList().size(), 14u);
    EXPECT_EQ(pane().elementImages().size(), 12u);
    EXPECT_EQ(pane().elementImages().back()->getName(), "m1211");
}

TEST_F(LandscapePanes, PicturesLargerThanTheirSlotAreFittedAndSmallerOnesKeepTheirSize) {
    pane().setGroup("alpha");
    Widget* empty = pane().elementImages()[3];
    // The 300 x 300 template picture is larger than the 100 x 120 slot and takes the slot's full
    // size.
    EXPECT_EQ(empty->getFrame(), ofRectangle(0, 0, 100, 120)) << "300 x 300 fitted to the slot";

    // The hidden "empty" template is found anywhere below the pane and reloaded with a smaller
    // picture; the second `setGroup` then lays the slots out again from the changed template.
    auto* templ = dynamic_cast<YImage*>(pane().findChild("empty", true));
    ASSERT_NE(templ, nullptr);
    TiXmlElement small("YImage");
    small.SetAttribute("name", "empty");
    small.SetAttribute("image", "/interface/small_empty.png");
    small.SetAttribute("visible", "0");
    templ->loadFromXml("landscape/screen.xml", &small);
    pane().setGroup("alpha");
    // The 20 x 10 picture fits inside the slot, so it keeps its own size and sits at the slot's
    // origin.
    EXPECT_EQ(pane().elementImages()[3]->getFrame(), ofRectangle(0, 0, 20, 10)) << "at the slot's top left";
}

TEST_F(LandscapePanes, TheSketchIsHeldOnceAndReleasedOnce) {
    ImageManager& images = *world.world.app->getImageManager();
    const std::string key = world.world.app->imagePath("groups/sketch/alpha.png");
    // Gives the image manager's reference count for the sketch, or -1 when the manager holds no
    // entry for it.
    auto references = [&] {
        auto status = images.entryStatus(key);
        return status ? status->references : -1;
    };
    pane().setGroup("alpha");
    EXPECT_EQ(pane().getSketchPath(), "groups/sketch/alpha.png");
    EXPECT_EQ(references(), 1);
    pane().setGroup("alpha");
    EXPECT_EQ(references(), 1) << "laid out again: released before it is taken again";
    pane().setGroup("beta");  // no sketch file
    // Switching to a group without a sketch releases alpha's sketch and clears the path.
    EXPECT_EQ(references(), 0);
    EXPECT_EQ(pane().getSketchPath(), "");
    pane().setGroup("alpha");
    // Leaving the screen releases the sketch that alpha took again.
    widget->leave();
    EXPECT_EQ(references(), 0);
}

TEST_F(LandscapePanes, ThePaneIsLaidOutAgainOnlyWhenItsListChanges) {
    pane().setGroup("alpha");
    // These are pointers, so if they match after five frames, no new images were made.
    const std::vector<Widget*> before = pane().elementImages();
    frames(*widget, 5);
    EXPECT_EQ(pane().elementImages(), before);

    world.game().findElement("c")->count = 1;  // found meanwhile
    pane().setGroup("alpha");
    // Once c is held the list changes, so the layout is redone and slot 3 shows c instead of the
    // empty picture.
    EXPECT_EQ(slotNames(), (std::vector<std::string>{"a0", "a1", "b2", "c3"}));
}

TEST_F(LandscapePanes, TheElementUnderADraggedOneIsTheLargestOverlapAndTheEarlierOnATie) {
    pane().setGroup("many");
    // Slots 0 and 1 stand at x 0 and 120 of the placeholder, both 100 x 120
    // (the icons keep their own size, so give them the slot's).
    for (Widget* image : pane().elementImages()) image->setFrame(ofRectangle(0, 0, 100, 120));
    Widget dragged;
    // `dragged` is placed in the placeholder so that its frame uses the same coordinates as the
    // slots.
    pane().findChild("elements_placeholder", true)->addChild(&dragged);
    const struct {
        float x;
        const char* expected;
        float ratio;
    } cases[] = {
        {30, "m010", 0.6f},    // 60 units over slot 0, none over slot 1 at 120
        {60, "m010", 0.4f},    // 40 and 0
        {80, "m010", 0.2f},    // 20 and 20: a tie goes to the earlier
        {90, "m021", 0.3f},    // 10 and 30
        {-200, nullptr, 0.0f}, // over nothing
    };
    for (const auto& c : cases) {
        dragged.setFrame(ofRectangle(c.x, 0, 60, 120));
        auto found = pane().elementUnder(&dragged);
        EXPECT_EQ(found.first ? found.first->getName() : std::string(), c.expected ? c.expected : "") << c.x;
        EXPECT_NEAR(found.second, c.ratio, 1e-5) << c.x;
    }
    // The stack widget is detached before it goes out of scope, so the placeholder keeps no
    // pointer to it.
    dragged.detachFromParent();
}

// The lookup matches the element name exactly, case included, and never a prefix of a widget name:
// "a" finds "a3", not "a12", and "A" finds "A2", not "AB0".
TEST(FindElementImage, ComparesTheWholeElementName) {
    LandscapeWorld world;
    GroupLandscapeWidgetElements pane;
    auto add = [&](const char* element, const char* widgetName) {
        pane.addElementImage(new ElementImage(element, widgetName));
    };
    add("AB", "AB0");
    add("a1", "a12");  // element "a1" in slot 2
    add("A", "A2");
    add("a", "a3");
    const std::pair<const char*, const char*> cases[] = {
        {"A", "A2"}, {"AB", "AB0"}, {"a", "a3"}, {"a1", "a12"}, {"B", nullptr}, {"", nullptr}};
    for (const auto& c : cases) {
        BaseElementImage* found = pane.findElementImage(c.first);
        EXPECT_EQ(found ? found->getName() : std::string(), c.second ? c.second : "") << c.first;
    }
}

}  // namespace
