// The arrow alone: its attributes, its sway (one accumulated clock, the
// offset added once) and a steady frame that allocates nothing.

#include "menus/TutorialArrow.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../bench/AllocationCounter.h"
#include "app/menus/TutorialWorld.h"
#include "ui/Label.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

namespace {

class TutorialArrowTest : public testing::Test {
protected:
    TutorialArrow& load(const char* file) {
        arrow.setXmlFile(file);
        arrow.loadPendingXml();
        return arrow;
    }

    TutorialWorld world;
    TutorialArrow arrow{"arrow"};
};

TEST_F(TutorialArrowTest, AttributesAndDefaults) {
    EXPECT_EQ(arrow.speed(), ofPoint(1, 0, 0));
    EXPECT_FLOAT_EQ(arrow.amp(), 3.0f);
    load("tutorial/tutorial_arrow_up.xml");
    EXPECT_EQ(arrow.speed(), ofPoint(1, 0.5f, 0));
    EXPECT_FLOAT_EQ(arrow.amp(), 4.0f);
}

// "speed" "2": sideways only, one full period a second; the offset counts
// once.
TEST_F(TutorialArrowTest, ASpeedOfTwoSwaysSidewaysWithAPeriodOfOneSecond) {
    load("tutorial/custom.xml");
    ASSERT_EQ(arrow.speed(), ofPoint(2, 0, 0));
    arrow.enter();
    arrow.offset = ofPoint(100, 200, 0);
    arrow.setPositionPoint(ofPoint(10, 20, 0));
    EXPECT_EQ(arrow.getPosition(), ofPoint(110, 220, 0));

    float lowest = 1e9f, highest = -1e9f;
    std::vector<float> firstSecond;
    for (int frame = 0; frame < 200; ++frame) {
        TutorialWorld::step(arrow, 10.0);
        const ofPoint p = arrow.getPosition();
        EXPECT_FLOAT_EQ(p.y, 220.0f);
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
        if (frame < 100)
            firstSecond.push_back(p.x);
        else
            EXPECT_NEAR(p.x, firstSecond[frame - 100], 1e-2) << "frame " << frame;
    }
    EXPECT_NEAR(lowest, 110 - 5, 0.1);
    EXPECT_NEAR(highest, 110 + 5, 0.1);
}

// The fixture's text is 200 wide at the arrow's x (its "body" at 0); the
// arrow rests at 100.
TEST_F(TutorialArrowTest, TheTextSlidesAsLittleAsItCanIntoItsBand) {
    struct Case {
        const char* name;
        float left, right;
        float textX;
        uint32_t horizontal;  // the alignment's low digit
    };
    const Case cases[] = {
        {"already inside", 50, 400, 100, 0x0},
        {"slid right, leaning left", 150, 500, 150, 0x1},
        {"slid left, leaning right", 0, 250, 50, 0x3},
        {"a band too narrow leaves it", 120, 250, 100, 0x0},
    };
    load("tutorial/tutorial_arrow_down.xml");
    auto* label = dynamic_cast<Label*>(arrow.findChild("text", true));
    ASSERT_NE(label, nullptr);
    const uint32_t templateAlign = label->getAlign();
    arrow.setPositionPoint(ofPoint(100, 300, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrow.keepTextWithin(c.left, c.right);
        EXPECT_FLOAT_EQ(arrow.getPosition().x + label->getParent()->getPosition().x + label->getPosition().x, c.textX);
        const uint32_t expected = c.horizontal ? (templateAlign & ~0xFu) | c.horizontal : templateAlign;
        EXPECT_EQ(label->getAlign(), expected);
    }
}

// A note of a band and a text beside the arrow's picture; the arrow rests
// at (100, 700) and sways 6 up and down, so the note reaches from 92, 684 to
// 348, 796 before it slides.
TEST_F(TutorialArrowTest, TheNoteSlidesAsLittleAsItCanIntoTheAreaWhileTheArrowStays) {
    TiXmlDocument document;
    ASSERT_TRUE(xmlParseText(&document, R"(<TutorialArrow speed="0 1.5 0" amp="6">
        <Image name="arrow" x="-32" y="-64" width="64" height="64"/>
        <Widget name="band" x="-8" y="-10" width="256" height="100"/>
        <Text name="text" width="240" height="88" align="W"/>
      </TutorialArrow>)"));
    arrow.loadFromXml("test.xml", document.RootElement());
    arrow.setPositionPoint(ofPoint(100, 700, 0));
    Widget* picture = arrow.findChild("arrow", false);
    Widget* band = arrow.findChild("band", false);
    auto* text = dynamic_cast<Label*>(arrow.findChild("text", false));
    ASSERT_TRUE(picture && band && text);
    struct Case {
        const char* name;
        ofRectangle area;
        ofPoint slide;  // of the text and the band
    };
    // In order: each place starts from the template's, not from the last.
    const Case cases[] = {
        {"past the bottom", {0, 0, 1024, 768}, {0, -28, 0}},
        {"inside", {0, 0, 1024, 900}, {0, 0, 0}},
        {"past the left", {200, 0, 1024, 900}, {108, 0, 0}},
        {"past the top and the right", {0, 690, 300, 200}, {-48, 6, 0}},
        {"narrower than the note: only the other way", {0, 0, 200, 768}, {0, -28, 0}},
        {"smaller than the note both ways", {150, 700, 100, 50}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        arrow.keepNoteInside(c.area);
        EXPECT_EQ(text->getPosition(), c.slide);
        EXPECT_EQ(band->getPosition(), ofPoint(-8, -10, 0) + c.slide);
        EXPECT_EQ(picture->getPosition(), ofPoint(-32, -64, 0));
        EXPECT_EQ(arrow.anchor(), ofPoint(100, 700, 0));
    }
    // A slide into a band leans the words; the next place starts upright.
    const uint32_t upright = text->getAlign();
    arrow.keepTextWithin(0, 300);
    ASSERT_NE(text->getAlign(), upright);
    arrow.keepNoteInside(ofRectangle(0, 0, 1024, 900));
    EXPECT_EQ(text->getAlign(), upright);
    EXPECT_EQ(text->getPosition(), ofPoint(0, 0, 0));
}

TEST_F(TutorialArrowTest, EnteringDrawsARandomPhase) {
    srand15(1);
    arrow.enter();
    const double first = arrow.clock();
    arrow.enter();
    EXPECT_NE(arrow.clock(), first);
    EXPECT_GE(arrow.clock(), 0.0);
    EXPECT_LT(arrow.clock(), 3141.6);
}

TEST_F(TutorialArrowTest, ASteadyFrameAllocatesNothing) {
    load("tutorial/tutorial_arrow_left.xml");
    arrow.enter();
    arrow.setPositionPoint(ofPoint(50, 50, 0));
    TutorialWorld::step(arrow, 16.0);
    const long before = t_allocations;
    for (int frame = 0; frame < 100; ++frame) TutorialWorld::step(arrow, 16.0);
    // This thread's alone: the application's worker threads may allocate meanwhile.
    EXPECT_EQ(t_allocations - before, 0);
}

} // namespace
