/*
 * Tests that applyFlip mirrors a texture rectangle along each flipped axis and leaves it unchanged
 * with a null flip, and that setting one axis leaves the other unflipped.
 */
#include "ui/Flip.h"

#include <gtest/gtest.h>

TEST(Flip, MirroredAxesStartAtTheirFarEdgeAndRunBackwards) {
    struct Case {
        bool x, y;
        ofRectangle expected;
    } cases[] = {
        {false, false, {10, 20, 30, 40}},
        {true, false, {40, 20, -30, 40}},
        {false, true, {10, 60, 30, -40}},
        {true, true, {40, 60, -30, -40}},
    };
    // Flipping x moves the origin to 10 + 30 = 40 and makes the width -30; flipping y moves it to
    // 20 + 40 = 60 and makes the height -40.
    const ofRectangle texture(10, 20, 30, 40);
    for (const auto& c : cases) {
        Flip flip;
        flip.setFlip(c.x, c.y);
        EXPECT_EQ(applyFlip(texture, &flip), c.expected) << c.x << c.y;
    }
    EXPECT_EQ(applyFlip(texture, nullptr), texture);
    Flip one;
    one.setFlipY(true);
    EXPECT_FALSE(one.isFlippedX());
    EXPECT_TRUE(one.isFlippedY());
}
