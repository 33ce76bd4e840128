// Quads gathered by the OpenGL backend into one draw call per run of the
// same texture and state (a quad moving to an earlier run only past what it
// does not overlap), on Mesa's headless context: the same scene drawn
// quad by quad and gathered gives the same pixels (colours travel as bytes,
// so within one level), in fewer calls; texels uploaded between two quads
// of one texture, and a matrix popped past the one batching started from,
// still draw as they would alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

#include "kit/EglContext.h"
#include "kit/OpenGLBackend.h"

namespace {

constexpr int kW = EglContext::kWidth;
constexpr int kH = EglContext::kHeight;

// The shared headless context and the OpenGL backend the kit draws through.
class OpenGLBackendBatching : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << gl.error();
        backend = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend());
        ASSERT_NE(backend, nullptr);
    }

    EglContext& gl = EglContext::shared();
    OpenGLBackend* backend = nullptr;
};

std::vector<uint8_t> batchTestFrame() {
    std::vector<uint8_t> rgba(size_t(kW) * kH * 4);
    glFinish();
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// A texture of width x height texels, each a colour of its own.
// The largest difference of a channel between two frames of the same size,
// and in `different` how many channels differ at all.
int worstChannelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, size_t& different) {
    int worst = 0;
    different = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        different += d > 0;
        worst = std::max(worst, d);
    }
    return worst;
}

TextureId batchTestTexture(GraphicsBackend& backend, int width, int height, uint8_t seed) {
    TextureId id = 0;
    if (backend.createTexture(width, height, TextureFormat::RGBA8, id) != TextureResult::Created) return 0;
    std::vector<uint8_t> texels;
    for (int i = 0; i < width * height; ++i)
        for (uint8_t c : {uint8_t(seed + i * 40), uint8_t(255 - i * 30), uint8_t(seed * 3 + i * 70), uint8_t(160 + i * 6)})
            texels.push_back(c);
    backend.uploadTexture(id, width, height, TextureFormat::RGBA8, texels.data());
    return id;
}

void batchTestQuad(GraphicsBackend& backend, float x, float y, float w, float h, TextureId texture) {
    const GraphicsVertex corners[4] = {
        {x, y, 0, 0, 0}, {x + w, y, 0, 1, 0}, {x + w, y + h, 0, 1, 1}, {x, y + h, 0, 0, 1}};
    backend.drawQuad(corners, texture);
}

// Quads under nested transforms in colours of their own, two textures, an
// untextured fan of triangles between them, a blend mode set again and
// changed, a scissor and a sheared matrix.
void drawBatchTestScene(OpenGLBackend& backend, TextureId a, TextureId b) {
    backend.setBlendMode(BlendMode::Alpha);
    for (int i = 0; i < 4; ++i) {
        backend.pushMatrix();
        backend.translate(3.0f + 7.0f * i, 5.0f, 0.0f);
        backend.scale(1.5f, 2.0f, 1.0f);
        if (i == 2) backend.rotate(30.0f);
        backend.setColor(1.0f, 1.0f - 0.2f * i, 0.6f, 1.0f - 0.1f * i);
        batchTestQuad(backend, 0, 0, 6, 6, a);
        backend.popMatrix();
    }
    backend.setBlendMode(BlendMode::Alpha);
    backend.setColor(1, 1, 1, 1);
    batchTestQuad(backend, 10, 26, 14, 14, b);
    const GraphicsVertex triangle[3] = {{8, 24, 0, 0, 0}, {30, 28, 0, 0, 0}, {14, 44, 0, 0, 0}};
    const uint32_t colors[3] = {0x80ff0000u, 0x8000ff00u, 0x800000ffu};
    backend.drawTriangles(triangle, colors, 3, 0);
    batchTestQuad(backend, 16, 30, 12, 12, a);
    backend.setBlendMode(BlendMode::Additive);
    batchTestQuad(backend, 36, 36, 20, 20, b);
    backend.setBlendMode(BlendMode::Alpha);
    backend.setScissor(true, 0, 0, 40, 64);
    backend.setColor(0.2f, 1.0f, 0.4f, 0.5f);
    batchTestQuad(backend, 30, 2, 30, 60, 0);
    backend.setScissor(false, 0, 0, 0, 0);
    const float shear[16] = {1, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 1, 0, 2, 44, 0, 1};
    backend.pushMatrix();
    backend.multMatrix(shear);
    backend.setColor(1, 1, 1, 0.75f);
    batchTestQuad(backend, 0, 0, 12, 12, a);
    batchTestQuad(backend, 12, 8, 6, 6, a);
    backend.popMatrix();
}

TEST_F(OpenGLBackendBatching, GatheredQuadsDrawTheSamePixelsInOneCallPerRun) {
    const TextureId a = batchTestTexture(*backend, 3, 3, 20);
    const TextureId b = batchTestTexture(*backend, 2, 2, 90);
    ASSERT_TRUE(a && b);

    gl.beginFrame(0.1f, 0.2f, 0.3f, 1.0f);
    uint64_t before = backend->drawCalls();
    drawBatchTestScene(*backend, a, b);
    const uint64_t aloneCalls = backend->drawCalls() - before;
    const std::vector<uint8_t> alone = batchTestFrame();

    gl.beginFrame(0.1f, 0.2f, 0.3f, 1.0f);
    before = backend->drawCalls();
    backend->setQuadBatching(true);
    drawBatchTestScene(*backend, a, b);
    backend->setQuadBatching(false);
    const uint64_t gatheredCalls = backend->drawCalls() - before;
    const std::vector<uint8_t> gathered = batchTestFrame();

    // Ten quads and the triangles alone; gathered: the four quads of A, B,
    // the triangles, A, B added, the scissored quad, the two sheared quads.
    EXPECT_EQ(aloneCalls, 11u);
    EXPECT_EQ(gatheredCalls, 7u);
    int worst = 0;
    size_t changed = 0;
    for (size_t i = 0; i < alone.size(); ++i) {
        const int difference = std::abs(int(alone[i]) - int(gathered[i]));
        worst = std::max(worst, difference);
        if (alone[i] != gathered[i]) ++changed;
    }
    EXPECT_LE(worst, 1) << changed << " channels differ";
    // The scene covers much of the frame: a blank one would compare equal.
    EXPECT_NE(alone[(size_t(kH - 1 - 8) * kW + 6) * 4], 26);

    backend->deleteTexture(a);
    backend->deleteTexture(b);
}

// A caption as a font draws it: coloured triangles of one texture.
void batchTestText(GraphicsBackend& backend, float x, float y, float w, float h, TextureId texture) {
    BatchVertex corners[4];
    const float at[4][4] = {{x, y, 0, 0}, {x + w, y, 1, 0}, {x + w, y + h, 1, 1}, {x, y + h, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        corners[i].x = at[i][0];
        corners[i].y = at[i][1];
        corners[i].u = at[i][2];
        corners[i].v = at[i][3];
        corners[i].r = 200;
        corners[i].g = uint8_t(60 * i);
        corners[i].a = 180;
    }
    const BatchVertex triangles[6] = {corners[0], corners[1], corners[2], corners[0], corners[2], corners[3]};
    backend.drawBatch(triangles, 6, texture);
}

// Compares a scene drawn quad by quad with the same scene gathered, and
// gives the calls each took.
struct BatchComparison {
    uint64_t aloneCalls = 0;
    uint64_t gatheredCalls = 0;
    int worst = 0;
    bool blank = true;
};

template <typename Scene>
BatchComparison compareBatched(EglContext& gl, OpenGLBackend& backend, Scene scene) {
    BatchComparison result;
    gl.beginFrame(0.1f, 0.2f, 0.3f, 1.0f);
    uint64_t before = backend.drawCalls();
    scene();
    result.aloneCalls = backend.drawCalls() - before;
    const std::vector<uint8_t> alone = batchTestFrame();

    gl.beginFrame(0.1f, 0.2f, 0.3f, 1.0f);
    before = backend.drawCalls();
    backend.setQuadBatching(true);
    scene();
    backend.setQuadBatching(false);
    result.gatheredCalls = backend.drawCalls() - before;
    const std::vector<uint8_t> gathered = batchTestFrame();
    for (size_t i = 0; i < alone.size(); ++i) {
        result.worst = std::max(result.worst, std::abs(int(alone[i]) - int(gathered[i])));
        if (alone[i] != alone[i % 4]) result.blank = false;
    }
    return result;
}

TEST_F(OpenGLBackendBatching, IconsAndCaptionsInTurnGatherOneRunPerTextureUnlessTheyOverlap) {
    const TextureId icon = batchTestTexture(*backend, 3, 3, 20);
    const TextureId caption = batchTestTexture(*backend, 2, 2, 90);
    ASSERT_TRUE(icon && caption);
    struct Case {
        const char* name;
        std::function<void()> scene;
        uint64_t gatheredCalls;
    };
    const Case cases[] = {
        // Four icons with a caption under each, apart: one run per texture.
        {"apart", [&] {
             for (int i = 0; i < 4; ++i) {
                 batchTestQuad(*backend, 4.0f + 14 * i, 4, 10, 10, icon);
                 batchTestQuad(*backend, 4.0f + 14 * i, 16, 10, 4, caption);
             }
         }, 2},
        // The same with captions drawn as a font's triangles.
        {"text", [&] {
             for (int i = 0; i < 4; ++i) {
                 batchTestQuad(*backend, 4.0f + 14 * i, 4, 10, 10, icon);
                 batchTestText(*backend, 4.0f + 14 * i, 16, 10, 4, caption);
             }
         }, 2},
        // Each tile a picture, a caption on it and an overlay on both: the
        // pictures, the captions, the overlays.
        {"overlaid", [&] {
             for (int i = 0; i < 4; ++i) {
                 batchTestQuad(*backend, 4.0f + 14 * i, 4, 10, 10, icon);
                 batchTestText(*backend, 6.0f + 14 * i, 10, 6, 3, caption);
                 batchTestQuad(*backend, 4.0f + 14 * i, 4, 10, 10, icon);
             }
         }, 3},
        // An icon over a caption over an icon: the second icon must stay last.
        {"overlapping", [&] {
             batchTestQuad(*backend, 4, 30, 10, 10, icon);
             batchTestQuad(*backend, 8, 34, 10, 10, caption);
             batchTestQuad(*backend, 12, 38, 10, 10, icon);
         }, 3},
        // Within a pixel of the caption is too near to move before it.
        {"touching", [&] {
             batchTestQuad(*backend, 4, 4, 10, 10, icon);
             batchTestQuad(*backend, 4, 14, 10, 4, caption);
             batchTestQuad(*backend, 4, 18.5f, 10, 10, icon);
         }, 3},
        // Lifted off the plane, a quad lands where only the projection says.
        {"lifted", [&] {
             batchTestQuad(*backend, 4, 4, 10, 10, icon);
             backend->pushMatrix();
             backend->translate(0, 0, 30);
             batchTestQuad(*backend, 40, 40, 10, 10, caption);
             backend->popMatrix();
             batchTestQuad(*backend, 4, 30, 10, 10, icon);
         }, 3},
    };
    backend->setBlendMode(BlendMode::Alpha);
    backend->setColor(1.0f, 0.8f, 0.6f, 0.6f);
    for (const Case& c : cases) {
        const BatchComparison result = compareBatched(gl, *backend, c.scene);
        EXPECT_EQ(result.gatheredCalls, c.gatheredCalls) << c.name;
        EXPECT_LE(result.worst, 1) << c.name;
        EXPECT_FALSE(result.blank) << c.name;
    }
    backend->setColor(1, 1, 1, 1);
    backend->deleteTexture(icon);
    backend->deleteTexture(caption);
}

TEST_F(OpenGLBackendBatching, TexelsUploadedBetweenTwoQuadsReachOnlyTheSecond) {
    TextureId texture = 0;
    ASSERT_EQ(backend->createTexture(1, 1, TextureFormat::RGBA8, texture), TextureResult::Created);
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t blue[4] = {0, 0, 255, 255};

    gl.beginFrame();
    backend->setBlendMode(BlendMode::Disabled);
    backend->setColor(1, 1, 1, 1);
    backend->setQuadBatching(true);
    backend->uploadTexture(texture, 1, 1, TextureFormat::RGBA8, red);
    batchTestQuad(*backend, 0, 0, 16, 16, texture);
    backend->uploadTexture(texture, 1, 1, TextureFormat::RGBA8, blue);
    batchTestQuad(*backend, 32, 0, 16, 16, texture);
    backend->setQuadBatching(false);
    backend->setBlendMode(BlendMode::Alpha);

    EXPECT_EQ(gl.pixel(8, 8), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(40, 8), (std::vector<uint8_t>{0, 0, 255, 255}));
    backend->deleteTexture(texture);
}

TEST_F(OpenGLBackendBatching, AMatrixPoppedPastTheStartDrawsWhereTheGraphicsLayerPutsIt) {

    gl.beginFrame();
    backend->setBlendMode(BlendMode::Disabled);
    backend->setColor(0, 1, 0, 1);
    backend->pushMatrix();
    backend->translate(40, 40, 0);
    // Gathering starts under the translation; after the pop the quad
    // belongs at the origin, where the graphics layer draws it.
    backend->setQuadBatching(true);
    batchTestQuad(*backend, 0, 0, 8, 8, 0);
    backend->popMatrix();
    batchTestQuad(*backend, 0, 0, 8, 8, 0);
    backend->setQuadBatching(false);
    backend->setBlendMode(BlendMode::Alpha);

    EXPECT_EQ(gl.pixel(44, 44), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(gl.pixel(4, 4), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(gl.pixel(20, 20), (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace

namespace {

// The quad drawn by OpenGL alone with the texture's own bilinear filter,
// under the backend's pixel camera: what the player saw before runs on
// whole pixels were sampled nearest.
void linearReferenceQuad(float x, float y, float w, float h, float u0, float v0, float u1, float v1,
                         TextureId texture) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_TRIANGLES);
    const float corners[6][4] = {{x, y, u0, v0},         {x + w, y, u1, v0}, {x + w, y + h, u1, v1},
                                 {x, y, u0, v0},         {x + w, y + h, u1, v1}, {x, y + h, u0, v1}};
    for (const auto& c : corners) {
        glTexCoord2f(c[2], c[3]);
        glVertex2f(c[0], c[1]);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace

// Runs that put texels one to one on pixel centres are sampled nearest,
// which must give exactly the pixels of the bilinear filter; runs off the
// pixel grid or scaled keep the filter.
TEST_F(OpenGLBackendBatching, PicturesOnWholePixelsOrNotDrawThePixelsOfTheBilinearFilter) {
    const TextureId texture = batchTestTexture(*backend, 8, 8, 50);
    ASSERT_NE(texture, 0u);
    const float e = 1.0f / 8.0f;
    struct Case {
        const char* name;
        float x, y, w, h, u0, v0, u1, v1;
    };
    const Case cases[] = {
        {"own size, whole pixels", 5, 7, 8, 8, 0, 0, 1, 1},
        {"part of it, whole pixels", 20, 3, 4, 6, 2 * e, e, 6 * e, 7 * e},
        {"stored the other way up", 30, 30, 8, 8, 0, 1, 1, 0},
        {"half a pixel right", 5.5f, 7, 8, 8, 0, 0, 1, 1},
        {"a third of a pixel down", 5, 7.33f, 8, 8, 0, 0, 1, 1},
        {"twice its size", 5, 7, 16, 16, 0, 0, 1, 1},
        {"three quarters of its size", 5, 7, 6, 6, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        gl.beginFrame();
        backend->setBlendMode(BlendMode::Alpha);
        linearReferenceQuad(c.x, c.y, c.w, c.h, c.u0, c.v0, c.u1, c.v1, texture);
        const std::vector<uint8_t> reference = batchTestFrame();

        gl.beginFrame();
        backend->setQuadBatching(true);
        backend->setColor(1, 1, 1, 1);
        const GraphicsVertex corners[4] = {{c.x, c.y, 0, c.u0, c.v0},
                                           {c.x + c.w, c.y, 0, c.u1, c.v0},
                                           {c.x + c.w, c.y + c.h, 0, c.u1, c.v1},
                                           {c.x, c.y + c.h, 0, c.u0, c.v1}};
        backend->drawQuad(corners, texture);
        backend->setQuadBatching(false);
        const std::vector<uint8_t> drawn = batchTestFrame();

        size_t different = 0;
        const int worst = worstChannelDifference(drawn, reference, different);
        // The two triangles may split the quad along the other diagonal:
        // off the grid a filter weight may round one level apart.
        EXPECT_LE(worst, 1) << c.name << ": " << different << " channels differ";
    }
    backend->deleteTexture(texture);
}

// A stretched picture drawn once into a texture of the window pixels it
// covers, and that texture then drawn at its own size (sampled one to one),
// gives the window the pixels of the stretched draw itself: an opaque one
// drawn unblended, a see-through one drawn into the texture unblended and
// from there blended as it would have been. The window sees nothing of the
// drawing into the texture.
TEST_F(OpenGLBackendBatching, AStretchedPictureDrawnIntoATextureAndBackGivesTheStretchedPixels) {
    struct Case {
        const char* name;
        int texelsWide, texelsHigh;
        float x, y, w, h;
        bool seeThrough;
    };
    const Case cases[] = {
        {"twice its size over the window", 32, 32, 0, 0, kW, kH, false},
        {"a band off the origin, four times as wide", 12, 5, 8, 4, 48, 12, false},
        {"a band at the bottom edge, by uneven ratios", 7, 3, 0, kH - 10, 50, 10, false},
        {"see-through, a band off the origin", 12, 5, 8, 4, 48, 12, true},
        {"see-through, twice its size over the window", 32, 32, 0, 0, kW, kH, true},
    };
    for (const Case& c : cases) {
        TextureId picture = 0;
        ASSERT_EQ(backend->createTexture(c.texelsWide, c.texelsHigh, TextureFormat::RGBA8, picture),
                  TextureResult::Created);
        std::vector<uint8_t> texels;
        for (int i = 0; i < c.texelsWide * c.texelsHigh; ++i)
            for (uint8_t v : {uint8_t(i * 37 + 11), uint8_t(250 - i * 23), uint8_t(i * i * 7),
                              uint8_t(c.seeThrough ? i * 53 + 40 : 255)})
                texels.push_back(v);
        backend->uploadTexture(picture, c.texelsWide, c.texelsHigh, TextureFormat::RGBA8, texels.data());
        const GraphicsVertex stretched[4] = {
            {c.x, c.y, 0, 0, 0}, {c.x + c.w, c.y, 0, 1, 0}, {c.x + c.w, c.y + c.h, 0, 1, 1}, {c.x, c.y + c.h, 0, 0, 1}};

        gl.beginFrame(0.1f, 0.2f, 0.3f, 1.0f);
        backend->setQuadBatching(true);
        backend->setColor(1, 1, 1, 1);
        const BlendMode drawnIn = c.seeThrough ? BlendMode::Alpha : BlendMode::Disabled;
        backend->setBlendMode(drawnIn);
        backend->drawQuad(stretched, picture);
        backend->setQuadBatching(false);
        const std::vector<uint8_t> reference = batchTestFrame();

        gl.beginFrame(0.1f, 0.2f, 0.3f, 1.0f);
        const std::vector<uint8_t> empty = batchTestFrame();
        backend->setQuadBatching(true);
        backend->setColor(1, 1, 1, 1);
        int rect[4] = {0, 0, 0, 0};
        ASSERT_TRUE(backend->quadWindowRect(stretched, rect)) << c.name;
        EXPECT_EQ(rect[0], int(c.x)) << c.name;
        EXPECT_EQ(rect[1], int(kH - c.y - c.h)) << c.name;
        EXPECT_EQ(rect[2], int(c.w)) << c.name;
        EXPECT_EQ(rect[3], int(c.h)) << c.name;
        TextureId prerendered = 0;
        ASSERT_EQ(backend->createTexture(rect[2], rect[3], TextureFormat::RGBA8, prerendered), TextureResult::Created);
        ASSERT_TRUE(backend->beginDrawToTexture(prerendered, rect)) << c.name;
        backend->setBlendMode(BlendMode::Disabled);
        backend->drawQuad(stretched, picture);
        backend->endDrawToTexture();
        backend->setBlendMode(drawnIn);
        backend->flushQuads();
        EXPECT_TRUE(batchTestFrame() == empty) << c.name << ": the drawing into the texture reached the window";

        // The texture's first row is the rectangle's bottom one.
        const GraphicsVertex copy[4] = {
            {c.x, c.y, 0, 0, 1}, {c.x + c.w, c.y, 0, 1, 1}, {c.x + c.w, c.y + c.h, 0, 1, 0}, {c.x, c.y + c.h, 0, 0, 0}};
        backend->drawQuad(copy, prerendered);
        backend->setQuadBatching(false);
        backend->setBlendMode(BlendMode::Alpha);
        const std::vector<uint8_t> drawn = batchTestFrame();

        size_t different = 0;
        const int worst = worstChannelDifference(drawn, reference, different);
        EXPECT_LE(worst, 1) << c.name << ": " << different << " channels differ";
        EXPECT_FALSE(reference == empty) << c.name;
        backend->deleteTexture(prerendered);
        backend->deleteTexture(picture);
    }
}
