// The aspect lock applied when the user resizes the window, and the frame
// rate smoothing: pure arithmetic, no window needed.

#include "kit/ofAppGlutWindow.h"
#include "kit/ofWindowSizing.h"

#include <gtest/gtest.h>

// Every case applies one rule at 4:3: for a side edge the dragged dimension sets the other one,
// and 640 wide is the floor. For example, a right drag to 600x550 is raised to 640 wide and 480
// high, so right = 100+640 = 740 and bottom = 50+480 = 530.
TEST(ofWindowSizing, KeepsTheAspectAndTheMinimumWidth) {
    struct Case {
        const char* what;
        ofSizingRect proposed;
        ofSizingEdge edge;
        ofSizingRect expected;
    };
    const float fourThree = 4.0f / 3.0f;
    // In these corner cases the height sets the width, and the edge opposite the dragged corner
    // stays put. So 900x600 dragged at top-left becomes 800x600 with right kept at 1200 and left
    // moved to 400. At bottom-right, 900x400 gives 533 wide, which is under the floor, so it
    // becomes 640x480.
    const Case cases[] = {
        {"right border to 600 wide snaps to 640x480", {100, 50, 700, 600}, OF_SIZING_RIGHT, {100, 50, 740, 530}},
        {"bottom edge to 600 high gives 800 wide", {100, 50, 1124, 650}, OF_SIZING_BOTTOM, {100, 50, 900, 650}},
        {"top edge follows the height", {100, 50, 1124, 650}, OF_SIZING_TOP, {100, 50, 900, 650}},
        {"left border follows the width", {0, 0, 1000, 500}, OF_SIZING_LEFT, {0, 0, 1000, 750}},
        {"top-left corner keeps the right edge", {300, 0, 1200, 600}, OF_SIZING_TOP_LEFT, {400, 0, 1200, 600}},
        {"bottom-left corner keeps the right edge", {300, 0, 1200, 600}, OF_SIZING_BOTTOM_LEFT, {400, 0, 1200, 600}},
        {"top-right corner keeps the left edge", {300, 0, 1200, 600}, OF_SIZING_TOP_RIGHT, {300, 0, 1100, 600}},
        {"too low for 640 wide", {0, 0, 900, 400}, OF_SIZING_BOTTOM_RIGHT, {0, 0, 640, 480}},
        {"exactly the minimum stays", {0, 0, 640, 480}, OF_SIZING_RIGHT, {0, 0, 640, 480}},
    };
    for (const Case& c : cases) {
        ofSizingRect got = ofLockAspect(c.proposed, c.edge, fourThree);
        EXPECT_EQ(got, c.expected) << c.what << ": got " << got.left << "," << got.top << " " << got.right << ","
                                   << got.bottom;
    }
    // A 1366x768 window keeps its own wide shape.
    ofSizingRect wide = ofLockAspect({0, 0, 1000, 900}, OF_SIZING_RIGHT, 1366.0f / 768.0f);
    // 1000 wide at 1366/768 (about 1.779) gives about 562.2 high, which lands on 562.
    EXPECT_EQ(wide.height(), 562);
}

// Only the width changing means the right edge, only the height means the bottom edge, and both
// mean the bottom-right corner.
TEST(ofWindowSizing, GuessesTheDraggedEdgeFromTheChange) {
    EXPECT_EQ(ofGuessSizingEdge(800, 600, 900, 600), OF_SIZING_RIGHT);
    EXPECT_EQ(ofGuessSizingEdge(800, 600, 800, 500), OF_SIZING_BOTTOM);
    EXPECT_EQ(ofGuessSizingEdge(800, 600, 900, 700), OF_SIZING_BOTTOM_RIGHT);
}

// The result is 0.9 of the previous rate plus 0.1 of 1/dt. An interval of zero, or one so short
// that 1/dt would be 200000, leaves the rate as it was.
TEST(ofAppGlutWindowTiming, FrameRateKeepsNineTenthsOfThePreviousValue) {
    EXPECT_FLOAT_EQ(ofAppGlutWindow::smoothFrameRate(60.0f, 0.05), 56.0f);   // 0.9*60 + 0.1*20
    EXPECT_FLOAT_EQ(ofAppGlutWindow::smoothFrameRate(60.0f, 0.01), 64.0f);   // 0.9*60 + 0.1*100
    EXPECT_FLOAT_EQ(ofAppGlutWindow::smoothFrameRate(60.0f, 0.000005), 60.0f);  // too short to count
    EXPECT_FLOAT_EQ(ofAppGlutWindow::smoothFrameRate(60.0f, 0.0), 60.0f);
    float rate = 60.0f;
    // At a steady 30 fps the gap to 30 shrinks by 0.9 each frame, so after 200 frames it is 30 ×
    // 0.9^200, far below 0.01.
    for (int i = 0; i < 200; ++i) rate = ofAppGlutWindow::smoothFrameRate(rate, 1.0 / 30.0);
    EXPECT_NEAR(rate, 30.0f, 0.01f);
}
