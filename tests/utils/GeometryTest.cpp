/*
 * Checks the 2-D geometry helpers against hand-worked values: angle wrapping, conversion between
 * degrees and vectors, rectangle overlap, intersection and union, and hex colour parsing and
 * blending. Every rectangle case runs with its arguments in both orders, so each of those
 * operations is expected to be symmetric.
 */
#include "utils/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(Geometry, NormalizeAngleWrapsIntoZeroTo360) {
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {{370, 10},   {-10, 350},   {-370, 350}, {720, 0}, {-720, 0}, {360, 0},
                          {-0.5f, 359.5f}, {0, 0}, {359.75f, 359.75f}, {1e-6f, 1e-6f}};
    for (const Case& c : cases) {
        float a = c.in;
        EXPECT_FLOAT_EQ(normalizeAngle(a), c.out) << c.in;
        // normalizeAngle changes its argument in place as well as returning the result, so both
        // are checked.
        EXPECT_FLOAT_EQ(a, c.out) << c.in;
    }
    float tiny = -1e-6f;  // 360 - 1e-6 rounds to 360 in single precision
    normalizeAngle(tiny);
    // Only the range is required, so the result may be 0 or just below 360, but never 360 itself.
    EXPECT_GE(tiny, 0.0f);
    EXPECT_LT(tiny, 360.0f);
}

TEST(Geometry, AnglesAndVectors) {
    // Angles are in degrees with 90 pointing along +y, and z stays 0.
    ofPoint v = angleToVector(90);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
    EXPECT_EQ(v.z, 0.0f);
    EXPECT_NEAR(vectorAngle(ofPoint(0, -1)), -90.0f, 1e-4f);
    EXPECT_NEAR(vectorAngle(ofPoint(-1, 0)), 180.0f, 1e-4f);
    // A negative-zero y must still give +180, where atan2 on its own would yield -180.
    EXPECT_NEAR(vectorAngle(ofPoint(-1, -0.0f)), 180.0f, 1e-4f);  // never -180
    // b = x axis, a = y axis: turning b onto a is +90.
    EXPECT_NEAR(angleBetween(ofPoint(0, 1), ofPoint(1, 0)), 90.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(ofPoint(1, 0), ofPoint(0, 1)), -90.0f, 1e-4f);
    // Worked: x is 0 + 10 * 0.25 = 2.5 and y is 10 + 10 * 0.25 = 12.5, but z keeps a's 5 rather
    // than moving toward 99, so only x and y blend.
    EXPECT_EQ(lerpPoint(ofPoint(0, 10, 5), ofPoint(10, 20, 99), 0.25f), ofPoint(2.5f, 12.5f, 5));
    // The length uses x and y only: 3 and 4 give 5, hence 0.6 and 0.8, and z comes out 0.
    ofPoint n = normalizeVector(ofPoint(3, 4, 7));
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(n.y, 0.8f);
    EXPECT_EQ(n.z, 0.0f);
    // A zero vector has zero length, and the result is expected to be not finite rather than zero.
    ofPoint zero = normalizeVector(ofPoint());
    EXPECT_FALSE(std::isfinite(zero.x));
    EXPECT_FLOAT_EQ(floatSin(static_cast<float>(M_PI) / 2), 1.0f);
    EXPECT_FLOAT_EQ(floatCos(0), 1.0f);
    EXPECT_NEAR(floatTan(static_cast<float>(M_PI) / 4), 1.0f, 1e-6f);
}

TEST(Geometry, RectanglesOverlapAndIntersectOnlyStrictly) {
    EXPECT_EQ(rectCenter(ofRectangle(10, 20, 4, 6)), ofPoint(12, 23, 0));
    struct Case {
        ofRectangle a;
        ofRectangle b;
        bool overlap;
        ofRectangle intersection;
    };
    // Touching edges share no area and give an all-zero intersection; the 9.5 case shows that a
    // half-unit strip already counts.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 10, 10}, false, {0, 0, 0, 0}},  // touching edges share no area
        {{0, 0, 10, 10}, {9.5f, 0, 10, 10}, true, {9.5f, 0, 0.5f, 10}},
        {{0, 0, 10, 10}, {0, 10, 10, 10}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {2, 2, 1, 1}, true, {2, 2, 1, 1}},
        {{0, 0, 10, 10}, {-5, -5, 4, 4}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {-5, 4, 30, 2}, true, {0, 4, 10, 2}},
        {{0, 0, 0, 0}, {0, 0, 0, 0}, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rectsOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(rectsOverlap(c.b, c.a), c.overlap);
        EXPECT_EQ(intersectRects(c.a, c.b), c.intersection);
        EXPECT_EQ(intersectRects(c.b, c.a), c.intersection);
        // overlapArea must equal the intersection's width times height, which is 0 whenever the
        // rectangles do not overlap.
        EXPECT_EQ(overlapArea(c.a, c.b), c.intersection.width * c.intersection.height);
    }
    struct Union {
        ofRectangle a;
        ofRectangle b;
        ofRectangle both;
    };
    // A zero-size rectangle adds nothing to a union, and so does one of zero width even with
    // height 20; when both sides are empty or negative, the union is all zero.
    const Union unions[] = {
        {{0, 0, 10, 10}, {20, 5, 5, 10}, {0, 0, 25, 15}},
        {{0, 0, 10, 10}, {2, 2, 1, 1}, {0, 0, 10, 10}},
        {{-5, 4, 30, 2}, {0, 0, 10, 10}, {-5, 0, 30, 10}},
        {{0, 0, 0, 0}, {3, 4, 5, 6}, {3, 4, 5, 6}},      // nothing starts a union
        {{3, 4, 5, 6}, {100, 100, 0, 20}, {3, 4, 5, 6}},  // a line adds nothing
        {{7, 7, 0, 0}, {9, 9, -1, 2}, {0, 0, 0, 0}},
    };
    for (const Union& u : unions) {
        EXPECT_EQ(uniteRects(u.a, u.b), u.both);
        EXPECT_EQ(uniteRects(u.b, u.a), u.both);
    }
    // inside() excludes the edges, so x 0 and x 10 are both outside.
    ofRectangle r(0, 0, 10, 10);
    EXPECT_TRUE(r.inside(5, 5));
    EXPECT_FALSE(r.inside(0, 5));
    EXPECT_FALSE(r.inside(10, 5));
}

TEST(Geometry, HexColoursAndInterpolation) {
    EXPECT_EQ(parseHexColor("FF102030", 1), 0xFF102030u);
    EXPECT_EQ(parseHexColor("0x80ffffff", 1), 0x80FFFFFFu);
    // Six digits carry no alpha byte, so alpha ends up 0.
    EXPECT_EQ(parseHexColor("ffffff", 1), 0x00FFFFFFu);  // no alpha byte: transparent
    // Empty text, trailing junk and non-hex text all return the given default.
    EXPECT_EQ(parseHexColor("", 7), 7u);
    EXPECT_EQ(parseHexColor("12 ", 7), 7u);
    EXPECT_EQ(parseHexColor("red", 7), 7u);

    // Worked: 0 to 255 at 0.5 is 127.5 in each channel, truncated to 0x7F.
    uint32_t mid = lerpColor(0xFF000000u, 0xFFFFFFFFu, 0.5f);
    EXPECT_EQ(mid, 0xFF7F7F7Fu);
    EXPECT_EQ(lerpColor(0x00FF8010u, 0xFF00FF20u, 0.0f), 0x00FF8010u);
    EXPECT_EQ(lerpColor(0x00FF8010u, 0xFF00FF20u, 1.0f), 0xFF00FF20u);
    // Channels fall toward zero on truncation, also when the value goes down.
    EXPECT_EQ(lerpColor(0x000000FFu, 0x00000000u, 0.5f), 0x0000007Fu);
    // Beyond the ends only the low 8 bits of each channel are kept.
    EXPECT_EQ(lerpColor(0x00000000u, 0x000000FFu, 2.0f), 0x000000FEu);
    // Worked: 0 + 16 * -1 is -16, whose low byte is 0xF0; in the case above, 255 * 2 is 510, whose
    // low byte is 0xFE.
    EXPECT_EQ(lerpColor(0x00000000u, 0x00000010u, -1.0f), 0x000000F0u);
    // An infinite factor leaves 0 in the channel.
    EXPECT_EQ(lerpColor(0x00000000u, 0x000000FFu, INFINITY), 0x00000000u);
}
