// The widget transform's cases worked by hand, its dirty flag, and its matrix
// against OpenGL's own matrix stack given the same steps in a headless context.

#include "ui/WidgetTransform.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <random>

#include "kit/EglContext.h"

namespace {

void expectPoint(const ofPoint& got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-4f);
    EXPECT_NEAR(got.y, y, 1e-4f);
}

TEST(WidgetTransform, TurnsAndScalesAboutThePivot) {
    // A 40 x 40 widget at (10, 20) with its centre as pivot, a quarter turn:
    // the centre (30, 40) stays, the local origin lands at (50, 20).
    WidgetTransform turned;
    turned.setPosition(ofPoint(10, 20));
    turned.setAnchor(ofPoint(20, 20, WidgetTransform::kAutomaticPivot));
    turned.setRotation(90);
    expectPoint(transformPoint(ofPoint(0, 0), turned.matrix()), 50, 20);
    expectPoint(transformPoint(ofPoint(20, 20), turned.matrix()), 30, 40);
    expectPoint(transformPoint(ofPoint(50, 20), invertTransform(turned.matrix())), 0, 0);

    // Twice the size of a 10 x 10 widget at the origin, about its centre.
    WidgetTransform grown;
    grown.setAnchor(ofPoint(5, 5, WidgetTransform::kAutomaticPivot));
    grown.setScale(ofPoint(2, 2));
    expectPoint(transformPoint(ofPoint(0, 0), grown.matrix()), -5, -5);

    // Nothing set: the identity.
    WidgetTransform plain;
    EXPECT_EQ(plain.matrix(), AffineTransform());
}

TEST(WidgetTransform, OnlyAChangeMarksTheMatrixDirty) {
    WidgetTransform t;
    EXPECT_TRUE(t.isMatrixDirty());
    t.setPosition(ofPoint(3, 4));
    t.matrix();
    EXPECT_FALSE(t.isMatrixDirty());

    t.setPosition(ofPoint(3, 4));
    t.setScale(ofPoint(1, 1, 0));
    t.setRotation(0);
    t.setAnchor(ofPoint(0, 0, WidgetTransform::kAutomaticPivot));
    EXPECT_FALSE(t.isMatrixDirty());

    const uint64_t before = WidgetTransform::recomputeCount();
    t.matrix();
    EXPECT_EQ(WidgetTransform::recomputeCount(), before);
    t.setAnchor(ofPoint(0, 0, 0));  // the same point, made explicit
    EXPECT_TRUE(t.isMatrixDirty());
    t.matrix();
    t.matrix();
    EXPECT_EQ(WidgetTransform::recomputeCount(), before + 1);
}

TEST(WidgetTransform, MatrixEqualsOpenGLsForTheSameSteps) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    std::mt19937 random(18);
    std::uniform_real_distribution<float> offset(-500.0f, 500.0f);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    std::uniform_real_distribution<float> factor(-3.0f, 3.0f);
    for (int i = 0; i < 200; ++i) {
        WidgetTransform t;
        const ofPoint position(offset(random), offset(random));
        const ofPoint pivot(offset(random) * 0.2f, offset(random) * 0.2f, 0);
        const float rotation = angle(random);
        const ofPoint scale(factor(random), factor(random));
        t.setPosition(position);
        t.setAnchor(pivot);
        t.setRotation(rotation);
        t.setScale(scale);

        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glTranslatef(position.x + pivot.x, position.y + pivot.y, 0);
        glRotatef(rotation, 0, 0, 1);
        glScalef(scale.x, scale.y, 1);
        glTranslatef(-pivot.x, -pivot.y, 0);
        float expected[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, expected);

        const std::array<float, 16> got = initTransformMatrix(t.matrix());
        for (int k = 0; k < 16; ++k) {
            // Translations reach a few hundred units; rotations lose a few
            // bits in single precision either way.
            EXPECT_NEAR(got[k], expected[k], k >= 12 ? 2e-3f : 2e-5f) << "case " << i << " element " << k;
        }
    }
    glLoadIdentity();
}

}  // namespace
