// The slot machine's lever: which touches start a pull, what a pull shows,
// when it spins, and how it comes back.

#include "modes/slot/LeverWidget.h"

#include <gtest/gtest.h>

#include <string>

#include "app/modes/slot/SlotWorld.h"

namespace {

class LeverWidgetTest : public testing::Test {
protected:
    void load(const char* layout) {
        screen.loadFromFile(layout);
        ASSERT_TRUE(screen.isXmlLoaded());
        lever = dynamic_cast<LeverWidget*>(screen.findChild("lever", true));
        ASSERT_NE(lever, nullptr);
        screen.enter();
    }
    // The frame shown; "" for none or several.
    std::string shown() const {
        // Visible frame names are joined with "+", so two visible frames would read "up+middle".
        std::string name;
        for (Widget* frame : lever->getFrames())
            if (frame->isVisible()) name += name.empty() ? frame->getName() : "+" + frame->getName();
        return name;
    }
    void frame(double ms) {
        double elapsed = ms;
        screen.update(elapsed);
    }
    // spins() counts every spin event since the fixture was built, so it grows through a test's
    // cases.
    size_t spins() const { return world.entries("event e_sm_spin").size(); }
    // In the knob layout the only frame is the knob itself.
    Widget* knob() const { return lever->getFrames().front(); }

    SlotWorld world;
    JournalListener spin{world.journal, {e_sm_spin}};
    Widget screen;
    LeverWidget* lever = nullptr;
};

}  // namespace

// The lever stands at (100, 100), 60 wide and 300 tall: its parts are
// 100 units each.
TEST_F(LeverWidgetTest, PulledBelowTheBottomItShowsDownSpinsOnceAndIsBackUp100msLater) {
    load("lever.xml");
    EXPECT_EQ(shown(), "up");
    // y = 150 lies in the top part (100 to 200), so the touch is taken. 260 is in the middle part,
    // and 480 is past the bottom at 400, which shows "down".
    ASSERT_TRUE(screen.touchDown(ofPoint(130, 150)));
    screen.touchMoved(ofPoint(130, 260));
    EXPECT_EQ(shown(), "middle");
    frame(200);
    EXPECT_EQ(shown(), "middle") << "no spring while held";
    screen.touchMoved(ofPoint(130, 480));
    EXPECT_EQ(shown(), "down");
    screen.touchUp(ofPoint(130, 480));
    EXPECT_EQ(shown(), "down");
    EXPECT_EQ(spins(), 1u);
    EXPECT_EQ(spin.senders.front(), lever);
    // After release the lever springs back one part per 50 ms: down, then middle, then up.
    frame(50);
    EXPECT_EQ(shown(), "middle");
    frame(50);
    EXPECT_EQ(shown(), "up");
    frame(500);
    EXPECT_EQ(shown(), "up");
    EXPECT_EQ(spins(), 1u);
}

TEST_F(LeverWidgetTest, OnlyTheTopPartTakesATouch) {
    load("lever.xml");
    struct Case {
        ofPoint point;
        bool taken;
    };
    // Only points strictly inside the top part count. x = 100 is on the left edge, and 170 lies
    // past the right edge at 160.
    const Case cases[] = {
        {{130, 101}, true}, {{130, 199}, true}, {{130, 201}, false}, {{130, 350}, false},
        {{100, 150}, false},  // on the edge: not inside
        {{170, 150}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screen.touchDown(c.point), c.taken) << c.point.x << "," << c.point.y;
        screen.touchUp(c.point);
    }
    EXPECT_EQ(spins(), 0u);
}

TEST_F(LeverWidgetTest, LetGoAboveTheBottomItSpringsBackWithoutSpinning) {
    load("lever.xml");
    ASSERT_TRUE(screen.touchDown(ofPoint(130, 150)));
    screen.touchMoved(ofPoint(130, 260));
    // Let go in the middle part: the lever springs back up, and no spin is sent.
    screen.touchUp(ofPoint(130, 260));
    EXPECT_EQ(shown(), "middle");
    frame(50);
    EXPECT_EQ(shown(), "up");
    EXPECT_EQ(spins(), 0u);
}

TEST_F(LeverWidgetTest, AKnobLetGoFourUnitsAboveTheBottomSpinsAndFiveDoesNot) {
    load("lever_knob.xml");
    ASSERT_TRUE(lever->isMovable());
    ASSERT_EQ(lever->getFrames().size(), 1u);
    struct Case {
        float aboveBottom;
        size_t spins;
    };
    // Spin counts add up over the cases: 4 above the bottom spins (1), 5 adds none (still 1), and
    // 0 spins again (2).
    const Case cases[] = {{4.0f, 1u}, {5.0f, 1u}, {0.0f, 2u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aboveBottom);
        // The knob is 40 wide: it sits 20 above the finger.
        ASSERT_TRUE(screen.touchDown(ofPoint(130, 110)));
        // For 4 above the bottom the finger goes to y = 416, which puts the knob's top at 296
        // within the lever.
        screen.touchMoved(ofPoint(130, 100 + 300 - c.aboveBottom + 20));
        EXPECT_FLOAT_EQ(knob()->getPosition().y, 300 - c.aboveBottom);
        screen.touchUp(ofPoint(130, 100 + 300 - c.aboveBottom + 20));
        EXPECT_EQ(spins(), c.spins);
        EXPECT_FLOAT_EQ(knob()->getPosition().y, 0.0f) << "back at the top either way";
        // The 40-wide knob is centred in the 60-wide lever, hence x = 10.
        EXPECT_FLOAT_EQ(knob()->getPosition().x, 10.0f);
    }
    screen.touchDown(ofPoint(130, 110));
    // The knob is held at the bottom, 300, and a release there spins.
    screen.touchMoved(ofPoint(130, 900));
    EXPECT_FLOAT_EQ(knob()->getPosition().y, 300.0f) << "no further than the bottom";
    screen.touchUp(ofPoint(130, 900));
    EXPECT_EQ(spins(), 3u);
}

TEST_F(LeverWidgetTest, AKnobTakesATouchOnlyOnItself) {
    load("lever_knob.xml");
    // The knob spans x 110 to 150 on screen, so 105 misses it while 115 hits it.
    EXPECT_FALSE(screen.touchDown(ofPoint(105, 120))) << "beside the knob, in the top part";
    EXPECT_TRUE(screen.touchDown(ofPoint(115, 120)));
}
