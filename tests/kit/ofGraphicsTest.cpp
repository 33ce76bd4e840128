// The drawing state against the OpenGL state it drives: colours and tints,
// the style history, blending and the scissor stack. Needs a GL context, so
// it runs under a virtual display.

#include "kit/ofGraphics.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Set only after GlContext has made a window and its GL context; every fixture test skips while it
// is false.
bool s_haveContext = false;

class GlContext : public ::testing::Environment {
public:
    // Without a DISPLAY, this returns before glutInit, which has no X server to open. The flag
    // stays false and the tests skip instead of aborting.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        int argc = 1;
        char name[] = "ofGraphicsTest";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
        glutInitWindowSize(64, 64);
        glutCreateWindow("");
        s_haveContext = true;
    }
};

// Registering during static initialisation lets gtest run SetUp once, before the first test; gtest
// owns the environment from then on.
const auto* s_env = ::testing::AddGlobalTestEnvironment(new GlContext);

class ofGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!s_haveContext) GTEST_SKIP() << "no X display: run under xvfb-run -a";
        // Each test starts from reset defaults, so colours, tints, styles and clips left by an
        // earlier test cannot leak into the next.
        ofResetGraphicsState();
        ofSetupGraphicDefaults();
    }

    // GL reports colour as floats from 0 to 1, so a small tolerance absorbs the byte-to-float
    // conversion.
    static void expectGlColor(float r, float g, float b, float a, const char* what) {
        float c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        EXPECT_NEAR(c[0], r, 1e-3) << what;
        EXPECT_NEAR(c[1], g, 1e-3) << what;
        EXPECT_NEAR(c[2], b, 1e-3) << what;
        EXPECT_NEAR(c[3], a, 1e-3) << what;
    }
    // The style keeps colours in the 0 to 255 range, where the values compare exactly.
    static void expectStyleColor(float r, float g, float b, float a, const char* what) {
        ofColor c = ofGetStyle().color;
        EXPECT_FLOAT_EQ(c.r, r) << what;
        EXPECT_FLOAT_EQ(c.g, g) << what;
        EXPECT_FLOAT_EQ(c.b, b) << what;
        EXPECT_FLOAT_EQ(c.a, a) << what;
    }
};

}  // namespace

TEST_F(ofGraphicsTest, HexColoursCarryAlphaInTheTopByte) {
    struct Case {
        uint32_t argb;
        float r, g, b, a;
    };
    // Layout is 0xAARRGGBB. For example, 0x80FFFFFF gives alpha 0x80 = 128 with white R, G and B.
    const Case cases[] = {
        {0xFF336699u, 51, 102, 153, 255},
        {0x00336699u, 51, 102, 153, 0},  // no alpha byte: transparent
        {0x80FFFFFFu, 255, 255, 255, 128},
        {0xFF000000u, 0, 0, 0, 255},
    };
    for (const Case& c : cases) {
        // Values with the top bit set become negative ints; only the bit pattern matters.
        ofSetHexColor(static_cast<int>(c.argb));
        expectStyleColor(c.r, c.g, c.b, c.a, "style");
        expectGlColor(c.r / 255, c.g / 255, c.b / 255, c.a / 255, "GL");
    }
}

TEST_F(ofGraphicsTest, ColourComponentsAreClampedToTheByteRange) {
    ofSetColor(300, -5, 128, 255);
    expectStyleColor(255, 0, 128, 255, "clamped");
    // 300 clamps to 255, which GL reads as 1, and -5 clamps to 0.
    expectGlColor(1, 0, 128.0f / 255, 1, "clamped");
}

TEST_F(ofGraphicsTest, TintsMultiplyIntoEveryColourUntilPopped) {
    ofPushColor(255, 255, 255, 128);
    ofSetColor(255, 0, 0, 255);
    // The tint's alpha 128 scales the colour's alpha 255 to 128, so GL holds 128/255.
    expectGlColor(1, 0, 0, 128.0f / 255, "one tint");
    ofPushHexColor(static_cast<int>(0x80FF8000u));
    ofSetColor(255, 255, 255, 255);
    float quarter = (128.0f / 255) * (128.0f / 255);
    // The second tint is red 255, green 128, blue 0, alpha 128, and it multiplies with the first.
    // White comes out with green 128/255, blue 0 and alpha (128/255)^2, about 0.252.
    expectGlColor(1, 128.0f / 255, 0, quarter, "two tints");
    ofPopColor();
    expectGlColor(1, 1, 1, 128.0f / 255, "back to one");
    ofPopColor();
    expectGlColor(1, 1, 1, 1, "no tint");
    ofPopColor();  // empty: nothing happens
    expectGlColor(1, 1, 1, 1, "popping an empty stack");
    EXPECT_FLOAT_EQ(ofGetStyle().tint.a, 1.0f);
}

TEST_F(ofGraphicsTest, StyleHistoryKeepsTheNewest32) {
    // 33 pushes, saving red 0 through 32. Only the newest 32 are kept, so the one saved with red 0
    // is lost.
    for (int i = 0; i <= 32; ++i) {
        ofSetColor(i, 0, 0);
        ofPushStyle();
    }
    ofSetColor(100, 0, 0);
    // Pops hand back red 32 down to 1, newest first.
    for (int i = 32; i >= 1; --i) {
        ofPopStyle();
        ASSERT_FLOAT_EQ(ofGetStyle().color.r, static_cast<float>(i));
    }
    ofPopStyle();  // the 33rd style was dropped
    // The extra pop finds the history empty and leaves red 1 in force; the lost red 0 never
    // returns.
    EXPECT_FLOAT_EQ(ofGetStyle().color.r, 1.0f);
}

TEST_F(ofGraphicsTest, PoppedStyleBringsBackBlendingButNotTheTint) {
    GLint dst = 0;
    ofPushStyle();
    ofEnableAdditiveBlending();
    // Additive blending uses GL_ONE as the destination factor.
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(dst, GL_ONE);
    ofPushColor(255, 255, 255, 0);
    // The pop restores the pushed style's alpha blending, but the tint pushed afterwards stays,
    // because tints live outside the style history.
    ofPopStyle();
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FLOAT_EQ(ofGetStyle().tint.a, 0.0f);

    ofStyle off = ofGetStyle();
    off.blending = false;
    off.circleResolution = 1;  // too few segments: ignored
    off.lineWidth = 3.0f;
    ofSetStyle(off);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // The rejected value leaves the earlier resolution, 20, in force.
    EXPECT_EQ(ofGetStyle().circleResolution, 20);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 3.0f);
    off.circleResolution = 5000;
    ofSetStyle(off);
    // Too many segments is capped at 1024 rather than ignored.
    EXPECT_EQ(ofGetStyle().circleResolution, 1024);
}

TEST_F(ofGraphicsTest, ScissorBoxIsFlippedAndTheStackRestoresEnclosingClips) {
    ofRectangle got;
    EXPECT_FALSE(ofGetScissor(got));

    ofSaveScissor();
    // 768 is the height used for flipping. GL counts y from the bottom, so the box's y is 768 -
    // 100 - 50 = 618, and x 10.7 truncates to 10.
    ofPushScissor(768, ofRectangle(10.7f, 100, 200, 50));
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[0], 10);
    EXPECT_EQ(box[1], 618);
    EXPECT_EQ(box[2], 200);
    EXPECT_EQ(box[3], 50);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));

    ofSaveScissor();
    ofPushScissor(768, ofRectangle(20, 110, 30, 20));
    ASSERT_TRUE(ofGetScissor(got));
    // ofGetScissor answers in the top-down rectangle as pushed, not in the flipped GL box.
    EXPECT_EQ(got, ofRectangle(20, 110, 30, 20));

    ofPopScissor();
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[1], 618);
    ASSERT_TRUE(ofGetScissor(got));
    // Popping restores the outer clip exactly as given, fraction included.
    EXPECT_EQ(got, ofRectangle(10.7f, 100, 200, 50));

    ofPopScissor();
    // The outer pop returns to the state saved before any clip, which had scissoring off.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(ofGetScissor(got));

    // Popping an empty stack leaves the current clip in force.
    ofPushScissor(600, ofRectangle(0, 0, 10, 10));
    ofPopScissor();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(ofGetScissor(got));
}
