// The arrow popup over the fixture screens: direction names and templates,
// offsets read from targets, where an arrow stands beside a rectangle or on
// its target, what hides it, which container takes it, and how arrows are
// made once per id and go again with clear.

#include "menus/TutorialPopup.h"

#include <gtest/gtest.h>

#include "app/menus/TutorialWorld.h"
#include "ui/Label.h"

namespace {

TEST(TutorialPopupNames, DirectionNamesAndTemplates) {
    struct Case {
        const char* name;
        int code;
        const char* file;
    };
    const Case cases[] = {
        {"up", 4, "tutorial/tutorial_arrow_up.xml"},
        {"left", 5, "tutorial/tutorial_arrow_left.xml"},
        {"right", 6, "tutorial/tutorial_arrow_right.xml"},
        {"down", 7, "tutorial/tutorial_arrow_down.xml"},
        {"down_left", 901, "tutorial/tutorial_arrow_down_left.xml"},
        {"down_right", 902, "tutorial/tutorial_arrow_down_right.xml"},
        {"up_left", 69, "tutorial/tutorial_arrow_up_left.xml"},
        {"up_right", 70, "tutorial/tutorial_arrow_up_right.xml"},
        {"left_up", 164, "tutorial/tutorial_arrow_left_up.xml"},
        {"left_down", 167, "tutorial/tutorial_arrow_left_down.xml"},
        {"right_up", 388, "tutorial/tutorial_arrow_right_up.xml"},
        {"right_down", 391, "tutorial/tutorial_arrow_right_down.xml"},
    };
    TutorialPopup popup;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TutorialPopup::parseDirection(c.name), c.code);
        EXPECT_EQ(popup.templateForDirection(c.code), c.file);
    }
    for (const char* other : {"", "LEFT", "sideways", "up "}) EXPECT_EQ(TutorialPopup::parseDirection(other), 5) << other;
    // Codes outside the table, and past a short list, take the first template.
    EXPECT_EQ(popup.templateForDirection(3), "tutorial/tutorial_arrow_up.xml");
    popup.loadTemplates({"a.xml", "b.xml"});
    EXPECT_EQ(popup.templateForDirection(5), "b.xml");
    EXPECT_EQ(popup.templateForDirection(7), "a.xml");
    popup.loadTemplates({});
    EXPECT_EQ(popup.templateForDirection(7), "tutorial/tutorial_arrow_down.xml");
}

TEST(TutorialPopupNames, OffsetsReadFromTargets) {
    struct Case {
        const char* text;
        ofPoint point;
    };
    const Case cases[] = {
        {"1,2", {1, 2, 0}}, {"1 2 3", {1, 2, 3}}, {" -4 , 5.5", {-4, 5.5f, 0}},
        {"", {0, 0, 0}},    {"x", {0, 0, 0}},     {"7", {7, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(TutorialPopup::parseOffset(c.text), c.point) << c.text;
}

class TutorialPopupTest : public testing::Test {
protected:
    Widget& child(const char* name) { return *screen->findChild(name, true); }
    std::string textOf(TutorialArrow* arrow) {
        auto* label = dynamic_cast<Label*>(arrow->findChild("text", true));
        return label ? label->getText() : std::string("<no label>");
    }

    TutorialWorld world;
    Layout* screen = world.show("Plain");
    TutorialPopup popup;
};

TEST_F(TutorialPopupTest, ArrowsAreMadeOncePerIdHiddenAndUnattachedUntilClear) {
    TutorialArrow* first = popup.findArrow("a");
    EXPECT_EQ(popup.findArrow("a"), first);
    EXPECT_NE(popup.findArrow("b"), first);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(first->getParent(), nullptr);

    WidgetHandle<TutorialArrow> handle(first);
    popup.clear();
    EXPECT_FALSE(handle) << "an arrow never attached is deleted at once";
    EXPECT_TRUE(popup.arrows().empty());
    EXPECT_NE(popup.findArrow("a"), nullptr);
}

// left_up places like left: half the width over 2.2 to the right of the
// centre, plus the offset once, also while it sways.
TEST_F(TutorialPopupTest, BesideARectangleTheArrowRestsAtCentrePlusDisplacementPlusOffset) {
    popup.showArrowWithOptions("arrow", "TEXT_KEY", TutorialPopup::kLeftUp, ofRectangle(10, 20, 100, 40),
                               ofPoint(30, 50, 0), nullptr);
    TutorialArrow* arrow = popup.findArrow("arrow");
    const ofPoint rest(60 + 100 / 2.2f + 30, 40 + 50, 0);
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_left_up.xml");
    EXPECT_EQ(arrow->getParent(), screen);
    EXPECT_EQ(arrow->getZ(), 2000);
    EXPECT_TRUE(arrow->isVisible());
    EXPECT_NEAR(arrow->getPosition().x, rest.x, 1e-3);
    EXPECT_NEAR(arrow->getPosition().y, rest.y, 1e-3);
    EXPECT_EQ(textOf(arrow), "TEXT_KEY");
    EXPECT_EQ(arrow->speed(), ofPoint(1, 0.5f, 0));
    EXPECT_FLOAT_EQ(arrow->amp(), 4.0f);
    for (int frame = 0; frame < 60; ++frame) {
        TutorialWorld::step(*screen, 16.0);
        EXPECT_LE(std::abs(arrow->getPosition().x - rest.x), 4.0f + 1e-3f);
        EXPECT_LE(std::abs(arrow->getPosition().y - rest.y), 4.0f + 1e-3f);
    }
}

// The fixture's text is 200 x 30 at the arrow, which sways 4 each way. An
// arrow pointing up from below a target at the design area's right or
// bottom edge keeps pointing there; its text slides in until, swaying, it
// just reaches the edge. Placed elsewhere, the text is back beside it.
TEST_F(TutorialPopupTest, TheNoteOfAnArrowAtTheEdgeSlidesIntoTheDesignArea) {
    struct Case {
        const char* name;
        ofRectangle target;
        ofPoint tip;   // where the arrow rests, in design units
        ofPoint text;  // where its text rests
    };
    // Up: the tip 22 / 2.2 below the target's middle.
    const Case cases[] = {
        {"inside", {490, 289, 20, 22}, {500, 310, 0}, {500, 310, 0}},
        {"at the right edge", {990, 289, 20, 22}, {1000, 310, 0}, {820, 310, 0}},
        {"at the bottom edge", {490, 739, 20, 22}, {500, 760, 0}, {500, 734, 0}},
        {"inside again", {490, 289, 20, 22}, {500, 310, 0}, {500, 310, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        popup.showArrowWithOptions("arrow", "K", TutorialPopup::kUp, c.target, ofPoint(), nullptr);
        TutorialArrow* arrow = popup.findArrow("arrow");
        Widget* text = arrow->findChild("text", true);
        EXPECT_NEAR(arrow->anchor().x, c.tip.x, 1e-3);
        EXPECT_NEAR(arrow->anchor().y, c.tip.y, 1e-3);
        const ofPoint at = arrow->anchor() + text->getParent()->getPosition() + text->getPosition();
        EXPECT_NEAR(at.x, c.text.x, 1e-3);
        EXPECT_NEAR(at.y, c.text.y, 1e-3);
    }

    // Riding on a target in the bottom right corner: the same, in the
    // target's units.
    Widget& box = child("box");  // 100 x 40
    box.setPosition(980, 740);
    popup.refreshArrow("ride", "K", TutorialPopup::kUp, &box, ofPoint());
    TutorialArrow* ride = popup.findArrow("ride");
    const ofRectangle text = TutorialPopup::screenRect(ride->findChild("text", true));
    const ofPoint sway = ride->getPosition() - ride->anchor();
    EXPECT_NEAR(text.x - sway.x + 200 + 4, 1024, 1e-3);
    EXPECT_NEAR(text.y - sway.y + 30 + 4, 768, 1e-3);
    EXPECT_NEAR(ride->anchor().x, 50, 1e-3) << "the arrow itself stays on the target";
}

TEST_F(TutorialPopupTest, WhatHidesAnArrow) {
    Widget& box = child("box");
    popup.showArrow("arrow", "K", TutorialPopup::kUp, &box, ofPoint());
    TutorialArrow* arrow = popup.findArrow("arrow");
    ASSERT_TRUE(arrow->isVisible());
    const ofPoint shownAt = arrow->getPosition();

    // "tut_no_show" hides without moving, whatever the rectangle.
    box.set("tut_no_show", "");
    popup.showArrowWithOptions("arrow", "K", TutorialPopup::kUp, ofRectangle(500, 500, 10, 10), ofPoint(), &box);
    EXPECT_FALSE(arrow->isVisible());
    EXPECT_EQ(arrow->getPosition(), shownAt);

    // An all-zero rectangle hides; one zero value alone does not.
    popup.showArrowWithOptions("zero", "K", TutorialPopup::kUp, ofRectangle(0, 0, 0, 0), ofPoint(), nullptr);
    EXPECT_FALSE(popup.findArrow("zero")->isVisible());
    popup.showArrowWithOptions("zero", "K", TutorialPopup::kUp, ofRectangle(0, 0, 0, 5), ofPoint(), nullptr);
    EXPECT_TRUE(popup.findArrow("zero")->isVisible());

    // No target: hidden, made first when needed.
    popup.showArrow("fresh", "K", TutorialPopup::kUp, nullptr, ofPoint());
    ASSERT_EQ(popup.arrows().size(), 3u);
    EXPECT_FALSE(popup.findArrow("fresh")->isVisible());
    popup.showArrow("zero", "K", TutorialPopup::kUp, nullptr, ofPoint());
    EXPECT_FALSE(popup.findArrow("zero")->isVisible());
}

TEST_F(TutorialPopupTest, TargetPropertiesChooseTheFileTheOffsetAndTheDirection) {
    Widget& inner = child("inner");  // (50, 60, 80, 20) inside a holder at (200, 100)
    inner.set("tutorial_file", "tutorial/custom.xml");
    inner.set("tut_offset", "1,2");
    inner.set("tutorial_direction", "up");
    popup.showArrowAtTarget("arrow", "K", &inner, ofPoint(10, 20, 0));
    TutorialArrow* arrow = popup.findArrow("arrow");
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/custom.xml");
    EXPECT_EQ(arrow->speed(), ofPoint(2, 0, 0));
    EXPECT_FLOAT_EQ(arrow->amp(), 5.0f);
    EXPECT_EQ(arrow->offset, ofPoint(11, 22, 0));
    // Up: below the centre by the height over 2.2.
    EXPECT_NEAR(arrow->getPosition().x, 290 + 11, 1e-3);
    EXPECT_NEAR(arrow->getPosition().y, 170 + 20 / 2.2f + 22, 1e-3);

    inner.set("tut_offset", "1 2 3");
    popup.showArrowAtTarget("arrow", "K", &inner, ofPoint());
    EXPECT_EQ(arrow->offset, ofPoint(1, 2, 3));
}

TEST_F(TutorialPopupTest, AnArrowTurnedAnotherWayHoldsTheNewTemplateAlone) {
    Widget& box = child("box");
    popup.showArrow("arrow", "FIRST", TutorialPopup::kLeft, &box, ofPoint());
    popup.showArrow("arrow", "SECOND", TutorialPopup::kUp, &box, ofPoint());
    TutorialArrow* arrow = popup.findArrow("arrow");
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_up.xml");
    ASSERT_EQ(arrow->getChildren().size(), 1u) << "the left template's pieces stay beside the up template's";
    EXPECT_EQ(textOf(arrow), "SECOND");
    // The same way again reads nothing anew.
    popup.showArrow("arrow", "THIRD", TutorialPopup::kUp, &box, ofPoint());
    EXPECT_EQ(arrow->getChildren().size(), 1u);
    EXPECT_EQ(textOf(arrow), "THIRD");
}

TEST_F(TutorialPopupTest, OnTheTargetTheArrowRidesAlong) {
    Widget& inner = child("inner");
    popup.refreshArrow("ride", "K", TutorialPopup::kLeft, &inner, ofPoint(5, 0, 0));
    TutorialArrow* arrow = popup.findArrow("ride");
    EXPECT_EQ(arrow->getParent(), &inner);
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_left.xml");
    // In the target's own units: half its size, the displacement, the extra.
    EXPECT_NEAR(arrow->anchor().x, 40 + 80 / 2.2f + 5, 1e-3);
    EXPECT_NEAR(arrow->anchor().y, 10, 1e-3);

    // "tutorial_direction" moves it, the file stays the caller's.
    inner.set("tutorial_direction", "down");
    popup.refreshArrow("ride", "K", TutorialPopup::kLeft, &inner, ofPoint());
    EXPECT_EQ(arrow->getXmlFile(), "tutorial/tutorial_arrow_left.xml");
    EXPECT_NEAR(arrow->anchor().x, 40, 1e-3);
    EXPECT_NEAR(arrow->anchor().y, 10 - 20 / 2.2f, 1e-3);

    WidgetHandle<TutorialArrow> handle(arrow);
    popup.clear();
    EXPECT_TRUE(handle) << "an attached arrow is left to its parent";
    TutorialWorld::step(*screen, 1.0);
    EXPECT_FALSE(handle);
}

TEST_F(TutorialPopupTest, InPortraitTheAnimatedAreaHoldsTheArrowsAboveTheScreen) {
    Layout* animated = world.show("Animated");
    ASSERT_NE(animated, nullptr);
    Widget* area = animated->findChild("animated_area", true);
    popup.showArrowWithOptions("arrow", "K", TutorialPopup::kUp, ofRectangle(10, 10, 10, 10), ofPoint(), nullptr);
    EXPECT_EQ(popup.findArrow("arrow")->getParent(), area);
    EXPECT_EQ(area->getZ(), 999);
    EXPECT_EQ(animated->getChildren().back(), area);
}

TEST(TutorialPopupNoScreen, WithoutAScreenNothingShows) {
    TutorialWorld world;
    ASSERT_EQ(world.world.app->currentLayout(), nullptr);
    TutorialPopup popup;
    popup.showArrowWithOptions("arrow", "K", TutorialPopup::kUp, ofRectangle(10, 10, 10, 10), ofPoint(), nullptr);
    EXPECT_FALSE(popup.findArrow("arrow")->isVisible());
    EXPECT_EQ(popup.findArrow("arrow")->getParent(), nullptr);
}

} // namespace
