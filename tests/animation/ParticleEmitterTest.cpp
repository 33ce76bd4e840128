// Emitters at run time, driven frame by frame with a seeded random source
// and drawn through a renderer that lists its calls: batches and their
// limits, sizes, gravity, collisions and bounces, stopping and finishing,
// numbers a file may get wrong, spawn areas, and the drawing of each
// particle by type and blend type.

#include "animation/ParticleEmitter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "animation/FakeParticleAPI.h"
#include "animation/ParticleSystem.h"
#include "utils/Random15.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// An emitter that does nothing it is not told to: one long-lived,
// motionless, white square of size 10 per batch, spawned at its position.
ParticleEmitterSettings quiet() {
    ParticleEmitterSettings s;
    s.maxParticles = 1000;
    s.timeForGenerate = 0.01f;
    s.numGenerateParticle = 1;
    // A life of 100 outlasts every test that keeps it, so nothing dies unless a test shortens the
    // life.
    s.minLifeTime = s.maxLifeTime = 100.0f;
    s.partType = 0;
    s.startSize0 = s.startSize1 = s.endSize = 10.0f;
    // With the default spawn area and these sizes of zero, every particle starts on the emitter's
    // position.
    s.quadRespSizeX = s.quadRespSizeY = 0.0f;
    for (int i = 0; i < 4; ++i) s.color1[i] = s.color2[i] = s.color3[i] = 1.0f;
    s.startAngleMove0 = s.startAngleMove1 = 0.0f;
    s.startSpeed0 = s.startSpeed1 = 0.0f;
    s.acceleration0 = s.acceleration1 = 0.0f;
    // posType 1 fixes each particle's position at birth; with 0 the position is kept relative to
    // the emitter and drawn from it, as the relative-drawing test shows.
    s.posType = 1;
    return s;
}

class ParticleEmitterTest : public testing::Test {
protected:
    // The random source gets the same seed before every test, so spawn areas and random ranges
    // repeat from run to run.
    void SetUp() override { srand15(7); }

    // The system owns each emitter through a unique_ptr, so the returned reference stays valid
    // when later emitters are added; the settings are copied in, and later changes to the caller's
    // struct do not reach the emitter.
    ParticleEmitter& add(const ParticleEmitterSettings& settings) {
        system.emitters.push_back(std::make_unique<ParticleEmitter>(&system));
        system.emitters.back()->settings = settings;
        return *system.emitters.back();
    }
    // Runs the system in frames of the given milliseconds, as the widget does.
    void frames(int count, double ms) {
        // The system is given the frame in hundredths of a second: 16 ms becomes 1.6.
        for (int i = 0; i < count; ++i) system.update(static_cast<float>(ms / 1000.0 * 100.0));
    }

    FakeParticleAPI api;
    ParticleSystem system;
};

// Each 16 ms frame is longer than the spawn interval, so each frame brings one batch of three: 3,
// 6 and so on up to 15 after five frames.
TEST_F(ParticleEmitterTest, OneBatchASixteenMillisecondFrame) {
    ParticleEmitterSettings s = quiet();
    s.numGenerateParticle = 3;
    ParticleEmitter& emitter = add(s);
    for (int frame = 1; frame <= 5; ++frame) {
        frames(1, 16.0);
        EXPECT_EQ(emitter.liveCount(), static_cast<size_t>(3 * frame)) << frame;
        // Reset, not reduced by the interval.
        EXPECT_EQ(emitter.spawnTimer(), 0.0f) << frame;
    }
}

// Three batches make 9; a fourth would make 12, past the 10 allowed, so it is dropped entirely
// rather than cut to one particle, and the count holds at 9.
TEST_F(ParticleEmitterTest, ABatchThatWouldPassTheMaximumIsSkippedWhole) {
    ParticleEmitterSettings s = quiet();
    s.maxParticles = 10;
    s.numGenerateParticle = 3;
    ParticleEmitter& emitter = add(s);
    std::vector<size_t> counts;
    for (int frame = 0; frame < 5; ++frame) {
        frames(1, 16.0);
        counts.push_back(emitter.liveCount());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{3, 6, 9, 9, 9}));
}

TEST_F(ParticleEmitterTest, NoRoomOrNoBatchNeverSpawns) {
    const struct {
        int32_t maxParticles, numGenerateParticle;
    } cases[] = {{0, 3}, {10, 0}, {2, 3}, {5, -1}};
    // Each case runs in a system of its own, so nothing from an earlier case counts: no room at
    // all, a batch of zero, a batch larger than the maximum, and a negative batch.
    for (const auto& c : cases) {
        ParticleSystem own;
        own.emitters.push_back(std::make_unique<ParticleEmitter>(&own));
        ParticleEmitter& emitter = *own.emitters.back();
        emitter.settings = quiet();
        emitter.settings.maxParticles = c.maxParticles;
        emitter.settings.numGenerateParticle = c.numGenerateParticle;
        // Ten 16 ms frames, in the hundredths of a second that the system takes.
        for (int i = 0; i < 10; ++i) own.update(1.6f);
        EXPECT_EQ(emitter.liveCount(), 0u) << c.maxParticles << " " << c.numGenerateParticle;
    }
}

// With a life of 1, the size falls from 20 to 4 at 16 per unit of age: 20 less 16 x 0.25 is 16
// after the first step.
TEST_F(ParticleEmitterTest, SizeStopsAtTheEndSize) {
    ParticleEmitterSettings s = quiet();
    s.maxParticles = 1;
    s.minLifeTime = s.maxLifeTime = 1.0f;
    s.startSize0 = s.startSize1 = 20.0f;
    s.endSize = 4.0f;
    ParticleEmitter& emitter = add(s);
    emitter.update(0.25f);
    ASSERT_EQ(emitter.liveCount(), 1u);
    EXPECT_NEAR(emitter.particles().front().size, 16.0f, 1e-4);
    // A host that raises the end size: shrinking stops there.
    emitter.settings.endSize = 12.0f;
    emitter.update(0.25f);
    EXPECT_NEAR(emitter.particles().front().size, 12.0f, 1e-4);
    emitter.update(0.25f);
    // The third step would shrink the size further, and it is held at the raised end size of 12.
    EXPECT_FLOAT_EQ(emitter.particles().front().size, 12.0f);
}

// With a gravity force of 1 the fall speed grows by 10 a second; over 60 steps of 1/60 s the fall
// is 10 t² times (0 + 1 + ... + 59) = 1770, that is 1770 / 360 = 4.9167, and the speed ends at 10.
TEST_F(ParticleEmitterTest, GravityPullsByItsClosedForm) {
    ParticleEmitterSettings s = quiet();
    s.maxParticles = 1;
    s.gravityForce = 1.0f;
    ParticleEmitter& emitter = add(s);
    const float t = 1.0f / 60.0f;
    double fall = 0.0;
    for (int step = 0; step < 60; ++step) {
        // Each step moves by the speed it starts with, then gains t x 10.
        fall += t * (10.0 * step * t);
        emitter.update(t);
    }
    ASSERT_EQ(emitter.liveCount(), 1u);
    const Particle& p = emitter.particles().front();
    EXPECT_NEAR(p.fallSpeed, 10.0f, 1e-4);
    EXPECT_NEAR(fall, 4.9167, 1e-4);
    EXPECT_NEAR(p.y, fall, 1e-4);
    // x stays 0, since quiet gives no speed and gravity acts on y alone.
    EXPECT_FLOAT_EQ(p.x, 0.0f);
}

TEST_F(ParticleEmitterTest, DirectionAndSpeedFollowTheAngle) {
    ParticleEmitterSettings s = quiet();
    s.maxParticles = 1;
    s.startAngleMove0 = kPi / 2.0f;  // up, on a screen whose y grows downwards
    s.startSpeed0 = 10.0f;
    s.acceleration0 = 0.5f;  // x 100 per second per second
    ParticleEmitter& emitter = add(s);
    emitter.update(0.5f);
    emitter.update(0.5f);
    const Particle& p = emitter.particles().front();
    EXPECT_NEAR(p.x, 0.0f, 1e-4);
    // 0.5 s at 10, then 0.5 s at 10 + 0.5 x 100 x 0.5.
    EXPECT_NEAR(p.y, -(5.0f + 0.5f * 35.0f), 1e-3);
    // The speed gains 50 a second after each move, 25 a step: 10, then 35, then 60.
    EXPECT_NEAR(p.speed, 60.0f, 1e-3);
}

TEST_F(ParticleEmitterTest, ACrossingParticleGoesBackAndBounces) {
    // Straight falls (no horizontal motion at all) and a straight run to the
    // right, onto a floor or a wall, beside a segment or through it.
    struct Case {
        const char* what;
        float gravity, speed;
        CollisionPoint a, b;
        int destroy;
        bool hit;
        float bounceX, bounceY;
    };
    // The destroy flag removes a particle that hits. Beside the floor, the segment from x 100 to
    // 200 misses the fall at x 0. Along the wall's line, the step lies on the segment itself,
    // parallel to it, and must neither hit nor give NaN.
    const Case cases[] = {
        {"fall onto a floor", 100.0f, 0.0f, {-50, 20, 0, 0}, {50, 20, 0, 0}, 0, true, 0.0f, -150.0f},
        {"fall beside a floor", 100.0f, 0.0f, {100, 20, 0, 0}, {200, 20, 0, 0}, 0, false, 0.0f, 0.0f},
        {"fall onto a floor that destroys", 100.0f, 0.0f, {-50, 20, 0, 0}, {50, 20, 0, 0}, 1, true, 0.0f, 0.0f},
        {"run into a wall", 0.0f, 100.0f, {25, -50, 0, 0}, {25, 50, 0, 0}, 0, true, -75.0f, 0.0f},
        {"run along a wall's line", 0.0f, 100.0f, {0, 0, 0, 0}, {500, 0, 0, 0}, 0, false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        ParticleSystem own;
        own.emitters.push_back(std::make_unique<ParticleEmitter>(&own));
        ParticleEmitter& emitter = *own.emitters.back();
        emitter.settings = quiet();
        emitter.settings.maxParticles = 1;
        emitter.settings.gravityForce = c.gravity;
        emitter.settings.startSpeed0 = c.speed;
        emitter.settings.bDestroyForCollision = c.destroy;
        // Collision lines belong to the emitter and are added before any particle exists.
        emitter.addCollisionLine({c.a, c.b});
        // Fall: y 0, 0, 10, then 30 crosses y 20. Run: x 10, 20, 30 crosses x 25.
        emitter.update(0.1f);
        emitter.update(0.1f);
        // Copied, so the position before the crossing step survives the update that changes the
        // record.
        const Particle before = emitter.particles().front();
        emitter.update(0.1f);
        // A hit on a destroying segment removes the particle in the same step.
        if (c.hit && c.destroy) {
            EXPECT_EQ(emitter.liveCount(), 0u) << c.what;
            continue;
        }
        ASSERT_EQ(emitter.liveCount(), 1u) << c.what;
        const Particle& p = emitter.particles().front();
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y)) << c.what;
        if (!c.hit) {
            EXPECT_EQ(p.bounceX, 0.0f) << c.what;
            EXPECT_EQ(p.bounceY, 0.0f) << c.what;
            // Each case moves along one axis only, so a change in x + y shows that the particle
            // moved.
            EXPECT_NE(p.x + p.y, before.x + before.y) << c.what << ": moves on";
            continue;
        }
        EXPECT_FLOAT_EQ(p.x, before.x) << c.what << ": back where it was";
        EXPECT_FLOAT_EQ(p.y, before.y) << c.what;
        // Mirrored at three quarters of its last step's speed (20 a step of 0.1 s
        // for the fall, 10 for the run), its own speed and fall gone.
        EXPECT_NEAR(p.bounceX, c.bounceX, 1e-3) << c.what;
        EXPECT_NEAR(p.bounceY, c.bounceY, 1e-3) << c.what;
        EXPECT_EQ(p.fallSpeed, 0.0f) << c.what;
        EXPECT_EQ(p.speed, 0.0f) << c.what;
        const float x = p.x;
        const float y = p.y;
        // With gravity off, the next step moves by the bounce alone and then keeps 95% of it: the
        // fall case moves 15 up and the run 7.5 back to the left.
        emitter.settings.gravityForce = 0.0f;
        emitter.update(0.1f);
        const Particle& after = emitter.particles().front();
        EXPECT_NEAR(after.x, x + 0.1f * c.bounceX, 1e-3) << c.what;
        EXPECT_NEAR(after.y, y + 0.1f * c.bounceY, 1e-3) << c.what;
        EXPECT_NEAR(after.bounceX, c.bounceX * 0.95f, 1e-3) << c.what;
        EXPECT_NEAR(after.bounceY, c.bounceY * 0.95f, 1e-3) << c.what;
    }
}

TEST_F(ParticleEmitterTest, AStoppedSystemFinishesWhenItsLastParticleDied) {
    ParticleEmitterSettings s = quiet();
    s.minLifeTime = s.maxLifeTime = 0.1f;
    add(s);
    ParticleEmitterSettings longer = s;
    longer.minLifeTime = longer.maxLifeTime = 0.2f;
    add(longer);
    // Three frames, each spawning in both emitters.
    frames(3, 16.0);
    EXPECT_FALSE(system.isFinished());
    system.stop();
    EXPECT_FALSE(system.isFinished()) << "particles still live";
    frames(7, 16.0);  // 112 ms: the first emitter's last particle is gone
    EXPECT_EQ(system.emitters[0]->liveCount(), 0u);
    EXPECT_GT(system.emitters[1]->liveCount(), 0u);
    EXPECT_FALSE(system.isFinished());
    // Fourteen frames, 224 ms, after the stop, the second emitter's particles with 0.2 s lives,
    // all born before it, are gone as well.
    frames(7, 16.0);
    EXPECT_TRUE(system.isFinished());
    // Without the stop these frames would spawn, since each one passes the interval.
    frames(3, 16.0);
    EXPECT_EQ(system.emitters[1]->liveCount(), 0u) << "a stopped emitter never spawns again";
}

TEST_F(ParticleEmitterTest, DegenerateLivesAndColourPointsStayFinite) {
    const struct {
        float life, dtColor, dtAlpha;
    } cases[] = {{0.0f, 0.5f, 0.3f}, {1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f}};
    // Each case pairs a life with dtColor and dtAlpha at 0, at 1 or apart. A life of 0 ends on the
    // first update even with no time passing; the others are checked over nine steps of 0.1 s, all
    // inside the 1 s life.
    for (const auto& c : cases) {
        ParticleSystem own;
        own.emitters.push_back(std::make_unique<ParticleEmitter>(&own));
        ParticleEmitter& emitter = *own.emitters.back();
        emitter.settings = quiet();
        ParticleEmitterSettings& s = emitter.settings;
        s.maxParticles = 1;
        s.minLifeTime = s.maxLifeTime = c.life;
        s.dtColor = c.dtColor;
        s.dtAlpha = c.dtAlpha;
        // Colour stops that differ in every channel, so a channel that goes non-finite or outside
        // 0..1 in any span shows up.
        const float c1[4] = {1.0f, 0.0f, 0.5f, 0.0f};
        const float c2[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        const float c3[4] = {0.0f, 1.0f, 0.5f, 0.0f};
        for (int i = 0; i < 4; ++i) {
            s.color1[i] = c1[i];
            s.color2[i] = c2[i];
            s.color3[i] = c3[i];
        }
        emitter.update(0.0f);
        if (c.life == 0.0f) {
            EXPECT_EQ(emitter.liveCount(), 0u) << "a particle without life dies at once";
            continue;
        }
        for (int step = 0; step < 9; ++step) {
            emitter.update(0.1f);
            ASSERT_EQ(emitter.liveCount(), 1u);
            const Particle& p = emitter.particles().front();
            const float channels[4] = {p.r, p.g, p.b, p.a};
            for (int i = 0; i < 4; ++i) {
                EXPECT_TRUE(std::isfinite(channels[i])) << c.dtColor << " " << c.dtAlpha << " channel " << i;
                EXPECT_GE(channels[i], 0.0f);
                EXPECT_LE(channels[i], 1.0f);
            }
            EXPECT_TRUE(std::isfinite(p.size));
        }
    }
}

TEST_F(ParticleEmitterTest, SpawnAreasKeepTheirBounds) {
    ParticleEmitterSettings s = quiet();
    s.numGenerateParticle = 500;
    s.maxParticles = 100000;
    s.quadRespSizeX = 10.0f;
    s.quadRespSizeY = 6.0f;
    ParticleEmitter& rectangle = add(s);
    // Each add copies the settings as they stand, so switching typeResp afterwards changes only
    // the emitters added later.
    s.typeResp = 1;
    s.sphereRespRad = 7.0f;
    ParticleEmitter& disc = add(s);
    s.typeResp = 2;
    ParticleEmitter& mask = add(s);
    // Set after the add but before any update, so every mask particle is born at x 100.
    mask.settings.posX = 100.0f;
    // 500 a frame over four frames gives 2,000 particles in each emitter, well within the maximum.
    frames(4, 16.0);
    // The bounds start at 0, which lies inside the centred area, so they can only widen.
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (const Particle& p : rectangle.particles()) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Centred: the 15-bit draw less its middle, both ends within a hair.
    EXPECT_GE(minX, -5.0f);
    EXPECT_LE(maxX, 5.0f);
    EXPECT_GE(minY, -3.0f);
    EXPECT_LE(maxY, 3.0f);
    // Both ends must also come within half a unit of the edge, so the draw covers nearly the full
    // width.
    EXPECT_LT(minX, -4.5f);
    EXPECT_GT(maxX, 4.5f);
    for (const Particle& p : disc.particles()) EXPECT_LE(std::hypot(p.x, p.y), 7.0f + 1e-4);
    // A mask without points spawns on the emitter.
    for (const Particle& p : mask.particles()) {
        EXPECT_FLOAT_EQ(p.x, 100.0f);
        EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
}

TEST_F(ParticleEmitterTest, DeadParticleRecordsAreUsedAgain) {
    ParticleEmitterSettings s = quiet();
    s.maxParticles = 1;
    s.minLifeTime = s.maxLifeTime = 0.05f;
    ParticleEmitter& emitter = add(s);
    emitter.update(0.02f);
    ASSERT_EQ(emitter.liveCount(), 1u);
    const Particle* first = &emitter.particles().front();
    // Age 0.06 passes the 0.05 life.
    emitter.update(0.04f);  // dies
    EXPECT_EQ(emitter.liveCount(), 0u);
    emitter.update(0.02f);  // a new one in the old record
    ASSERT_EQ(emitter.liveCount(), 1u);
    // The same address means the dead particle's record was taken again rather than a new one
    // made, and its age restarts at the 0.02 of this step.
    EXPECT_EQ(&emitter.particles().front(), first);
    EXPECT_NEAR(emitter.particles().front().age, 0.02f, 1e-6) << "the record starts afresh";
}

TEST_F(ParticleEmitterTest, EachBlendTypeDrawsItsPasses) {
    const struct {
        int32_t blendType;
        std::vector<std::string> calls;
    } cases[] = {
        {0, {"blend 0", "color 1 1 1 1", "rect -5 -5 10 10"}},
        {1, {"blend 1", "color 1 1 1 1", "rect -5 -5 10 10", "blend 0"}},
        {2, {"blend 0", "color 1 1 1 1", "rect -5 -5 10 10", "blend 1", "color 1 1 1 1", "rect -5 -5 10 10", "blend 0"}},
    };
    // Blend type 0 draws one pass under blending 0; type 1 draws one pass under 1 and then sets 0
    // back; type 2 draws the particle twice, under 0 and then under 1, and sets 0 back. The
    // size-10 square at the origin gives rect -5 -5 10 10.
    for (const auto& c : cases) {
        ParticleSystem own;
        own.emitters.push_back(std::make_unique<ParticleEmitter>(&own));
        ParticleEmitter& emitter = *own.emitters.back();
        emitter.settings = quiet();
        emitter.settings.maxParticles = 1;
        emitter.settings.blendType = c.blendType;
        emitter.update(0.02f);
        // Cleared after the spawning update, so only the draw's calls are compared.
        api.calls.clear();
        emitter.draw(api);
        EXPECT_EQ(api.calls, c.calls) << c.blendType;
    }
}

TEST_F(ParticleEmitterTest, EachParticleIsDrawnByItsType) {
    api.sizes["sheet.png"] = {32, 8};
    struct Case {
        const char* what;
        int32_t partType;
        bool sprite;
        float x, y, size, rotation, frame;
        const char* call;
        float frameAfter;
    };
    // Rects round x and y away from zero and take off half the rounded size in whole numbers: 2.5
    // gives 3, less 5 / 2 = 2, so 1; -2.5 gives -3, less 2, so -5; 10.4 and 20.6 give 10 and 21,
    // less 3, so 7 and 18. Sprite calls get the position without the half size taken off.
    const Case cases[] = {
        {"square, halves rounded away from zero", 0, true, 2.5f, -2.5f, 5.0f, 0.0f, 0.0f, "rect 1 -5 5 5", 0.0f},
        {"sprite type without an image object", 1, false, 10.4f, 20.6f, 6.0f, 0.0f, 0.0f, "rect 7 18 6 6", 0.0f},
        {"sprite", 1, true, 10.0f, 20.0f, 6.0f, 0.0f, 2.0f, "image 32x8 at 10 20 6 6 from 0 0 8 8", 2.0f},
        {"turned sprite, scaled by the unrounded size", 1, true, 10.0f, 20.0f, 6.4f, 1.5f, 0.0f,
         "rotated 32x8 at 10 20 angle 1.500 scale 0.800 from 0 0 8 8", 0.0f},
        {"third frame", 2, true, 0.0f, 0.0f, 8.0f, 0.0f, 2.7f, "image 32x8 at 0 0 8 8 from 16 0 8 8", 2.7f},
        {"past the last frame starts again", 2, true, 0.0f, 0.0f, 8.0f, 0.0f, 4.2f,
         "image 32x8 at 0 0 8 8 from 0 0 8 8", 0.0f},
    };
    for (const Case& c : cases) {
        ParticleSystem own;
        own.emitters.push_back(std::make_unique<ParticleEmitter>(&own));
        ParticleEmitter& emitter = *own.emitters.back();
        emitter.settings = quiet();
        if (c.sprite) emitter.setSprite("sheet.png", api);
        emitter.settings.partType = c.partType;
        emitter.settings.maxParticles = 1;
        emitter.settings.blendType = 0;
        // Spawned with quiet settings, then overwritten field by field, so each case draws exactly
        // the particle it describes.
        emitter.update(0.02f);
        Particle& p = emitter.particles().front();
        p.x = c.x;
        p.y = c.y;
        p.size = c.size;
        p.rotation = c.rotation;
        p.frame = c.frame;
        api.calls.clear();
        emitter.draw(api);
        // Three calls: blend 0, the colour and the drawing call; with blend type 0, no restoring
        // call follows.
        ASSERT_EQ(api.calls.size(), 3u) << c.what;
        EXPECT_EQ(api.calls[2], c.call) << c.what;
        EXPECT_FLOAT_EQ(p.frame, c.frameAfter) << c.what;
    }
}

TEST_F(ParticleEmitterTest, ASpriteSetsTheFrameCountOrTurnsParticlesIntoSquares) {
    api.sizes["sheet.png"] = {32, 8};
    api.sizes["flat.png"] = {32, 0};
    ParticleEmitter& emitter = add(quiet());
    emitter.settings.partType = 2;
    emitter.setSprite("sheet.png", api);
    // The frame count is the width over the height: 32 / 8 = 4.
    EXPECT_EQ(emitter.settings.numAnimFrame, 4);
    EXPECT_EQ(emitter.settings.partType, 2);
    emitter.setSprite("flat.png", api);
    EXPECT_EQ(emitter.settings.partType, 0) << "an image of no height";
    emitter.settings.partType = 1;
    // The fake returns no image object for a name it has no size for.
    emitter.setSprite("unknown.png", api);
    EXPECT_EQ(emitter.image(), nullptr);
    EXPECT_EQ(emitter.settings.partType, 0) << "no image object";
}

TEST_F(ParticleEmitterTest, RelativeParticlesAreDrawnFromTheEmitterAndTheOrigin) {
    ParticleEmitterSettings s = quiet();
    s.maxParticles = 1;
    s.blendType = 0;
    s.posType = 0;
    s.posX = 30.0f;
    s.posY = 40.0f;
    ParticleEmitter& emitter = add(s);
    system.originX = 5.0f;
    emitter.update(0.02f);
    EXPECT_FLOAT_EQ(emitter.particles().front().x, 0.0f) << "kept relative to the emitter";
    api.calls.clear();
    emitter.draw(api);
    // Relative particles are drawn at their offset plus the emitter's position plus the origin: x
    // 0 + 30 + 5 = 35 and y 0 + 40, each less the half size 5, give 30 and 35.
    EXPECT_EQ(api.calls.back(), "rect 30 35 10 10");
    // In world mode the position is fixed at birth.
    emitter.settings.posType = 1;
    // Drops the relative particle, so the next update spawns one in world mode.
    emitter.clearParticles();
    emitter.update(0.02f);
    // Born at 30 + 5; moving the emitter afterwards leaves the drawn square where it was.
    EXPECT_FLOAT_EQ(emitter.particles().front().x, 35.0f);
    emitter.settings.posX = 300.0f;
    api.calls.clear();
    emitter.draw(api);
    EXPECT_EQ(api.calls.back(), "rect 30 35 10 10");
}

TEST_F(ParticleEmitterTest, TheSystemDrawsItsEmittersLastFirstBetweenResets) {
    ParticleEmitterSettings s = quiet();
    s.maxParticles = 1;
    s.blendType = 0;
    add(s);
    s.blendType = 1;
    s.posX = 50.0f;
    add(s);
    frames(1, 16.0);
    api.calls.clear();
    system.draw(api);
    // The emitter added last, at x 50, is drawn first; both are drawn between a reset and a flush,
    // followed by another reset, and each emitter's passes are those of its blend type.
    EXPECT_EQ(api.calls, (std::vector<std::string>{"reset", "blend 1", "color 1 1 1 1", "rect 45 -5 10 10", "blend 0",
                                                   "blend 0", "color 1 1 1 1", "rect -5 -5 10 10", "flush", "reset"}));
}

TEST_F(ParticleEmitterTest, TurningTheMoveVectorTurnsTheDirection) {
    ParticleEmitterSettings s = quiet();
    s.maxParticles = 1;
    s.startSpeed0 = 10.0f;
    s.speedRotation = kPi;  // half a turn a second
    s.bRotateMoveVector = 1;
    ParticleEmitter& emitter = add(s);
    // Fifty steps of 0.01 s make 0.5 s, a quarter turn at π a second.
    for (int step = 0; step < 50; ++step) emitter.update(0.01f);
    const Particle& p = emitter.particles().front();
    // From (1, 0) about a quarter turn in small steps: each step turns x
    // first and takes the new y from the turned x, which lags a little
    // behind a true rotation (89.1 degrees here).
    EXPECT_NEAR(p.dirX, 0.0155f, 1e-3);
    EXPECT_NEAR(p.dirY, 0.9999f, 1e-3);
    // The rotation falls by speedRotation x t each step: -π x 0.5 = -π / 2.
    EXPECT_NEAR(p.rotation, -kPi / 2.0f, 1e-5);
}

}  // namespace
