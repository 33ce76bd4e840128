/*
 * Tests PlanetParallax on a layer widget tied to a PlanetControl's planet. Sky builds the screen,
 * planet and layer once per test. bind reads offset_factor and rotate_factor from the layer and
 * turns it to 45°. update slides the layer by the planet's offset from centre, and turn rotates it
 * over a duration, either in a straight line or eased over the shorter arc.
 */
#include "modes/planet/PlanetParallax.h"

#include <gtest/gtest.h>

#include <string>

#include "media/ScreenScaler.h"
#include "modes/planet/PlanetControl.h"
#include "ui/Widget.h"

namespace {

// A 1024 x 768 screen holding a 400 x 400 planet and a parallax layer of
// 1224 x 968 (it overhangs the screen by 100 on every side).
class Sky {
public:
    Sky() {
        // ScreenScaler is a shared instance, so every Sky sets the design size and a scale of 1
        // again.
        ScreenScaler& scaler = ScreenScaler::instance();
        scaler.designWidth = 1024;
        scaler.designHeight = 768;
        scaler.contentScale = 1.0f;
        screen.setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        planet = new Widget("Planet");
        planet->setOwned(true);
        planet->setFrame(ofRectangle(0.0f, 0.0f, 400.0f, 400.0f));
        screen.addChild(planet);
        layer = new Widget("parallax_far");
        layer->setOwned(true);
        layer->setFrame(ofRectangle(0.0f, 0.0f, 1224.0f, 968.0f));
        screen.addChild(layer);
        // The parallax reads the planet's offset through this control.
        control.setPlanet(planet);
    }
    float angle() const { return layer->getTransform().getRotation(); }

    Widget screen;
    Widget* planet = nullptr;
    Widget* layer = nullptr;
    PlanetControl control;
};

TEST(PlanetParallax, SetUpTurnsTheLayerTo45AndClampsItsFactors) {
    const struct {
        const char* value;  // null: missing
        float factor;
    } cases[] = {{nullptr, 1.0f}, {"0.25", 0.25f}, {"2", 1.0f}, {"-1", 0.0f}, {"0", 0.0f}};
    for (const auto& c : cases) {
        Sky sky;
        if (c.value) {
            sky.layer->set("offset_factor", c.value);
            sky.layer->set("rotate_factor", c.value);
        }
        PlanetParallax parallax;
        parallax.bind(&sky.control, sky.layer);
        EXPECT_FLOAT_EQ(sky.angle(), 45.0f);
        EXPECT_FLOAT_EQ(parallax.offsetFactor, c.factor) << (c.value ? c.value : "missing");
        EXPECT_FLOAT_EQ(parallax.rotateFactor, c.factor) << (c.value ? c.value : "missing");
    }
}

TEST(PlanetParallax, TheLayerSlidesAgainstThePlanetOffsetWithinItsOverhang) {
    Sky sky;
    sky.layer->set("offset_factor", "0.5");
    PlanetParallax parallax;
    parallax.bind(&sky.control, sky.layer);
    // offsetLimit is the planet offset at which the layer reaches its full share of movement.
    const float limit = sky.control.mover().offsetLimit();
    ASSERT_GT(limit, 0.0f);
    // The planet's starting frame counts as centred.
    const ofRectangle centred = sky.planet->getFrame();
    const struct {
        float dx, dy;  // the planet off the screen centre
        float x, y;    // the layer's place
    } cases[] = {
        {0.0f, 0.0f, -100.0f, -100.0f},
        {10.0f * limit, 0.0f, -50.0f, -100.0f},   // beyond the limit: a share of 1
        {-limit / 2, limit, -125.0f, -50.0f},
    };
    for (const auto& c : cases) {
        sky.planet->setPosition(centred.x + c.dx, centred.y + c.dy);
        // Each position is -100 + 0.5 × 100 × (offset / limit), with the ratio clamped to ±1. So
        // -limit/2 gives -125, limit gives -50, and 10 × limit still gives -50.
        parallax.update(0.0);
        EXPECT_NEAR(sky.layer->getPosition().x, c.x, 0.01f) << c.dx << ", " << c.dy;
        EXPECT_NEAR(sky.layer->getPosition().y, c.y, 0.01f) << c.dx << ", " << c.dy;
    }
}

TEST(PlanetParallax, PlainTurnsFollowTheChordAndEndAtTheTarget) {
    Sky sky;
    sky.layer->set("rotate_factor", "0.5");
    PlanetParallax parallax;
    parallax.bind(&sky.control, sky.layer);
    parallax.turn(180.0f, 1000.0, false);
    // The target is 45 + 0.5 × 180 = 135.
    EXPECT_FLOAT_EQ(parallax.targetAngle, 135.0f);
    parallax.update(500.0);
    // Half way along the chord from 45° to 135° lies at 90°.
    EXPECT_NEAR(sky.angle(), 90.0f, 0.01f);
    // Another 600 takes the turn past its 1000 ms, so it stops exactly at the target.
    parallax.update(600.0);
    EXPECT_NEAR(sky.angle(), 135.0f, 0.01f);
    EXPECT_FALSE(parallax.isTurning());

    // Zero time: at once; the start is normalised.
    sky.layer->getTransform().setRotation(-10.0f);
    parallax.turn(40.0f, 0.0, false);
    // -10 becomes 350, and the target 350 + 0.5 × 40 = 370 wraps to 10.
    EXPECT_FLOAT_EQ(parallax.startAngle, 350.0f);
    EXPECT_NEAR(sky.angle(), 10.0f, 0.01f);
    EXPECT_FALSE(parallax.isTurning());
}

TEST(PlanetParallax, EasedTurnsSlowDownAndTakeTheShorterArc) {
    Sky sky;
    PlanetParallax parallax;
    parallax.bind(&sky.control, sky.layer);
    sky.layer->getTransform().setRotation(350.0f);
    parallax.turn(30.0f, 1000.0, true);
    float last = parallax.startAngle;
    float firstStep = -1.0f;
    float lastStep = 0.0f;
    int frames = 0;
    while (parallax.isTurning() && frames < 10000) {
        parallax.update(10.0);
        const float now = sky.angle();
        // The step is normalised, so a forward step across 0° is small and positive, while a
        // backward step would come out near 360.
        const float step = normalizeDegrees(now - last);
        ASSERT_LT(step, 180.0f) << "forward, across 0°";
        if (firstStep < 0.0f) firstStep = step;
        lastStep = step;
        last = now;
        ++frames;
    }
    // At 10 ms per frame a plain 1000 ms turn takes 100 frames, so more frames means the eased
    // turn runs longer.
    EXPECT_GT(frames, 100) << "slower than a plain second";
    EXPECT_LT(lastStep, firstStep);
    // With the default factor of 1, 350 + 30 wraps to 20.
    EXPECT_NEAR(sky.angle(), 20.0f, 0.5f);
}

} // namespace
