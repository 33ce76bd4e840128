// The shared particle renderer over the recording backend: its reference
// count, the cache paths of particle textures, quads gathered per texture and
// drawn with one call, blending changes that draw what came before, chunks of
// 2,000 quads, corners in content units, turned quads and packed colours.
// Pictures are the fixtures of tools/make_particle_fixtures.sh.

#include "animation/ParticleBatchedAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/ScopedRecordingBackend.h"
#include "kit/ofGraphics.h"
#include "media/ScalingImage.h"
#include "ui/LayoutEnvironment.h"

namespace {

// The fixture's LayoutEnvironment is built on this folder, so the images the renderer loads,
// spot.png and strip.png among them, are looked up from here.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/animation/fixtures";
constexpr float kPi = 3.14159265358979f;

// Each test starts from a reset graphics state, with two images already loaded through the
// renderer and the recording cleared, so the commands a test reads are only those its own calls
// caused.
class ParticleBatchedAPITest : public testing::Test {
protected:
    void SetUp() override {
        ofResetGraphicsState();
        spot = renderer.loadImage("spot.png", false);
        strip = renderer.loadImage("strip.png", false);
        // A fatal failure in SetUp stops the test body, so a missing fixture picture fails once
        // here instead of failing every later expectation on a placeholder.
        ASSERT_TRUE(renderer.isValid(spot.get()));
        ASSERT_TRUE(renderer.isValid(strip.get()));
        // Cleared after the loads, so whatever loading sends to the backend never shows up in
        // drawing() or lastBatch().
        backend->clearCommands();
    }
    void TearDown() override { ofResetGraphicsState(); }

    // How many holders the image manager counts for the picture a particle path resolves to, found
    // by the cache key of its image path; 0 when the cache has no entry at all.
    int references(const std::string& path) {
        auto status = environment.images().entryStatus(ImageManager::cacheKey(environment.images().imagePath(path, 0)));
        return status ? status->references : 0;
    }
    // Reaches through the OFImage wrapper to the backend texture ID, which is what batch commands
    // carry; the static_cast relies on every image this renderer loads being an OFImage.
    TextureId textureOf(ParticleSystemAPI::Image* image) {
        return static_cast<ParticleOFAPI::OFImage*>(image)->image->getTextureReference().getTextureData().textureID;
    }
    // The batch and blend commands, described.
    std::vector<std::string> drawing() {
        std::vector<std::string> lines;
        for (const GraphicsCommand& command : backend->commands()) {
            // A batch line gives only its texture and vertex count, at six vertices a quad, so x36
            // means six quads; blend and quad commands are described in full, and every other kind
            // is left out.
            if (command.kind == GraphicsCommandKind::Batch) {
                lines.push_back("batch " + std::to_string(command.texture) + " x" +
                                std::to_string(command.vertices.size()));
            } else if (command.kind == GraphicsCommandKind::Blend || command.kind == GraphicsCommandKind::Quad) {
                lines.push_back(describe(command));
            }
        }
        return lines;
    }
    // The final batch command recorded, or null when nothing was batched; tests that draw a single
    // quad read its vertices and colours from here.
    const GraphicsCommand* lastBatch() {
        const GraphicsCommand* found = nullptr;
        for (const GraphicsCommand& command : backend->commands())
            if (command.kind == GraphicsCommandKind::Batch) found = &command;
        return found;
    }

    // Declared first, so the recording backend is in place before the environment and renderer are
    // built, and it is destroyed after them because members are destroyed in reverse order.
    ScopedRecordingBackend backend;
    LayoutEnvironment environment{kFixtures, "full"};
    ParticleBatchedAPI renderer;
    // Declared after the renderer, so these images are released before it is destroyed.
    std::unique_ptr<ParticleSystemAPI::Image> spot;
    std::unique_ptr<ParticleSystemAPI::Image> strip;
};

TEST(ParticleBatchedAPIShared, OneCountedRendererGoesWithItsLastHolder) {
    // Requires that no earlier code left a holder; this test calls acquire and release itself
    // instead of using the fixture's renderer.
    ASSERT_EQ(ParticleBatchedAPI::referenceCount(), 0);
    ParticleBatchedAPI* first = ParticleBatchedAPI::acquire();
    ParticleBatchedAPI* second = ParticleBatchedAPI::acquire();
    EXPECT_EQ(first, second);
    EXPECT_EQ(ParticleBatchedAPI::referenceCount(), 2);
    ParticleBatchedAPI::release();
    EXPECT_EQ(ParticleBatchedAPI::referenceCount(), 1);
    ParticleBatchedAPI::release();
    EXPECT_EQ(ParticleBatchedAPI::referenceCount(), 0);
    // A release too many changes nothing.
    ParticleBatchedAPI::release();
    EXPECT_EQ(ParticleBatchedAPI::referenceCount(), 0);
}

// A name loses a leading data/particles/ and gains particles/; the prefix is removed only when it
// is whole and at the start, so data/particlesy.png keeps its text and an empty name gives just
// the folder.
TEST(ParticleOFAPIPaths, ParticleTexturesLiveUnderParticlesInTheImageFolder) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {"data/particles/gfx_spot_01.png", "particles/gfx_spot_01.png"},
        {"gfx_spot_01.png", "particles/gfx_spot_01.png"},
        {"sub/x.png", "particles/sub/x.png"},
        // Only a leading prefix goes.
        {"x/data/particles/y.png", "particles/x/data/particles/y.png"},
        {"data/particlesy.png", "particles/data/particlesy.png"},
        {"", "particles/"},
    };
    for (const auto& c : cases) EXPECT_EQ(ParticleOFAPI::imagePath(c.name), c.path) << c.name;
}

// The fixture's own spot is one holder, so the two new images make three; releasing both leaves
// the fixture's one.
TEST_F(ParticleBatchedAPITest, BothSpellingsOfANameHoldTheSameCachePicture) {
    auto plain = renderer.loadImage("spot.png", false);
    auto prefixed = renderer.loadImage("data/particles/spot.png", false);
    auto* a = static_cast<ParticleOFAPI::OFImage*>(plain.get());
    auto* b = static_cast<ParticleOFAPI::OFImage*>(prefixed.get());
    EXPECT_EQ(a->path, "particles/spot.png");
    EXPECT_EQ(b->path, "particles/spot.png");
    EXPECT_EQ(a->image, b->image);
    EXPECT_EQ(references("particles/spot.png"), 3);
    EXPECT_EQ(plain->width(), 8);
    EXPECT_EQ(strip->width(), 32);
    EXPECT_EQ(strip->height(), 8);
    plain.reset();
    prefixed.reset();
    EXPECT_EQ(references("particles/spot.png"), 1) << "each image gives its reference back";
}

TEST_F(ParticleBatchedAPITest, AMissingPictureGivesAnImageThatDrawsNothing) {
    // A name with no picture still gives an image object: a 1x1 placeholder that isValid rejects,
    // and drawing it queues nothing, as pendingQuads shows.
    auto missing = renderer.loadImage("nothing_here.png", false);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(renderer.isValid(missing.get()));
    EXPECT_FALSE(renderer.isValid(nullptr));
    EXPECT_EQ(missing->width(), 1);
    EXPECT_EQ(missing->height(), 1);
    EXPECT_EQ(missing->bitsPerPixel(), 0);
    EXPECT_TRUE(missing->pixels().empty());
    renderer.drawImageAt(missing.get(), 5, 5, 10, 10);
    renderer.drawImageRotatedAt(missing.get(), 5, 5, 1.0f, 1.0f);
    EXPECT_EQ(renderer.pendingQuads(), 0u);
}

TEST_F(ParticleBatchedAPITest, QuadsOfOneTextureAndBlendingAreOneDrawCall) {
    // The expectation requires blend commands to reach the backend only when quads are drawn under
    // them, and a mode that is set and then set back with nothing drawn in between splits nothing:
    // the first line is the alpha blending that resetBatches applies, then all six quads go out
    // additive in one 36-vertex batch at flush.
    renderer.resetBatches();
    // Two emitters' worth of quads with a blending change back and forth
    // between them, as each emitter of blend type 1 sets it.
    for (int emitter = 0; emitter < 2; ++emitter) {
        renderer.setBlendMode(1);
        for (int i = 0; i < 3; ++i) renderer.drawImageAt(spot.get(), i * 10, 0, 8, 8);
        renderer.setBlendMode(0);
    }
    renderer.flush();
    const std::string spotBatch = "batch " + std::to_string(textureOf(spot.get()));
    EXPECT_EQ(drawing(), (std::vector<std::string>{"blend alpha", "blend additive", spotBatch + " x36"}));
}

// resetBatches applies alpha; the first additive quad sends the two alpha quads; the next alpha
// quad sends the additive one under its own blending; flush sends the last quad; and the second
// resetBatches adds the closing blend alpha.
TEST_F(ParticleBatchedAPITest, ABlendingChangeDrawsWhatCameBeforeUnderTheOldOne) {
    renderer.resetBatches();
    renderer.drawImageAt(spot.get(), 0, 0, 8, 8);
    renderer.drawImageAt(strip.get(), 0, 0, 8, 8);
    renderer.setBlendMode(1);
    renderer.drawImageAt(spot.get(), 20, 0, 8, 8);
    renderer.setBlendMode(0);
    renderer.drawImageAt(spot.get(), 40, 0, 8, 8);
    renderer.flush();
    renderer.resetBatches();
    const std::string s = "batch " + std::to_string(textureOf(spot.get()));
    const std::string t = "batch " + std::to_string(textureOf(strip.get()));
    // Textures within one flush come in a fixed order of the batch table.
    std::vector<std::string> first = {s + " x6", t + " x6"};
    // The expectation puts the image at the lower address first, so the order follows the image
    // objects and not the order of drawing.
    if (spot.get() > strip.get()) std::swap(first[0], first[1]);
    const std::vector<std::string> expected = {"blend alpha", first[0], first[1], "blend additive", s + " x6",
                                               "blend alpha", s + " x6", "blend alpha"};
    EXPECT_EQ(drawing(), expected);
}

TEST_F(ParticleBatchedAPITest, ABatchOfMoreThan2000QuadsIsDrawnInChunks) {
    renderer.resetBatches();
    // drawImageAt takes a centre; i % 100 and i / 100 lay the 2,500 quads out in rows of 100.
    for (int i = 0; i < 2500; ++i) renderer.drawImageAt(spot.get(), i % 100, i / 100, 4, 4);
    renderer.flush();
    std::vector<size_t> sizes;
    for (const GraphicsCommand& command : backend->commands())
        if (command.kind == GraphicsCommandKind::Batch) sizes.push_back(command.vertices.size());
    // 2,000 quads of six vertices make the 12,000 of the first chunk, and the other 500 quads make
    // 3,000.
    EXPECT_EQ(sizes, (std::vector<size_t>{12000, 3000}));
    const GraphicsCommand* last = lastBatch();
    ASSERT_NE(last, nullptr);
    // The last quad of all: centre (99, 24), 4 units wide.
    EXPECT_FLOAT_EQ(last->vertices[2994].x, 97.0f);
    EXPECT_FLOAT_EQ(last->vertices[2994].y, 22.0f);
    EXPECT_EQ(renderer.pendingQuads(), 0u);
}

TEST_F(ParticleBatchedAPITest, CornersAreCentredAndInContentUnits) {
    // At content scale 2, the destination centred on (5, 5) with size 10 spans 0 to 10 in content
    // units and 0 to 20 in the recorded vertices; no colour is set, and the packed colour is
    // opaque white.
    ScreenScaler::instance().contentScale = 2.0f;
    renderer.resetBatches();
    // The 8-pixel sprite is 4 units at this scale; the source is the whole of it.
    renderer.drawImage(spot.get(), ParticleRect{5, 5, 10, 10}, ParticleRect{0, 0, 4, 4});
    renderer.flush();
    const GraphicsCommand* batch = lastBatch();
    ASSERT_NE(batch, nullptr);
    // Triangles (top left, top right, bottom left) and (bottom left, top
    // right, bottom right), doubled by the content scale; the whole texture.
    EXPECT_EQ(describe(*batch), "batch " + std::to_string(textureOf(spot.get())) +
                                    ": 0,0 20,0 0,20 0,20 20,0 20,20 uv 0,0 1,0 0,1 0,1 1,0 1,1"
                                    " rgba ffffffff ffffffff ffffffff ffffffff ffffffff ffffffff");
}

TEST_F(ParticleBatchedAPITest, AQuadTurnedAQuarterCoversTheSameSquare) {
    renderer.resetBatches();
    // The 8-unit sprite scaled by 1.25 is 10 units wide.
    renderer.drawImageRotated(spot.get(), 5, 5, kPi / 2.0f, 1.25f, ParticleRect{0, 0, 8, 8});
    renderer.flush();
    const GraphicsCommand* batch = lastBatch();
    ASSERT_NE(batch, nullptr);
    ASSERT_EQ(batch->vertices.size(), 6u);
    // The texture's top left corner now lies at the top right of the square.
    const float expected[6][4] = {{10, 0, 0, 0}, {10, 10, 1, 0}, {0, 0, 0, 1},
                                  {0, 0, 0, 1},  {10, 10, 1, 0}, {0, 10, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(batch->vertices[i].x, expected[i][0], 1e-4) << i;
        EXPECT_NEAR(batch->vertices[i].y, expected[i][1], 1e-4) << i;
        EXPECT_FLOAT_EQ(batch->vertices[i].u, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(batch->vertices[i].v, expected[i][3]) << i;
    }
}

TEST_F(ParticleBatchedAPITest, TheSourcePicksOneFrameOfASheet) {
    const struct {
        const char* what;
        bool turned;
        ParticleRect source;
        float u0, u1, width;
    } cases[] = {
        // The 32x8 strip holds four 8x8 frames.
        {"third frame", false, ParticleRect{16, 0, 8, 8}, 0.5f, 0.75f, 6.0f},
        {"first frame, turned by nothing", true, ParticleRect{0, 0, 8, 8}, 0.0f, 0.25f, 6.0f},
        {"no source: the whole picture", false, ParticleRect{0, 0, 0, 0}, 0.0f, 1.0f, 6.0f},
        {"no source, turned: the picture's own size", true, ParticleRect{0, 0, 0, 0}, 0.0f, 1.0f, 24.0f},
    };
    for (const auto& c : cases) {
        // Each case clears the recording and the batches first, so lastBatch reads that case's
        // single quad.
        backend->clearCommands();
        renderer.resetBatches();
        if (c.turned) {
            // An angle of 1e-9 takes the turned path while the quad stays square to the axes, so
            // the x distance from vertex 0 to vertex 1 is its width: 8 x 0.75 = 6 for one frame,
            // and 32 x 0.75 = 24 for the whole picture.
            renderer.drawImageRotated(strip.get(), 50, 50, 1e-9f, 0.75f, c.source);
        } else {
            // Unturned, the destination alone sets the width, 6, whatever the source; a source at
            // 16 with width 8 on the 32-pixel strip gives u from 0.5 to 0.75.
            renderer.drawImage(strip.get(), ParticleRect{50, 50, 6, 6}, c.source);
        }
        renderer.flush();
        const GraphicsCommand* batch = lastBatch();
        ASSERT_NE(batch, nullptr) << c.what;
        // Vertices 0, 1 and 5: top left, top right, bottom right.
        EXPECT_FLOAT_EQ(batch->vertices[0].u, c.u0) << c.what;
        EXPECT_FLOAT_EQ(batch->vertices[1].u, c.u1) << c.what;
        EXPECT_FLOAT_EQ(batch->vertices[0].v, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(batch->vertices[5].v, 1.0f) << c.what;
        EXPECT_NEAR(batch->vertices[1].x - batch->vertices[0].x, c.width, 1e-4) << c.what;
    }
}

TEST_F(ParticleBatchedAPITest, ColoursAreRoundedToBytesAndHeldInRange) {
    const struct {
        float r, g, b, a;
        const char* rgba;
    } cases[] = {
        {1.0f, 0.5f, 0.25f, 0.5f, "ff804080"},  // 127.5 rounds away from zero
        {0.0f, 0.002f, 0.998f, 1.0f, "0001feff"},
        {1.5f, -0.5f, 2.0f, 7.0f, "ff00ffff"},  // never spills into the next byte
    };
    for (const auto& c : cases) {
        backend->clearCommands();
        renderer.resetBatches();
        renderer.setColor(c.r, c.g, c.b, c.a);
        renderer.drawImageAt(spot.get(), 0, 0, 2, 2);
        renderer.flush();
        const GraphicsCommand* batch = lastBatch();
        ASSERT_NE(batch, nullptr);
        ASSERT_EQ(batch->colors.size(), 6u);
        char text[16];
        const uint32_t color = batch->colors[0];
        // Red is the lowest byte of the packed colour and alpha the highest, so the bytes are
        // printed from the bottom up to read as r, g, b, a.
        std::snprintf(text, sizeof text, "%02x%02x%02x%02x", color & 0xFFu, (color >> 8) & 0xFFu,
                      (color >> 16) & 0xFFu, color >> 24);
        EXPECT_EQ(std::string(text), c.rgba);
    }
}

// A rectangle is not batched: it first sends the queued alpha quad, then switches to additive and
// records one quad command at once, placed from its top left corner (2, 3) and a size rather than
// from a centre.
TEST_F(ParticleBatchedAPITest, RectanglesAreDrawnAtOnceOverWhatWasGatheredUnderOtherBlending) {
    renderer.resetBatches();
    renderer.drawImageAt(spot.get(), 0, 0, 8, 8);
    renderer.setBlendMode(1);
    renderer.setColor(1.0f, 0.0f, 0.0f, 1.0f);
    renderer.drawRect(2, 3, 4, 5);
    renderer.flush();
    const std::string s = "batch " + std::to_string(textureOf(spot.get()));
    EXPECT_EQ(drawing(), (std::vector<std::string>{"blend alpha", s + " x6", "blend additive",
                                                   "quad 0: 2,3 6,3 6,8 2,8"}));
}

TEST_F(ParticleBatchedAPITest, ResetDropsWhatWaitsAndLeavesAlphaBlending) {
    // The queued additive quad never reaches the backend, and neither does its blending; the one
    // command left is the alpha blending that resetBatches applies.
    renderer.setBlendMode(1);
    renderer.drawImageAt(spot.get(), 0, 0, 8, 8);
    renderer.resetBatches();
    renderer.flush();
    EXPECT_EQ(drawing(), (std::vector<std::string>{"blend alpha"}));
    EXPECT_EQ(renderer.pendingQuads(), 0u);
}

TEST_F(ParticleBatchedAPITest, ALostTextureIsLoadedAgainBeforeItIsDrawn) {
    const TextureId before = textureOf(spot.get());
    // After every texture is lost, drawing the image binds a reloaded texture: the batch carries a
    // new ID, and the backend reports that ID as live.
    backend->loseAllTextures();
    renderer.resetBatches();
    renderer.drawImageAt(spot.get(), 0, 0, 8, 8);
    renderer.flush();
    const GraphicsCommand* batch = lastBatch();
    ASSERT_NE(batch, nullptr);
    EXPECT_NE(batch->texture, before);
    EXPECT_TRUE(backend->isTexture(batch->texture));
}

}  // namespace
