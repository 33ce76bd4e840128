// What the drawing state sends to the backend, in order, seen through the
// recording backend: the list later widget, label and particle tests assert.

#include "kit/RecordingGraphicsBackend.h"

#include <gtest/gtest.h>

#include <limits>

#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"

namespace {

using Lines = std::vector<std::string>;

class RecordingGraphicsBackendTest : public ::testing::Test {
protected:
    // The graphics state is reset on both sides so that one test's matrix, colour or style cannot
    // leak into another test's command list.
    void SetUp() override { ofResetGraphicsState(); }
    void TearDown() override { ofResetGraphicsState(); }
    ScopedRecordingBackend backend;
};

TEST_F(RecordingGraphicsBackendTest, DrawingStateArrivesInOrder) {
    ofSetupScreen(1024, 768);
    ofEnableAlphaBlending();
    ofPushMatrix();
    ofTranslate(10, 20);
    ofScale(2, 2);
    ofRotate(90);
    ofPushColor(255, 255, 255, 128);
    // In the expected list, this hex value gives red while keeping the pushed alpha of 128, which
    // is sent as 128/255 = 0.501961. The pushed white never appears as a command of its own.
    ofSetHexColor(static_cast<int>(0xFFFF0000u));
    ofRect(0, 0, 4, 3);
    ofPopColor();
    ofPopMatrix();
    ofEnableAdditiveBlending();
    ofSaveScissor();
    // The box is flipped to a bottom-left origin for a 768-pixel-high screen: y = 768 - 100 - 50 =
    // 618.
    ofPushScissor(768, ofRectangle(10, 100, 200, 50));
    ofStyle centred = ofGetStyle();
    centred.rectMode = OF_RECTMODE_CENTER;
    // In the expected list, the resent style brings back alpha blending even though additive
    // blending was sent before it. Centre mode puts the 4 x 2 quad at -2,-1 to 2,1.
    ofSetStyle(centred);
    ofRect(0, 0, 4, 2);
    ofPopScissor();
    EXPECT_EQ(backend->descriptions(),
              (Lines{"screen 1024 768", "blend alpha", "push", "translate 10 20 0", "scale 2 2 1", "rotate 90",
                     "color 1 0 0 0.501961", "quad 0: 0,0 4,0 4,3 0,3", "color 1 0 0 1", "pop", "blend additive",
                     "scissor 1 10 618 200 50",
                     // ofSetStyle sends the whole style again
                     "color 1 0 0 1", "line 1", "blend alpha", "quad 0: -2,-1 2,-1 2,1 -2,1", "scissor 0"}));
}

// Each box value is kept finite: NaN becomes 0, and infinities are sent as ±1.67772e+07. With y =
// -inf and h = inf, 768 - y - h is NaN, so the y sent is 0.
TEST_F(RecordingGraphicsBackendTest, AScissorBoxOfNoFiniteNumberStaysWithinAnInt) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        ofRectangle rect;
        const char* sent;
    };
    const Case cases[] = {
        {ofRectangle(nan, nan, nan, nan), "scissor 1 0 0 0 0"},
        {ofRectangle(10, 100, infinity, 50), "scissor 1 10 618 1.67772e+07 50"},
        {ofRectangle(-infinity, 100, 200, infinity), "scissor 1 -1.67772e+07 -1.67772e+07 200 1.67772e+07"},
        {ofRectangle(10, -infinity, 200, infinity), "scissor 1 10 0 200 1.67772e+07"},
    };
    for (const Case& c : cases) {
        // Scissors are pushed without popping, so only clearing keeps each case's list down to its
        // own command.
        backend->clearCommands();
        ofPushScissor(768, c.rect);
        EXPECT_EQ(backend->descriptions(), Lines{c.sent});
    }
}

TEST_F(RecordingGraphicsBackendTest, TextureBindsAreListedOnlyWhenTheyChange) {
    TextureId first = 0, second = 0;
    ASSERT_EQ(backend->createTexture(2, 2, TextureFormat::RGBA8, first), TextureResult::Created);
    ASSERT_EQ(backend->createTexture(2, 2, TextureFormat::RGB8, second), TextureResult::Created);
    // Clearing drops the creation commands, so the list starts with the first draw.
    backend->clearCommands();
    const GraphicsVertex quad[4] = {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {1, 1, 0, 1, 1}, {0, 1, 0, 0, 1}};
    const GraphicsVertex triangle[3] = {{0, 0}, {2, 0}, {0, 2}};
    const uint32_t colours[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    backend->drawQuad(quad, first);
    backend->drawQuad(quad, first);
    backend->drawTriangles(triangle, colours, 3, second);
    // Texture 0 unbinds, and its quad is listed without texture coordinates.
    backend->drawQuad(quad, 0);
    EXPECT_EQ(backend->descriptions(),
              (Lines{"bind 1", "quad 1: 0,0 1,0 1,1 0,1 uv 0,0 1,0 1,1 0,1", "quad 1: 0,0 1,0 1,1 0,1 uv 0,0 1,0 1,1 0,1",
                     "bind 2", "triangles 2: 0,0 2,0 0,2 uv 0,0 0,0 0,0", "bind 0", "quad 0: 0,0 1,0 1,1 0,1"}));
    // Index 4 is the triangles command: bind, quad, quad, bind, then triangles.
    EXPECT_EQ(backend->commands()[4].colors, std::vector<uint32_t>(colours, colours + 3));
}

TEST_F(RecordingGraphicsBackendTest, TheBudgetRefusesTexturesThatWouldPassIt) {
    // A budget of 64 bytes. A 4 x 2 RGBA8 texture takes 32 bytes, so two of them reach the budget
    // exactly, and that is still allowed.
    backend->setTextureByteBudget(4 * 4 * 4);
    TextureId a = 0, b = 0, c = 0;
    EXPECT_EQ(backend->createTexture(4, 2, TextureFormat::RGBA8, a), TextureResult::Created);  // 32 bytes
    EXPECT_EQ(backend->createTexture(4, 2, TextureFormat::RGBA8, b), TextureResult::Created);  // 64: the budget
    // Two more bytes would pass the budget, so the texture is refused and its id stays 0.
    EXPECT_EQ(backend->createTexture(1, 1, TextureFormat::RGBA4444, c), TextureResult::OutOfMemory);
    EXPECT_EQ(c, 0u);
    backend->deleteTexture(a);
    EXPECT_EQ(backend->textureBytes(), 32);
    EXPECT_EQ(backend->createTexture(1, 1, TextureFormat::RGBA4444, c), TextureResult::Created);
    // With a budget of -1, a 4096 x 4096 RGBA8 texture (64 MiB) is still created.
    backend->setTextureByteBudget(-1);
    EXPECT_EQ(backend->createTexture(4096, 4096, TextureFormat::RGBA8, a), TextureResult::Created);
    backend->setContextAvailable(false);
    // Without a context, even a 4-byte texture is refused.
    EXPECT_EQ(backend->createTexture(1, 1, TextureFormat::RGBA8, a), TextureResult::NoContext);
}

}  // namespace
