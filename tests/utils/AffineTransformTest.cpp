// The affine helpers against hand-worked matrices; the widget transform's
// own test checks them against OpenGL's matrix stack.

#include "utils/AffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float kHalfPi = 1.57079632679f;

void expectPoint(const ofPoint& got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-4f);
    EXPECT_NEAR(got.y, y, 1e-4f);
}

TEST(AffineTransform, BuildingStepsApplyInTheirLocalSpace) {
    AffineTransform m = translateTransform(AffineTransform(), 10, 20);
    expectPoint(transformPoint(ofPoint(1, 2), m), 11, 22);
    // A quarter turn takes the x axis onto the y axis (clockwise on a y-down
    // screen), after the translation.
    m = rotateTransform(m, kHalfPi);
    expectPoint(transformPoint(ofPoint(1, 0), m), 10, 21);
    expectPoint(transformPoint(ofPoint(0, 1), m), 9, 20);
    // Scaling then works along the turned axes.
    m = scaleTransform(m, 2, 3);
    expectPoint(transformPoint(ofPoint(1, 1), m), 7, 22);
    // A translation after a rotation moves along the turned axes.
    m = translateTransform(rotateTransform(AffineTransform(), kHalfPi), 5, 0);
    expectPoint(transformPoint(ofPoint(0, 0), m), 0, 5);
}

TEST(AffineTransform, InverseAndConcatenationUndoAndChain) {
    AffineTransform m = scaleTransform(rotateTransform(translateTransform(AffineTransform(), 3, -7), 0.7f), 2, 0.5f);
    const AffineTransform inverse = invertTransform(m);
    for (const ofPoint& p : {ofPoint(0, 0), ofPoint(13, -4), ofPoint(-100, 250)}) {
        const ofPoint there = transformPoint(p, m);
        expectPoint(transformPoint(there, inverse), p.x, p.y);
    }
    const AffineTransform identity = concatTransforms(m, inverse);
    EXPECT_NEAR(identity.a, 1, 1e-5f);
    EXPECT_NEAR(identity.b, 0, 1e-5f);
    EXPECT_NEAR(identity.c, 0, 1e-5f);
    EXPECT_NEAR(identity.d, 1, 1e-5f);
    EXPECT_NEAR(identity.tx, 0, 1e-4f);
    EXPECT_NEAR(identity.ty, 0, 1e-4f);

    // The outer matrix applies last.
    const AffineTransform outer = translateTransform(AffineTransform(), 100, 0);
    const AffineTransform inner = scaleTransform(AffineTransform(), 2, 2);
    expectPoint(transformPoint(ofPoint(1, 1), concatTransforms(outer, inner)), 102, 2);
    expectPoint(transformPoint(ofPoint(1, 1), concatTransforms(inner, outer)), 202, 2);

    // A zero scale has no inverse; the result is not finite, not a crash.
    EXPECT_FALSE(std::isfinite(invertTransform(scaleTransform(AffineTransform(), 0, 1)).a));
}

TEST(AffineTransform, RectanglesBecomeTheBoxAroundTheirCorners) {
    struct Case {
        AffineTransform m;
        ofRectangle expected;
    } cases[] = {
        {AffineTransform(), {1, 2, 3, 4}},
        {translateTransform(AffineTransform(), 10, 20), {11, 22, 3, 4}},
        {rotateTransform(AffineTransform(), kHalfPi), {-6, 1, 4, 3}},
        {scaleTransform(AffineTransform(), -1, 2), {-4, 4, 3, 8}},
    };
    for (const Case& c : cases) {
        const ofRectangle r = transformRect(ofRectangle(1, 2, 3, 4), c.m);
        EXPECT_NEAR(r.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-4f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-4f);
    }
}

TEST(AffineTransform, GraphicsMatrixIsColumnMajor) {
    const AffineTransform m{1, 2, 3, 4, 5, 6};
    const std::array<float, 16> expected = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    EXPECT_EQ(initTransformMatrix(m), expected);
}

}  // namespace
