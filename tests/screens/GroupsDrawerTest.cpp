// The group area's records and their drawer: panels and their lookups, the
// selection's wobble, the grid table, the cloning and clearing of image
// sets, where the drawer is placed and the order in which it draws, read
// from the recording backend.

#include "screens/GroupsDrawer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "screens/GroupPanel.h"
#include "screens/LayoutGroups.h"

namespace {

// Writes its name into a log when it leaves and when it goes.
class LoggedElementImage : public ElementImage {
public:
    // Keeps the log by pointer, so the vector must outlive the image.
    LoggedElementImage(const std::string& name, std::vector<std::string>* log) : ElementImage(name), m_log(log) {}
    ~LoggedElementImage() override { m_log->push_back("delete " + getElementName()); }
    // Logs before the base leave runs, so the log order shows leave coming ahead of deletion.
    void leave() override {
        m_log->push_back("leave " + getElementName());
        ElementImage::leave();
    }

private:
    std::vector<std::string>* m_log;
};

// Stores the image under the same name it was built with; the panel owns it through the
// unique_ptr.
void addElement(GroupPanel& panel, const std::string& name, const ofRectangle& frame) {
    auto image = std::make_unique<ElementImage>(name);
    image->setFrame(frame);
    panel.elements().push_back({name, std::move(image)});
}

TEST(GroupGrid, ColumnsAndScaleFollowTheTableAtEveryBoundary) {
    const struct {
        uint32_t count;
        int sideColumns;
        float sideScale;
        int fullColumns;
        float fullScale;
    } cases[] = {
        {0, 1, 0.7f, 1, 0.7f},     {4, 1, 0.7f, 1, 0.7f},     {5, 2, 0.6f, 2, 0.6f},    {8, 2, 0.6f, 2, 0.6f},
        {9, 2, 0.6f, 3, 0.6f},     {10, 2, 0.6f, 3, 0.6f},    {11, 2, 0.5f, 3, 0.6f},   {12, 2, 0.5f, 3, 0.6f},
        {13, 3, 0.5f, 3, 0.6f},    {15, 3, 0.5f, 3, 0.6f},    {16, 3, 0.5f, 4, 0.6f},   {18, 3, 0.5f, 4, 0.6f},
        {19, 3, 0.42f, 4, 0.6f},   {20, 3, 0.42f, 4, 0.5f},   {26, 3, 0.42f, 4, 0.5f},  {27, 3, 0.42f, 4, 0.46f},
        {28, 3, 0.38f, 4, 0.46f},  {1000, 3, 0.38f, 4, 0.46f},
    };
    // Streaming the count names the failing row, since one loop covers every case.
    for (const auto& c : cases) {
        const GroupGridShape side = groupGridColumnsAndScale(c.count, 0);
        const GroupGridShape full = groupGridColumnsAndScale(c.count, 1);
        EXPECT_EQ(side.columns, c.sideColumns) << c.count;
        EXPECT_FLOAT_EQ(side.scale, c.sideScale) << c.count;
        EXPECT_EQ(full.columns, c.fullColumns) << c.count;
        EXPECT_FLOAT_EQ(full.scale, c.fullScale) << c.count;
    }
}

// The points checked put a full swing at 4000/36 ms: +5 at a quarter, back to 0 at a half, -5 at
// three quarters, which is stored as 355.
TEST(Wobble, SwingsFiveDegreesEachWayAndWrapsNegativeAnglesBelow360) {
    EXPECT_FLOAT_EQ(wobbleRotation(0.0), 0.0f);
    EXPECT_NEAR(wobbleRotation(1000.0 / 36.0), 5.0f, 1e-5f);
    // Three quarters of a swing: -5 degrees, stored as 355.
    EXPECT_NEAR(wobbleRotation(3000.0 / 36.0), 355.0f, 1e-4f);
    // Just past the half swing the angle is barely negative, so it must wrap to just under 360 and
    // never reach 360 itself.
    const float small = wobbleRotation(1000.0 / 18.0 + 0.01);
    EXPECT_GT(small, 359.9f);
    EXPECT_LT(small, 360.0f);
}

// Water covers 10..30 on both axes and fire 20..40, so both lie under (25,25) and (29.9,29.9).
TEST(GroupPanel, PointsOnAnEdgeMissAndOverlapsGiveTheEarliestEntry) {
    GroupPanel panel;
    EXPECT_EQ(panel.elementIndexAt(ofPoint(1, 1)), -1);
    addElement(panel, "water", ofRectangle(10, 10, 20, 20));
    addElement(panel, "fire", ofRectangle(20, 20, 20, 20));
    // Points on any edge (x or y equal to 10, 30 or 40) miss, so only interior points hit; where
    // both frames hold the point, index 0 wins.
    const struct {
        float x, y;
        int32_t index;
    } cases[] = {
        {10, 15, -1}, {15, 10, -1}, {30, 15, -1}, {15, 30, -1}, {11, 11, 0},
        {25, 25, 0},  {35, 35, 1},  {40, 25, -1}, {29.9f, 29.9f, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(panel.elementIndexAt(ofPoint(c.x, c.y)), c.index) << c.x << "," << c.y;
}

// "water" is listed twice; lookups by name give the first, at index 0.
TEST(GroupPanel, LookupsByNameAndIndexAndTheIndexMinusOne) {
    GroupPanel panel;
    addElement(panel, "water", ofRectangle());
    addElement(panel, "fire", ofRectangle());
    addElement(panel, "water", ofRectangle());
    EXPECT_EQ(panel.indexOfElement("water"), 0);
    EXPECT_EQ(panel.indexOfElement("fire"), 1);
    EXPECT_EQ(panel.indexOfElement("earth"), -1);
    EXPECT_EQ(panel.findElementImage("water"), panel.elements()[0].image.get());
    EXPECT_EQ(panel.findElementImage("earth"), nullptr);
    EXPECT_EQ(panel.elementNameAt(1), "fire");
    EXPECT_EQ(panel.elementImageAt(2), panel.elements()[2].image.get());
    // -1 cast to uint32_t is the largest index; it and 3, equal to the list's size, both give null
    // and an empty name instead of reading past the end.
    const auto minusOne = static_cast<uint32_t>(-1);
    EXPECT_EQ(panel.elementImageAt(minusOne), nullptr);
    EXPECT_EQ(panel.elementNameAt(minusOne), "");
    EXPECT_EQ(panel.elementImageAt(3), nullptr);
}

// The panel counts as closed while its group image has an empty group name, as here. Close then
// leaves and deletes each image in list order, one fully before the next, and does not give the
// panel a group name.
TEST(GroupPanel, CloseOnAClosedPanelOnlyEmptiesItsListLeavingEachImageBeforeDeletingIt) {
    std::vector<std::string> log;
    GroupPanel panel;
    panel.elements().push_back({"water", std::make_unique<LoggedElementImage>("water", &log)});
    panel.elements().push_back({"fire", std::make_unique<LoggedElementImage>("fire", &log)});
    ASSERT_FALSE(panel.isOpen());
    panel.close();
    EXPECT_TRUE(panel.elements().empty());
    EXPECT_EQ(log, (std::vector<std::string>{"leave water", "delete water", "leave fire", "delete fire"}));
    EXPECT_EQ(panel.groupImage().getGroupName(), "");
}

// The target's "stale" entry must be gone, and the clone a separate object with the source's name,
// frame, rotation and alpha; alpha is compared within 0.01 instead of exactly.
TEST(GroupPanel, CopiedElementsAreClonesWithTheSameNamesFramesAndRotation) {
    GroupPanel source;
    addElement(source, "water", ofRectangle(1, 2, 30, 40));
    source.elements()[0].image->getTransform().setRotation(12.0f);
    source.elements()[0].image->setAlpha(0.5f);
    GroupPanel target;
    addElement(target, "stale", ofRectangle());
    target.copyElementsFrom(source);
    ASSERT_EQ(target.elements().size(), 1u);
    const ElementImage& clone = *target.elements()[0].image;
    EXPECT_NE(&clone, source.elements()[0].image.get());
    EXPECT_EQ(target.elements()[0].name, "water");
    EXPECT_EQ(clone.getFrame().x, 1.0f);
    EXPECT_EQ(clone.getFrame().height, 40.0f);
    EXPECT_EQ(const_cast<ElementImage&>(clone).getTransform().getRotation(), 12.0f);
    EXPECT_NEAR(clone.getAlpha(), 0.5f, 0.01f);
}

// Selecting straightens the chosen image to 0, later updates swing it, and clearing straightens it
// again; other entries are never touched.
TEST(ElementSelection, SelectsStraightensAndWobblesOnlyAValidEntry) {
    GroupPanel panel;
    addElement(panel, "water", ofRectangle());
    addElement(panel, "fire", ofRectangle());
    ElementImage& fire = *panel.elements()[1].image;
    fire.getTransform().setRotation(30.0f);

    // With nothing selected, update must leave fire's 30 degrees as they are.
    ElementSelection selection;
    selection.update(1000.0 / 36.0);  // nothing selected
    EXPECT_EQ(fire.getTransform().getRotation(), 30.0f);

    selection.select(&panel, 1);
    EXPECT_EQ(selection.elementName(), "fire");
    EXPECT_EQ(fire.getTransform().getRotation(), 0.0f);
    selection.update(1000.0 / 36.0);
    EXPECT_NEAR(fire.getTransform().getRotation(), 5.0f, 1e-5f);

    selection.clear();
    EXPECT_EQ(fire.getTransform().getRotation(), 0.0f);
    EXPECT_EQ(selection.index(), -1);
    EXPECT_EQ(selection.panel(), nullptr);
    EXPECT_EQ(selection.elementName(), "fire");

    // -1, 2 (equal to the list's size) and 7 are all out of range: neither image may be rotated by
    // select or update.
    for (int32_t index : {-1, 2, 7}) {
        selection.select(&panel, index);
        selection.update(1000.0 / 36.0);
        EXPECT_EQ(panel.elements()[0].image->getTransform().getRotation(), 0.0f) << index;
        EXPECT_EQ(fire.getTransform().getRotation(), 0.0f) << index;
    }
    selection.select(nullptr, 0);
    EXPECT_EQ(selection.elementName(), "");
}

// The map is ordered by name, so "air" comes first; copying drops "old" and gives clones that keep
// name, group name, frame and halo.
TEST(GroupImageMap, CopyClonesInNameOrderAndCopyingAnEmptyMapEmptiesTheTarget) {
    GroupImageMap source;
    source["fire"] = std::make_unique<GroupImage>("fire", "");
    source["air"] = std::make_unique<GroupImage>("air", "");
    source["air"]->setFrame(ofRectangle(5, 6, 70, 80));
    source["air"]->setShowHalo(true);
    GroupImageMap target;
    target["old"] = std::make_unique<GroupImage>("old", "");

    copyGroupImageMap(target, source);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target.begin()->first, "air");
    GroupImage& air = *target["air"];
    EXPECT_NE(&air, source["air"].get());
    EXPECT_EQ(air.getName(), "air");
    EXPECT_EQ(air.getGroupName(), "air");
    EXPECT_EQ(air.getFrame().width, 70.0f);
    EXPECT_TRUE(air.getShowHalo());

    copyGroupImageMap(target, GroupImageMap());
    EXPECT_TRUE(target.empty());
}

// Every image of the area sits at its own x, so the translations the
// recording backend lists show the order in which they were drawn.
class GroupsDrawerOrder : public testing::Test {
protected:
    // Only x matters here: a zero-size frame still draws a translation to x.
    static std::unique_ptr<ElementImage> elementAt(const std::string& name, float x) {
        auto image = std::make_unique<ElementImage>(name);
        image->setFrame(ofRectangle(x, 0, 0, 0));
        return image;
    }
    // Clears earlier commands first, so each call sees only one draw.
    std::vector<float> drawnXs() {
        backend->clearCommands();
        drawer.draw();
        std::vector<float> xs;
        for (const GraphicsCommand& command : backend->commands())
            if (command.kind == GraphicsCommandKind::Translate) xs.push_back(command.values[0]);
        return xs;
    }

    ScopedRecordingBackend backend;
    LayoutGroups screen;
    GroupsDrawer drawer{&screen};
};

// The expected order: first panel's group image (1) and its elements (2, 3), second panel's group
// image (4) and element (5), the map in name order, alpha (6) before zeta (7), then the dragged
// copy (8) last.
TEST_F(GroupsDrawerOrder, DrawsFirstPanelSecondPanelGroupMapInNameOrderThenTheDraggedCopy) {
    GroupPanel& first = screen.firstPanel();
    first.groupImage().setGroupName("water_group");
    first.groupImage().setFrame(ofRectangle(1, 0, 0, 0));
    first.elements().push_back({"a", elementAt("a", 2)});
    first.elements().push_back({"b", elementAt("b", 3)});
    GroupPanel& second = screen.secondPanel();
    second.groupImage().setGroupName("fire_group");
    second.groupImage().setFrame(ofRectangle(4, 0, 0, 0));
    second.elements().push_back({"c", elementAt("c", 5)});
    screen.groupImages()["zeta"] = std::make_unique<GroupImage>("zeta", "");
    screen.groupImages()["zeta"]->setFrame(ofRectangle(7, 0, 0, 0));
    screen.groupImages()["alpha"] = std::make_unique<GroupImage>("alpha", "");
    screen.groupImages()["alpha"]->setFrame(ofRectangle(6, 0, 0, 0));

    EXPECT_EQ(drawnXs(), (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));

    // The drag copy is a separate image at x 8, so it adds one entry at the end rather than
    // replacing "a" at 2.
    screen.setDrag(&first, 0, elementAt("a", 8));
    EXPECT_EQ(drawnXs(), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    screen.setDrag(nullptr, -1, nullptr);

    // A closed panel draws nothing, even with entries left in its list.
    second.groupImage().setGroupName("");
    EXPECT_EQ(drawnXs(), (std::vector<float>{1, 2, 3, 6, 7}));
}

// The drawer goes under the widget named "game", not under the screen, at z 100, so it comes
// before "other" at z 200, and it copies the field's clip as a rect in game's coordinates.
TEST(GroupsDrawerPlacement, GoesUnderGameAtZ100OnceAndTakesTheFieldsClip) {
    Widget root("screen");
    auto* game = new Widget("game");
    game->setOwned(true);
    game->setFrame(ofRectangle(5, 5, 500, 500));
    root.addChild(game, 0);
    auto* other = new Widget("other");
    other->setOwned(true);
    game->addChild(other, 200);
    auto* field = new Widget("field");
    field->setOwned(true);
    field->setFrame(ofRectangle(10, 20, 300, 200));
    field->setClip(Widget::kClipRect, ofRectangle(2, 3, 100, 50));
    root.addChild(field, 0);

    LayoutGroups screen;
    GroupsDrawer* drawer = GroupsDrawer::place(&root, &screen);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->getParent(), game);
    EXPECT_EQ(drawer->getZ(), 100);
    EXPECT_EQ(game->getChildren().front(), drawer);
    EXPECT_EQ(drawer->getClipMode(), Widget::kClipRect);
    // The field's (2,3) lies at (12,23) on the screen, (7,18) inside "game".
    EXPECT_FLOAT_EQ(drawer->getClipRect().x, 7.0f);
    EXPECT_FLOAT_EQ(drawer->getClipRect().y, 18.0f);
    EXPECT_FLOAT_EQ(drawer->getClipRect().width, 100.0f);
    EXPECT_FLOAT_EQ(drawer->getClipRect().height, 50.0f);

    // A second place finds the drawer already there and returns it: game keeps exactly two
    // children.
    EXPECT_EQ(GroupsDrawer::place(&root, &screen), drawer);
    EXPECT_EQ(game->getChildren().size(), 2u);
}

// With no "game" the drawer goes under the screen itself, and a field clipped to its bounds gives
// the drawer the field's frame: x 10, width 300.
TEST(GroupsDrawerPlacement, WithoutGameGoesUnderTheScreenAndOwnBoundsSetItsFrame) {
    Widget root("screen");
    auto* field = new Widget("field");
    field->setOwned(true);
    field->setFrame(ofRectangle(10, 20, 300, 200));
    field->setClip(Widget::kClipBounds);
    root.addChild(field, 0);
    LayoutGroups screen;
    GroupsDrawer* drawer = GroupsDrawer::place(&root, &screen);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->getParent(), &root);
    EXPECT_EQ(drawer->getClipMode(), Widget::kClipBounds);
    EXPECT_FLOAT_EQ(drawer->getFrame().x, 10.0f);
    EXPECT_FLOAT_EQ(drawer->getFrame().width, 300.0f);
}

}  // namespace
