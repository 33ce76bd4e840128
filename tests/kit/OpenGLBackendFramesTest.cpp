// Window frames drawn only where they changed, on Mesa's headless context:
// after a first frame drawn whole, a second frame of a table of changes
// must leave the window with the very pixels the same frame drawn directly
// gives, and be left alone, drawn in part or drawn whole as the change
// allows; the last picture kept in a frame buffer of the backend's own, or
// in the window's. The graphics layer drawing directly is the oracle.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kit/EglContext.h"
#include "kit/FrameRecord.h"
#include "kit/OpenGLBackend.h"

namespace {

constexpr int kFrameW = EglContext::kWidth;
constexpr int kFrameH = EglContext::kHeight;
using Outcome = OpenGLBackend::FrameOutcome;

// What a frame of the test scene draws; each field is one kind of change.
struct DamageScene {
    float iconX = 4.0f;       // a small textured quad
    float iconAlpha = 1.0f;   // ... drawn at this alpha
    bool iconBlended = true;  // ... blended or not
    float tintAlpha = 0.8f;   // a small translucent untextured quad
    bool extra = false;       // one more small quad
    bool reversed = false;    // the two small overlapping quads in the other order
    float clippedGreen = 1.0f;  // a quad drawn under a scissor
    float backdropX = 0.0f;   // a textured quad over most of the window
    bool unrecordable = false;  // a texture unit bound mid-frame
    // A textured quad over the icon's row drawn after the icon: 0 none,
    // 1 unblended (nothing under it shows), 2 blended (the icon shows).
    int cover = 0;
};

std::vector<uint8_t> damageTestPixels() {
    std::vector<uint8_t> rgba(size_t(kFrameW) * kFrameH * 4);
    glFinish();
    glReadPixels(0, 0, kFrameW, kFrameH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

TextureId damageTestTexture(GraphicsBackend& backend, uint8_t seed) {
    TextureId id = 0;
    if (backend.createTexture(4, 4, TextureFormat::RGBA8, id) != TextureResult::Created) return 0;
    std::vector<uint8_t> texels;
    for (int i = 0; i < 16; ++i)
        for (uint8_t c : {uint8_t(seed + i * 13), uint8_t(200 - i * 9), uint8_t(seed * 5 + i * 31), uint8_t(150 + i * 6)})
            texels.push_back(c);
    backend.uploadTexture(id, 4, 4, TextureFormat::RGBA8, texels.data());
    return id;
}

void damageTestQuad(GraphicsBackend& backend, float x, float y, float w, float h, TextureId texture) {
    const GraphicsVertex corners[4] = {
        {x, y, 0, 0, 0}, {x + w, y, 0, 1, 0}, {x + w, y + h, 0, 1, 1}, {x, y + h, 0, 0, 1}};
    backend.drawQuad(corners, texture);
}

class OpenGLBackendFrames : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.ok()) GTEST_SKIP() << gl.error();
        backend = dynamic_cast<OpenGLBackend*>(&ofGetGraphicsBackend());
        ASSERT_NE(backend, nullptr);
        backend->setWindowFrameBuffer(gl.frameBuffer());
        icon = damageTestTexture(*backend, 40);
        backdrop = damageTestTexture(*backend, 170);
        ASSERT_TRUE(icon && backdrop);
    }
    void TearDown() override {
        if (!backend) return;
        backend->deleteTexture(icon);
        backend->deleteTexture(backdrop);
        backend->setWindowFrameBuffer(0);
    }

    void drawScene(const DamageScene& scene) {
        backend->clear(0.1f, 0.2f, 0.3f, 1.0f);
        backend->setupScreen(kFrameW, kFrameH);
        backend->setBlendMode(BlendMode::Alpha);
        backend->setColor(1, 1, 1, 1);
        damageTestQuad(*backend, scene.backdropX, 0, 40, 40, backdrop);
        backend->pushMatrix();
        backend->translate(scene.iconX, 44.0f, 0.0f);
        backend->setColor(1, 1, 1, scene.iconAlpha);
        if (!scene.iconBlended) backend->setBlendMode(BlendMode::Disabled);
        damageTestQuad(*backend, 0, 0, 8, 8, icon);
        backend->setBlendMode(BlendMode::Alpha);
        backend->setColor(1, 1, 1, 1);
        backend->popMatrix();
        if (scene.cover) {
            backend->setBlendMode(scene.cover == 1 ? BlendMode::Disabled : BlendMode::Alpha);
            backend->setColor(1, 1, 1, 0.7f);
            damageTestQuad(*backend, 0, 42, 33, 13, backdrop);
            backend->setBlendMode(BlendMode::Alpha);
        }
        if (scene.unrecordable) backend->bindTextureUnit(1, 0);
        const float tint[2][4] = {{1.0f, 0.3f, 0.2f, scene.tintAlpha}, {0.2f, 0.9f, 0.4f, 0.6f}};
        for (int i = 0; i < 2; ++i) {
            const int which = scene.reversed ? 1 - i : i;
            backend->setColor(tint[which][0], tint[which][1], tint[which][2], tint[which][3]);
            damageTestQuad(*backend, 44.0f + 4 * which, 44.0f + 3 * which, 10, 10, 0);
        }
        if (scene.extra) {
            backend->setColor(0.9f, 0.9f, 0.1f, 1.0f);
            damageTestQuad(*backend, 20, 50, 6, 6, icon);
        }
        backend->setScissor(true, 50, 40, 10, 20);
        backend->setColor(0.3f, scene.clippedGreen, 0.9f, 0.7f);
        damageTestQuad(*backend, 44, 2, 20, 20, 0);
        backend->setScissor(false, 0, 0, 0, 0);
    }

    Outcome frame(const DamageScene& scene, bool record = true) {
        return frameKeptIn(keptInWindow, scene, record);
    }
    Outcome frameKeptIn(bool window, const DamageScene& scene, bool record) {
        glBindFramebuffer(GL_FRAMEBUFFER, gl.frameBuffer());
        glViewport(0, 0, kFrameW, kFrameH);
        backend->beginFrame(kFrameW, kFrameH, record);
        drawScene(scene);
        const Outcome outcome = backend->endFrame(window);
        backend->setQuadBatching(false);
        return outcome;
    }

    EglContext& gl = EglContext::shared();
    OpenGLBackend* backend = nullptr;
    TextureId icon = 0;
    TextureId backdrop = 0;
    // Whether the window frame buffer keeps the last picture (else the
    // backend's own frame buffer does, copied whole to the window).
    bool keptInWindow = false;
};

TEST_F(OpenGLBackendFrames, ASecondFrameShowsWhatDrawingItDirectlyShowsAndDrawsOnlyWhatChanged) {
    struct Case {
        const char* name;
        DamageScene first;
        DamageScene second;
        bool reuploadIcon;
        Outcome expected;
    };
    DamageScene moved, tinted, added, reversed, clipped, everything, unrecordable;
    DamageScene covered, movedCovered, seenThrough, movedSeenThrough, movedOutOfCover;
    moved.iconX = 20.0f;
    covered.cover = 1;
    movedCovered = covered;
    movedCovered.iconX = 20.0f;
    seenThrough.cover = 2;
    movedSeenThrough = seenThrough;
    movedSeenThrough.iconX = 20.0f;
    movedOutOfCover = covered;
    movedOutOfCover.iconX = 30.0f;
    DamageScene unseen, movedUnseen, unseenUnblended, movedUnseenUnblended;
    unseen.iconAlpha = 0.0f;
    movedUnseen = unseen;
    movedUnseen.iconX = 20.0f;
    unseenUnblended = unseen;
    unseenUnblended.iconBlended = false;
    movedUnseenUnblended = unseenUnblended;
    movedUnseenUnblended.iconX = 20.0f;
    tinted.tintAlpha = 0.3f;
    added.extra = true;
    reversed.reversed = true;
    clipped.clippedGreen = 0.2f;
    everything.backdropX = 20.0f;
    unrecordable.unrecordable = true;
    const Case cases[] = {
        {"unchanged", {}, {}, false, Outcome::Unchanged},
        {"quad moved", {}, moved, false, Outcome::Partial},
        {"alpha changed", {}, tinted, false, Outcome::Partial},
        {"blended quad moved at alpha 0", unseen, movedUnseen, false, Outcome::Unchanged},
        {"blended quad faded out", {}, unseen, false, Outcome::Partial},
        {"unblended quad moved at alpha 0", unseenUnblended, movedUnseenUnblended, false, Outcome::Partial},
        {"texels uploaded under an unchanged draw", {}, {}, true, Outcome::Partial},
        {"quad added", {}, added, false, Outcome::Partial},
        {"quad removed", added, {}, false, Outcome::Partial},
        {"draws reordered", {}, reversed, false, Outcome::Partial},
        {"scissored draw changed", {}, clipped, false, Outcome::Partial},
        {"quad moved under an unblended quad", covered, movedCovered, false, Outcome::Partial},
        {"quad moved under a blended quad", seenThrough, movedSeenThrough, false, Outcome::Partial},
        {"quad moved partly out from under an unblended quad", covered, movedOutOfCover, false, Outcome::Partial},
        {"most of the window moved", {}, everything, false, Outcome::Full},
        {"unrecordable call", {}, unrecordable, false, Outcome::Direct},
    };
    for (const bool window : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(window ? "kept in the window frame buffer" : "kept in a frame buffer of its own");
            keptInWindow = window;
            backend->redrawNextFrameInFull();
            ASSERT_EQ(frame(c.first), Outcome::Full);
            if (c.reuploadIcon) {
                std::vector<uint8_t> texels(16 * 4, 0);
                for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 37);
                backend->uploadTexture(icon, 4, 4, TextureFormat::RGBA8, texels.data());
            }
            EXPECT_EQ(frame(c.second), c.expected);
            if (c.expected == Outcome::Partial) {
                EXPECT_LT(backend->lastDamage().area(), kFrameW * kFrameH / 2);
            }
            const std::vector<uint8_t> shown = damageTestPixels();
            frame(c.second, false);
            const std::vector<uint8_t> direct = damageTestPixels();
            EXPECT_TRUE(shown == direct);
            // A frame drawn directly leaves the kept frame behind: the next is whole.
            EXPECT_EQ(frame(c.second), c.expected == Outcome::Direct ? Outcome::Direct : Outcome::Full);
            EXPECT_TRUE(damageTestPixels() == direct);
        }
    }
    // The frames differ where the cases say they do: a blank frame would
    // compare equal throughout.
    frame(moved, false);
    const std::vector<uint8_t> a = damageTestPixels();
    frame({}, false);
    EXPECT_FALSE(a == damageTestPixels());
}

// With a tolerance for small moves, a quad creeping by fractions of a pixel
// is drawn once its moves add up to a pixel, or once it has waited the
// frames allowed; meanwhile other changes are drawn around it. Whatever the
// window shows is what some frame drew directly.
TEST_F(OpenGLBackendFrames, SmallMovesAreDrawnOnceTheyAddUpToAPixelOrHaveWaitedTheirFrames) {
    auto at = [](float x, float alpha = 0.8f) {
        DamageScene scene;
        scene.iconX = x;
        scene.tintAlpha = alpha;
        return scene;
    };
    backend->setNearPixels(1.0f, 3);
    struct Step {
        float x;
        float alpha;
        Outcome expected;
        float shownX;  // where the picture shown has the icon
        float shownAlpha;
    };
    const Step steps[] = {
        {4.4f, 0.8f, Outcome::Unchanged, 4.0f, 0.8f},  {4.8f, 0.8f, Outcome::Unchanged, 4.0f, 0.8f},
        {5.2f, 0.8f, Outcome::Partial, 5.2f, 0.8f},    {5.4f, 0.8f, Outcome::Unchanged, 5.2f, 0.8f},
        {5.6f, 0.8f, Outcome::Unchanged, 5.2f, 0.8f},  {5.8f, 0.8f, Outcome::Unchanged, 5.2f, 0.8f},
        {5.9f, 0.8f, Outcome::Partial, 5.9f, 0.8f},    {6.1f, 0.3f, Outcome::Partial, 5.9f, 0.3f},
        {6.1f, 0.3f, Outcome::Unchanged, 5.9f, 0.3f},  {7.0f, 0.3f, Outcome::Partial, 7.0f, 0.3f},
    };
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "kept in the window frame buffer" : "kept in a frame buffer of its own");
        keptInWindow = window;
        backend->redrawNextFrameInFull();
        ASSERT_EQ(frame(at(4.0f)), Outcome::Full);
        std::vector<std::vector<uint8_t>> shown;
        for (const Step& step : steps) {
            EXPECT_EQ(frame(at(step.x, step.alpha)), step.expected) << "icon at " << step.x;
            shown.push_back(damageTestPixels());
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            frame(at(steps[i].shownX, steps[i].shownAlpha), false);
            EXPECT_TRUE(shown[i] == damageTestPixels()) << "icon at " << steps[i].x;
        }
    }
    backend->setNearPixels(0.0f, 0);
}

TEST_F(OpenGLBackendFrames, GentleChangesWaitOneFrameWhileTheWindowRestsAndBriskOnesNone) {
    auto at = [](float x, float alpha, bool extra = false) {
        DamageScene scene;
        scene.iconX = x;
        scene.tintAlpha = alpha;
        scene.extra = extra;
        return scene;
    };
    backend->setGentlePixels(2.0f);
    struct Step {
        bool resting;
        float x;
        float alpha;
        bool extra;
        Outcome expected;
        float shownX;  // where the picture shown has the icon
        float shownAlpha;
        bool shownExtra;
    };
    const Step steps[] = {
        // A fade waits a frame, then is drawn as it stands by then.
        {true, 4.0f, 0.6f, false, Outcome::Unchanged, 4.0f, 0.8f, false},
        {true, 4.0f, 0.5f, false, Outcome::Partial, 4.0f, 0.5f, false},
        // So does a move of less than the gentle pixels since shown.
        {true, 5.5f, 0.5f, false, Outcome::Unchanged, 4.0f, 0.5f, false},
        {true, 5.5f, 0.5f, false, Outcome::Partial, 5.5f, 0.5f, false},
        // A move of more, a piece that comes, or a window in use: at once.
        {true, 8.0f, 0.5f, false, Outcome::Partial, 8.0f, 0.5f, false},
        {true, 8.0f, 0.5f, true, Outcome::Partial, 8.0f, 0.5f, true},
        {false, 8.0f, 0.3f, true, Outcome::Partial, 8.0f, 0.3f, true},
        {false, 8.0f, 0.2f, true, Outcome::Partial, 8.0f, 0.2f, true},
        // Nothing changed is no frame to wait for.
        {true, 8.0f, 0.2f, true, Outcome::Unchanged, 8.0f, 0.2f, true},
        {true, 8.0f, 0.1f, true, Outcome::Unchanged, 8.0f, 0.2f, true},
    };
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "kept in the window frame buffer" : "kept in a frame buffer of its own");
        keptInWindow = window;
        backend->setResting(false);
        backend->redrawNextFrameInFull();
        ASSERT_EQ(frame(at(4.0f, 0.8f)), Outcome::Full);
        std::vector<std::vector<uint8_t>> shown;
        for (size_t i = 0; i < std::size(steps); ++i) {
            const Step& step = steps[i];
            backend->setResting(step.resting);
            EXPECT_EQ(frame(at(step.x, step.alpha, step.extra)), step.expected) << "step " << i;
            shown.push_back(damageTestPixels());
        }
        backend->setResting(false);
        for (size_t i = 0; i < shown.size(); ++i) {
            frame(at(steps[i].shownX, steps[i].shownAlpha, steps[i].shownExtra), false);
            EXPECT_TRUE(shown[i] == damageTestPixels()) << "step " << i;
        }
    }
    backend->setGentlePixels(0.0f);
}

TEST_F(OpenGLBackendFrames, PiecesHeldForSmallMovesLandOnTheirFrameWhileTheWindowRests) {
    backend->setNearPixels(1.0f, 3);
    backend->setGentlePixels(2.0f);
    keptInWindow = false;
    backend->setResting(false);
    backend->redrawNextFrameInFull();
    DamageScene scene;
    ASSERT_EQ(frame(scene), Outcome::Full);
    backend->setResting(true);
    // Three frames held, then the fourth lands the icon where it is.
    const Outcome expected[] = {Outcome::Unchanged, Outcome::Unchanged, Outcome::Unchanged, Outcome::Partial};
    for (size_t i = 0; i < std::size(expected); ++i) {
        scene.iconX += 0.1f;
        EXPECT_EQ(frame(scene), expected[i]) << "frame " << i;
    }
    const std::vector<uint8_t> shown = damageTestPixels();
    backend->setResting(false);
    frame(scene, false);
    EXPECT_TRUE(shown == damageTestPixels());
    backend->setGentlePixels(0.0f);
    backend->setNearPixels(0.0f, 0);
}

// Sparks over the window, each a small quad that moves and fades from one
// frame to the next, over a stretched picture, a turned one, a picture under
// a scissor and a patch whose corners differ in colour.
void drawSparkScene(OpenGLBackend& backend, TextureId icon, TextureId backdrop, int phase) {
    backend.clear(0.1f, 0.2f, 0.3f, 1.0f);
    backend.setupScreen(kFrameW, kFrameH);
    backend.setBlendMode(BlendMode::Alpha);
    backend.setColor(1, 1, 1, 1);
    // Four texels over sixty pixels: filtered everywhere, so a cut corner
    // that samples a hair apart would show.
    damageTestQuad(backend, 2, 2, 60, 60, backdrop);
    backend.pushMatrix();
    backend.translate(32.0f, 30.0f, 0.0f);
    backend.rotate(30.0f);
    backend.setColor(1, 1, 1, 0.8f);
    damageTestQuad(backend, -13, -13, 26, 26, icon);
    backend.popMatrix();
    const GraphicsVertex patch[6] = {{40, 44, 0, 0, 0}, {58, 44, 0, 0, 0}, {58, 60, 0, 0, 0},
                                     {40, 44, 0, 0, 0}, {58, 60, 0, 0, 0}, {40, 60, 0, 0, 0}};
    const uint32_t colours[6] = {0xC0FF2010, 0x8020FF10, 0xFF1020FF, 0xC0FF2010, 0xFF1020FF, 0x60FFFFFF};
    backend.drawTriangles(patch, colours, 6, 0);
    backend.setScissor(true, 8, 30, 13, 12);
    backend.setColor(0.3f, 0.9f, 0.5f, 0.6f);
    damageTestQuad(backend, 4, 16, 30, 20, 0);
    backend.setScissor(false, 0, 0, 0, 0);
    for (int k = 0; k < 12; ++k) {
        backend.setColor(1.0f, 0.9f, 0.6f, 0.5f + 0.2f * float((k + phase) % 3));
        damageTestQuad(backend, 3.0f + float(k % 4) * 16.0f + float(phase), 4.0f + float(k / 4) * 21.0f + float(phase),
                       3, 3, icon);
    }
}

TEST_F(OpenGLBackendFrames, SparksChangingAllOverAreDrawnInOneCallPerRunAndShowWhatDrawingDirectlyShows) {
    for (const bool window : {false, true}) {
        SCOPED_TRACE(window ? "kept in the window frame buffer" : "kept in a frame buffer of its own");
        auto frameOf = [&](int phase, bool record) {
            glBindFramebuffer(GL_FRAMEBUFFER, gl.frameBuffer());
            glViewport(0, 0, kFrameW, kFrameH);
            backend->beginFrame(kFrameW, kFrameH, record);
            drawSparkScene(*backend, icon, backdrop, phase);
            const Outcome outcome = backend->endFrame(window);
            backend->setQuadBatching(false);
            return outcome;
        };
        backend->redrawNextFrameInFull();
        ASSERT_EQ(frameOf(0, true), Outcome::Full);
        const uint64_t drawsBefore = backend->drawCalls();
        ASSERT_EQ(frameOf(1, true), Outcome::Partial);
        const uint64_t draws = backend->drawCalls() - drawsBefore;
        // Every spark is a rectangle of its own.
        EXPECT_GE(backend->lastDamage().size(), 10u);
        // The stretched and the turned picture, the scissored quad and the
        // sparks in one call each; only the patch, which cannot be cut, once
        // for each spark on it.
        EXPECT_LE(draws, 6u);
        const std::vector<uint8_t> shown = damageTestPixels();
        frameOf(1, false);
        EXPECT_TRUE(shown == damageTestPixels());
    }
}

TEST_F(OpenGLBackendFrames, PixelsReadMidFrameAreDrawnAndTheFrameGoesOnDirectly) {
    backend->redrawNextFrameInFull();
    frame({});
    glBindFramebuffer(GL_FRAMEBUFFER, gl.frameBuffer());
    backend->beginFrame(kFrameW, kFrameH);
    backend->clear(1.0f, 0.0f, 0.0f, 1.0f);
    backend->flushQuads();
    EXPECT_EQ(gl.pixel(1, 1), (std::vector<uint8_t>{255, 0, 0, 255}));
    EXPECT_EQ(backend->endFrame(), Outcome::Direct);
    backend->setQuadBatching(false);
}

TEST_F(OpenGLBackendFrames, AThreadWithoutAContextIsToldSoWhileAFrameIsDrawn) {
    glBindFramebuffer(GL_FRAMEBUFFER, gl.frameBuffer());
    backend->beginFrame(kFrameW, kFrameH);
    bool otherThreadHasOne = true;
    std::thread other([&] { otherThreadHasOne = backend->hasContext(); });
    other.join();
    EXPECT_FALSE(otherThreadHasOne);
    EXPECT_TRUE(backend->hasContext());
    backend->endFrame();
    backend->setQuadBatching(false);
}

TEST(DamageRectangles, StayFewAndCoverEverythingAdded) {
    DamageList damage;
    std::vector<DamageRect> added;
    for (int i = 0; i < int(3 * DamageList::kMaxRects); ++i) {
        const DamageRect r{(i * 37) % 290, (i * 53) % 170, (i * 37) % 290 + 3 + i % 4, (i * 53) % 170 + 2 + i % 5};
        added.push_back(r);
        damage.add(r);
        ASSERT_LE(damage.size(), DamageList::kMaxRects);
    }
    for (const DamageRect& r : added) {
        bool covered = false;
        for (size_t i = 0; i < damage.size(); ++i)
            covered = covered || (damage[i].x0 <= r.x0 && damage[i].y0 <= r.y0 && damage[i].x1 >= r.x1 &&
                                  damage[i].y1 >= r.y1);
        EXPECT_TRUE(covered) << r.x0 << "," << r.y0;
    }
    // No two kept rectangles touch: they would have been one.
    for (size_t i = 0; i < damage.size(); ++i)
        for (size_t j = i + 1; j < damage.size(); ++j)
            EXPECT_FALSE(damage[i].x0 <= damage[j].x1 && damage[j].x0 <= damage[i].x1 &&
                         damage[i].y0 <= damage[j].y1 && damage[j].y0 <= damage[i].y1);
    damage.clear();
    damage.add({5, 5, 5, 9});
    EXPECT_EQ(damage.size(), 0u);
}

TEST(DamageRectangles, AreShownAsOneCopyOfTheirBoundsWhenThatCopiesLittleMore) {
    struct Case {
        const char* what;
        std::vector<DamageRect> rects;
        DamageRect bounds;
        bool asOne;
    };
    const Case cases[] = {
        {"none", {}, {0, 0, 0, 0}, true},
        {"one", {{10, 20, 30, 40}}, {10, 20, 30, 40}, true},
        // The main menu's: a wide band, a picture in it and two sparks.
        {"a menu frame",
         {{382, 581, 1028, 768}, {169, 599, 331, 731}, {290, 740, 317, 768}, {358, 641, 377, 660}},
         {169, 581, 1028, 768},
         true},
        // Two sparks far apart: their bounds waste fewer pixels than a
        // round trip is worth.
        {"two small ones apart", {{0, 0, 10, 10}, {200, 200, 210, 210}}, {0, 0, 210, 210}, true},
        {"two small ones wider apart", {{0, 0, 10, 10}, {300, 300, 310, 310}}, {0, 0, 310, 310}, false},
        // Twenty sparks over a band: one copy saves nineteen round trips.
        {"sparks over a band",
         {{0, 0, 20, 20},     {40, 160, 60, 180},  {80, 0, 100, 20},    {120, 160, 140, 180}, {160, 0, 180, 20},
          {200, 160, 220, 180}, {240, 0, 260, 20},  {280, 160, 300, 180}, {320, 0, 340, 20},  {360, 160, 380, 180},
          {400, 0, 420, 20},  {440, 160, 460, 180}, {480, 0, 500, 20},  {520, 160, 540, 180}, {560, 0, 580, 20},
          {600, 160, 620, 180}, {640, 0, 660, 20},  {680, 160, 700, 180}, {720, 0, 740, 20},  {760, 160, 780, 180}},
         {0, 0, 780, 180},
         true},
        // Opposite corners of the window: copied apart.
        {"opposite corners", {{0, 0, 400, 200}, {966, 568, 1366, 768}}, {0, 0, 1366, 768}, false},
        // Waste just the rectangles' own area: still one.
        {"waste equal to the area", {{0, 0, 300, 300}, {0, 900, 300, 1200}}, {0, 0, 300, 1200}, true},
        {"waste just past the area", {{0, 0, 300, 300}, {0, 901, 300, 1201}}, {0, 0, 300, 1201}, false},
    };
    for (const Case& c : cases) {
        DamageList damage;
        for (const DamageRect& r : c.rects) damage.add(r);
        ASSERT_EQ(damage.size(), c.rects.size()) << c.what;
        const DamageRect b = damage.bounds();
        EXPECT_EQ(b.x0, c.bounds.x0) << c.what;
        EXPECT_EQ(b.y0, c.bounds.y0) << c.what;
        EXPECT_EQ(b.x1, c.bounds.x1) << c.what;
        EXPECT_EQ(b.y1, c.bounds.y1) << c.what;
        EXPECT_EQ(damage.showsAsOne(), c.asOne) << c.what;
    }
}

}  // namespace
