/*
 * Checks curve easing through curvePercent, both against a reference table and for stepped and
 * linear curves. Also checks that Animation::apply poses bones, slot colour and attachment, and
 * draw order at chosen times of the three-second animation in kAnimated. Expected values combine
 * the setup pose with the key values at the given time.
 */
#include "skeleton/Animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "skeleton/SkeletonTestSupport.h"

namespace {

// The reference is written by tools/make_bezier_table.py, which solves the
// cubic's x(s) = x by bisection in double precision.
TEST(Curve, BezierProgressMatchesTheExactCubic) {
    std::ifstream table(PK_TESTS_DIR "/skeleton/fixtures/bezier_table.csv");
    ASSERT_TRUE(table);
    std::string line;
    // Each row after the header holds cx1, cy1, cx2, cy2, the time fraction and the expected
    // progress; the comma reads swallow the separators.
    std::getline(table, line);  // header
    int rows = 0;
    while (std::getline(table, line)) {
        std::istringstream cells(line);
        float v[6];
        char comma;
        cells >> v[0] >> comma >> v[1] >> comma >> v[2] >> comma >> v[3] >> comma >> v[4] >> comma >> v[5];
        ASSERT_TRUE(cells) << line;
        Curve curve;
        curve.kind = Curve::Bezier;
        curve.cx1 = v[0];
        curve.cy1 = v[1];
        curve.cx2 = v[2];
        curve.cy2 = v[3];
        EXPECT_NEAR(curvePercent(curve, v[4]), v[5], 1e-3) << line;
        ++rows;
    }
    // Keeps an empty or cut table from passing with no rows checked.
    EXPECT_GT(rows, 100);
}

TEST(Curve, SteppedHoldsAndLinearFollowsTime) {
    Curve stepped;
    stepped.kind = Curve::Stepped;
    for (float x : {0.0f, 0.5f, 0.999f}) {
        EXPECT_EQ(curvePercent(stepped, x), 0.0f) << x;
        // A default-constructed Curve acts as linear, returning the time fraction itself.
        EXPECT_FLOAT_EQ(curvePercent(Curve(), x), x) << x;
    }
    // Outside the span the ends hold.
    EXPECT_FLOAT_EQ(curvePercent(Curve(), -1), 0);
    EXPECT_FLOAT_EQ(curvePercent(Curve(), 2), 1);
}

// Keys at 1 and 3 seconds, and one more draw order at 2.
const std::string kAnimated = R"({
 "bones": [{"name": "root", "x": 100, "y": 50, "rotation": 10, "scaleX": 2, "scaleY": 3}],
 "slots": [{"name": "a", "bone": "root", "attachment": "one"}, {"name": "b", "bone": "root"},
           {"name": "c", "bone": "root"}],
 "skins": {"default": {"a": {"one": {"path": "square"}, "two": {"path": "square"}}}},
 "animations": {"move": {
   "bones": {"root": {
     "rotate": [{"time": 1, "angle": 350}, {"time": 3, "angle": 10}],
     "translate": [{"time": 1, "x": 0, "y": 0, "curve": "stepped"}, {"time": 3, "x": 10, "y": -4}],
     "scale": [{"time": 1, "x": 1, "y": 1}, {"time": 3, "x": 3, "y": 0.5}]}},
   "slots": {"a": {
     "color": [{"time": 1, "color": "ff000000"}, {"time": 3, "color": "00ff00ff"}],
     "attachment": [{"time": 1, "name": "two"}, {"time": 3, "name": null}]}},
   "drawOrder": [{"time": 1, "offsets": [{"slot": "a", "offset": 2}]},
                 {"time": 2, "offsets": [{"slot": "b", "offset": -1}]},
                 {"time": 3}]
 }}})";

TEST(Animation, TimelinesPoseBonesSlotsAndDrawOrder) {
    SkeletonHookScope scope;
    LoadedSkeleton loaded = loadSkeleton(kAnimated);
    ASSERT_TRUE(loaded.data);
    const Animation& move = *loaded.data->findAnimation("move");
    EXPECT_FLOAT_EQ(move.getDuration(), 3);
    Skeleton skeleton(*loaded.data);
    const Bone& root = skeleton.getBones()[0];
    const Slot& a = skeleton.getSlots()[0];
    const Attachment* one = loaded.data->getAttachment(0, "one");
    const Attachment* two = loaded.data->getAttachment(0, "two");
    auto order = [&] {
        std::string names;
        for (const Slot* slot : skeleton.getDrawOrder()) names += slot->getData().name;
        return names;
    };

    // Before the first key the first key's values hold; the slot and the
    // order stay as they are.
    move.apply(skeleton, 0.5f);
    // At 0.5, before the key at 1, rotation is setup 10 plus the first key's 350, translation adds
    // 0, and scale is setup 2 times 1.
    EXPECT_FLOAT_EQ(root.rotation, 10 + 350);
    EXPECT_FLOAT_EQ(root.x, 100);
    EXPECT_FLOAT_EQ(root.scaleX, 2);
    EXPECT_EQ(a.getAttachment(), one);
    EXPECT_EQ(order(), "abc");

    // Halfway: 350 to 10 turns the short way through 0; the stepped
    // translation holds; scale multiplies the setup scale.
    move.apply(skeleton, 2);
    // At 2 the rotation is halfway from 350 to 10 the short way, which is 360, plus setup 10;
    // remainder compares the result modulo 360.
    EXPECT_NEAR(std::remainder(root.rotation - 10, 360.0f), 0, 1e-4);
    EXPECT_FLOAT_EQ(root.x, 100);
    EXPECT_FLOAT_EQ(root.y, 50);
    // The scale keys, 1 to 3 and 1 to 0.5, are at 2 and 0.75 halfway, multiplied by setup scales 2
    // and 3.
    EXPECT_FLOAT_EQ(root.scaleX, 2 * 2);
    EXPECT_FLOAT_EQ(root.scaleY, 3 * 0.75f);
    EXPECT_FLOAT_EQ(a.r, 0.5f);
    EXPECT_FLOAT_EQ(a.g, 0.5f);
    EXPECT_FLOAT_EQ(a.a, 0.5f);
    EXPECT_EQ(a.getAttachment(), two);
    // The key at 2 moves b one place up, replacing the key at 1 that moved a two places down,
    // which gives "bca" at 1.5.
    EXPECT_EQ(order(), "bac");

    move.apply(skeleton, 1.5f);
    EXPECT_EQ(order(), "bca");

    // At and past the last key its values hold.
    move.apply(skeleton, 3);
    // At 3, rotation is 10 + 10 = 20, position is 100 + 10 and 50 - 4, scaleY is 3 × 0.5, and the
    // last draw-order key, without offsets, restores the setup order.
    EXPECT_NEAR(std::remainder(root.rotation - 20, 360.0f), 0, 1e-4);
    EXPECT_FLOAT_EQ(root.x, 110);
    EXPECT_FLOAT_EQ(root.y, 46);
    EXPECT_FLOAT_EQ(root.scaleY, 1.5f);
    EXPECT_FLOAT_EQ(a.g, 1);
    EXPECT_EQ(a.getAttachment(), nullptr);
    EXPECT_EQ(order(), "abc");
}

}  // namespace
