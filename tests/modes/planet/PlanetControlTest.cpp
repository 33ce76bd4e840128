/*
 * Tests the planet screen's camera, a PlanetControl holding a scaler, a mover and a rotator over
 * one planet widget that are each stepped with update(ms). They cover how zoom levels map to
 * scales, the easing curves, the mover's offset limit and its city-mode clamp to the window, a
 * return queued behind a running move, and the rotator's shorter arc, its spins that do or do not
 * end, and its stillness in city mode. The Scene helper sets the shared ScreenScaler singleton and
 * builds a fresh screen and planet for each case.
 */
#include "modes/planet/PlanetControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "media/ScreenScaler.h"
#include "ui/Widget.h"

namespace {

// A 1024 x 768 design screen in a window of the given size, with a planet of
// 400 x 400 as its child.
class Scene {
public:
    // viewScale is the fit of the design into the window: 1366x768 gives min(1.334, 1.0) = 1.0,
    // leaving (1366 - 1024) / 2 = 171 design units of letterbox on each side.
    explicit Scene(uint32_t windowWidth = 1024, uint32_t windowHeight = 768, float planetSize = 400.0f) {
        ScreenScaler& scaler = ScreenScaler::instance();
        scaler.designWidth = 1024;
        scaler.designHeight = 768;
        scaler.windowWidth = windowWidth;
        scaler.windowHeight = windowHeight;
        scaler.contentScale = 1.0f;
        scaler.viewScale = std::min(windowWidth / 1024.0f, windowHeight / 768.0f);
        screen.setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        planet = new Widget("Planet");
        planet->setOwned(true);
        planet->setFrame(ofRectangle(0.0f, 0.0f, planetSize, planetSize));
        screen.addChild(planet);
    }
    // The control over the planet in the mode; the planet is centred.
    PlanetControl& control(int mode = 0) {
        // The mode is set before the planet, and setting the planet centres it on the screen.
        m_control.setMode(mode);
        m_control.setPlanet(planet);
        return m_control;
    }
    ofPoint centre() const {
        // The centre comes from the frame, in the screen's coordinates.
        const ofRectangle f = planet->getFrame();
        return ofPoint(f.x + f.width / 2, f.y + f.height / 2);
    }
    float rotation() const { return planet->getTransform().getRotation(); }
    // Only the x scale is read.
    float scale() const { return planet->getTransform().getScale().x; }

    Widget screen;
    Widget* planet = nullptr;

private:
    PlanetControl m_control;
};

void expectAt(const ofPoint& seen, float x, float y, const std::string& what) {
    EXPECT_NEAR(seen.x, x, 0.01f) << what;
    EXPECT_NEAR(seen.y, y, 0.01f) << what;
}

TEST(PlanetScaler, MapsLevelsToScalesAndClamps) {
    PlanetScaler scaler;
    const struct {
        float level, scale;
    } cases[] = {{-1.0f, 0.75f}, {-0.5f, 0.875f}, {0.0f, 1.0f}, {0.5f, 1.375f},
                 {1.0f, 1.75f},  {-3.0f, 0.75f},  {2.5f, 1.75f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(scaler.levelToScale(c.level), c.scale) << c.level;
    scaler.maxScale = 3.0f;
    EXPECT_FLOAT_EQ(scaler.levelToScale(1.0f), 3.0f);
    EXPECT_FLOAT_EQ(scaler.levelToScale(0.5f), 2.0f);
}

TEST(PlanetScaler, ZoomsAtOnceOrOverTimeAndKeepsThePlanetInside) {
    Scene scene;
    PlanetControl& control = scene.control();
    // A level of 1.5 with no duration is clamped to 1 and applied at once, scale 1.75.
    control.scaler().setLevel(1.5f, 0.0);
    EXPECT_FLOAT_EQ(control.scaler().level(), 1.0f);
    EXPECT_FLOAT_EQ(scene.scale(), 1.75f);
    EXPECT_FALSE(control.scaler().isActive());

    control.scaler().setLevel(-1.0f, 500.0);  // two level units in 0.5 s
    EXPECT_TRUE(control.scaler().isActive());
    control.scaler().update(250.0);
    // The scale moves linearly between the two end scales, not through levelToScale: at half time
    // the level reads 0 while the scale is 1.25, not 1.
    EXPECT_NEAR(scene.scale(), 1.25f, 1e-5f) << "half way from 1.75 to 0.75";
    EXPECT_NEAR(control.scaler().level(), 0.0f, 1e-5f);
    // A step past the end stops exactly at the target.
    control.scaler().update(300.0);
    EXPECT_FLOAT_EQ(scene.scale(), 0.75f);
    EXPECT_FLOAT_EQ(control.scaler().level(), -1.0f);
    EXPECT_FALSE(control.scaler().isActive());
    // Zooming out changes where the planet may stand, so the mover starts a return.
    EXPECT_TRUE(control.mover().isActive()) << "the mover brings it back inside at its next step";
}

TEST(MoveAnimation, EasesLinearlyBySquareRootSquareAndSine) {
    const struct {
        int easing;
        float quarter, half;
    } cases[] = {{MoveAnimation::kLinear, 0.25f, 0.5f},
                 {MoveAnimation::kSquareRoot, 0.5f, 0.70710678f},
                 {MoveAnimation::kSquare, 0.0625f, 0.25f},
                 {MoveAnimation::kSineInOut, 0.14644661f, 0.5f},
                 {7, 0.25f, 0.5f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(MoveAnimation::ease(c.easing, 0.25f), c.quarter, 1e-6f) << c.easing;
        EXPECT_NEAR(MoveAnimation::ease(c.easing, 0.5f), c.half, 1e-6f) << c.easing;
        EXPECT_NEAR(MoveAnimation::ease(c.easing, 0.0f), 0.0f, 1e-6f) << c.easing;
        EXPECT_NEAR(MoveAnimation::ease(c.easing, 1.0f), 1.0f, 1e-6f) << c.easing;
    }
}

TEST(PlanetMover, CentresAtOnceAndMovesEasedOverTime) {
    Scene scene;
    PlanetControl& control = scene.control();
    expectAt(scene.centre(), 512.0f, 384.0f, "centred when the control is set");
    EXPECT_FALSE(control.mover().isActive());

    control.mover().moveTo(ofPoint(612.0f, 384.0f), 1000.0, MoveAnimation::kSquare);
    control.mover().update(500.0);
    // With square easing, half the time covers 0.5² = 0.25 of the 100 units, so 512 + 25 = 537.
    expectAt(scene.centre(), 537.0f, 384.0f, "a quarter of the way at half time");
    control.mover().update(600.0);
    expectAt(scene.centre(), 612.0f, 384.0f, "there");
    EXPECT_FALSE(control.mover().isActive());

    control.mover().moveBy(ofPoint(-12.0f, 16.0f), 0.0);
    expectAt(scene.centre(), 600.0f, 400.0f, "a move of no duration is made at once");
    control.mover().centreOnPoint(ofPoint(250.0f, 150.0f), 0.0);
    // The point 250,150 lies 50 right and 50 up of the planet's own centre at 200,200, so the
    // planet moves to 512 + 50, 384 - 50.
    expectAt(scene.centre(), 562.0f, 334.0f, "screen centre plus the offset from the planet's own centre");
}

// A zero duration completes at the first step, even one of 0 ms.
TEST(PlanetMover, AZeroDurationCompletesAtTheFirstStep) {
    Scene scene;
    PlanetControl& control = scene.control();
    control.mover().moveTo(ofPoint(2000.0f, 384.0f), 0.0, MoveAnimation::kLinear);
    control.mover().returnInside(0.0);
    // A zero-duration move followed by a return stays active until the next update, even one of 0
    // ms.
    EXPECT_TRUE(control.mover().isActive());
    control.mover().update(0.0);
    EXPECT_FALSE(control.mover().isActive());
    // The limit in planet mode: (768 + 0.4 x 400) x 0.5 x 1 = 464.
    expectAt(scene.centre(), 512.0f + 464.0f, 384.0f, "pulled onto the limit");
}

TEST(PlanetMover, TheOffsetLimitDependsOnTheModeAndTheScale) {
    const struct {
        int mode;
        float scale, limit;
    } cases[] = {{0, 1.0f, 464.0f}, {1, 1.0f, 584.0f}, {0, 1.75f, 812.0f}, {1, 0.75f, 438.0f}};
    for (const auto& c : cases) {
        Scene scene;
        PlanetControl& control = scene.control(c.mode);
        scene.planet->setScale(c.scale);
        EXPECT_FLOAT_EQ(control.mover().offsetLimit(), c.limit) << c.mode << " " << c.scale;
    }
    Scene scene;
    PlanetControl& control = scene.control();
    control.mover().moveTo(ofPoint(512.0f + 300.0f, 384.0f + 400.0f), 0.0, MoveAnimation::kLinear);
    // An offset of (300, 400) is 500 long; scaled by 464 / 500 = 0.928 it becomes (278.4, 371.2).
    expectAt(control.mover().limitedTarget(), 512.0f + 278.4f, 384.0f + 371.2f, "500 away, pulled to 464");
    control.mover().moveTo(ofPoint(512.0f + 30.0f, 384.0f), 0.0, MoveAnimation::kLinear);
    expectAt(control.mover().limitedTarget(), 542.0f, 384.0f, "inside: where it is");
}

// A move that runs holds the return back; it starts from wherever the
// planet is when the running move ends.
TEST(PlanetMover, AReturnWaitsBehindARunningMove) {
    Scene scene;
    PlanetControl& control = scene.control();
    control.mover().moveTo(ofPoint(1200.0f, 384.0f), 1000.0, MoveAnimation::kLinear);
    // The return is queued because a move is running; its 0.5 lasts 500 ms here, since its halfway
    // point comes at 250 ms.
    control.mover().returnInside(0.5);
    EXPECT_TRUE(control.mover().queued().active);
    control.mover().update(1000.0);
    expectAt(scene.centre(), 1200.0f, 384.0f, "the running move ends first");
    // The running move has ended, but the queued return only takes over at the next update.
    EXPECT_TRUE(control.mover().isActive());
    control.mover().update(250.0);
    EXPECT_FALSE(control.mover().queued().active);
    expectAt(control.mover().current().from, 1200.0f, 384.0f, "from where it stood");
    // The return aims at the limit on the same side: 512 + 464 = 976, and it is sine eased, so
    // half time lands at 1088.
    expectAt(control.mover().current().to, 976.0f, 384.0f, "to the limit");
    expectAt(scene.centre(), 1088.0f, 384.0f, "sine-eased half way");
    control.mover().update(300.0);
    expectAt(scene.centre(), 976.0f, 384.0f, "inside");
    EXPECT_FALSE(control.mover().isActive());

    control.mover().returnInside(0.0);
    EXPECT_FALSE(control.mover().queued().active) << "nothing running: the return is the current move";
}

// In city mode every target keeps the map over the visible window; in a
// 1366 x 768 window 171 design units of letterbox lie on each side.
TEST(PlanetMover, CityModeClampsEveryTargetToTheWindow) {
    const struct {
        uint32_t width;
        float size;
        ofPoint target, clamped;
    } cases[] = {
        {1024, 1600.0f, ofPoint(512.0f, 384.0f), ofPoint(512.0f, 384.0f)},
        {1024, 1600.0f, ofPoint(900.0f, 384.0f), ofPoint(800.0f, 384.0f)},
        {1024, 1600.0f, ofPoint(100.0f, -500.0f), ofPoint(224.0f, -32.0f)},
        {1366, 1600.0f, ofPoint(900.0f, 384.0f), ofPoint(629.0f, 384.0f)},
        {1366, 1600.0f, ofPoint(100.0f, 384.0f), ofPoint(395.0f, 384.0f)},
        // A map smaller than the window stays centred on it, wherever it
        // was sent; three quarters of a 1536 map in the wide window are
        // narrower than it but taller than the design.
        {1024, 400.0f, ofPoint(512.0f, 384.0f), ofPoint(512.0f, 384.0f)},
        {1024, 400.0f, ofPoint(100.0f, 700.0f), ofPoint(512.0f, 384.0f)},
        {1366, 1152.0f, ofPoint(405.0f, 500.0f), ofPoint(512.0f, 500.0f)},
    };
    for (const auto& c : cases) {
        Scene scene(c.width, 768, c.size);
        PlanetControl& control = scene.control(1);
        control.mover().moveTo(c.target, 0.0, MoveAnimation::kLinear);
        expectAt(scene.centre(), c.clamped.x, c.clamped.y, std::to_string(c.width) + " at once");
        // Moving back to the origin first makes the animated move start somewhere else, so its
        // target has to be clamped on its own.
        control.mover().moveTo(ofPoint(), 0.0, MoveAnimation::kLinear);
        control.mover().moveTo(c.target, 100.0, MoveAnimation::kLinear);
        expectAt(control.mover().current().to, c.clamped.x, c.clamped.y, std::to_string(c.width) + " animated");
        // Sending the planet to an already clamped point leaves it there.
        control.mover().moveTo(c.clamped, 0.0, MoveAnimation::kLinear);
        expectAt(scene.centre(), c.clamped.x, c.clamped.y, std::to_string(c.width) + " clamped again");
    }
    Scene scene(1024, 768, 1600.0f);
    PlanetControl& planetMode = scene.control(0);
    planetMode.mover().moveTo(ofPoint(900.0f, 384.0f), 0.0, MoveAnimation::kLinear);
    // In mode 0 a point 388 from the centre lies within the limit, so it is kept as given.
    expectAt(scene.centre(), 900.0f, 384.0f, "planet mode does not clamp");
}

TEST(PlanetControl, TellsWhereThePlanetStandsFromTheScreenCentre) {
    Scene scene;
    PlanetControl& control = scene.control();
    EXPECT_EQ(control.screenRect(), ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
    expectAt(control.planetOffset(), 0.0f, 0.0f, "centred");
    control.mover().moveTo(ofPoint(542.0f, 344.0f), 0.0, MoveAnimation::kLinear);
    // The offset is the centre minus the screen centre, (542 - 512, 344 - 384) = (30, -40), at a
    // distance of 50.
    expectAt(control.planetOffset(), 30.0f, -40.0f, "moved");
    EXPECT_FLOAT_EQ(control.planetDistance(), 50.0f);
    delete scene.planet;
    // After the planet widget is deleted, the control reports no planet and a zero offset.
    EXPECT_EQ(control.planet(), nullptr) << "the screen deleted it";
    expectAt(control.planetOffset(), 0.0f, 0.0f, "no planet");
}

TEST(PlanetRotate, APlainTurnTakesTheShorterArc) {
    Scene scene;
    PlanetControl& control = scene.control();
    EXPECT_FLOAT_EQ(scene.rotation(), 0.0f);
    control.rotate().rotateTo(350.0f, 1000.0, false);
    control.rotate().update(500.0);
    // Half way between the unit vectors of 0 and 350 degrees points at 355.
    EXPECT_NEAR(scene.rotation(), 355.0f, 0.01f);
    control.rotate().update(600.0);
    EXPECT_NEAR(scene.rotation(), 350.0f, 0.01f);
    EXPECT_FALSE(control.rotate().isActive());

    control.rotate().rotateBy(-700.0f, 0.0, false);
    // 350 - 700 = -350, which normalises to 10.
    EXPECT_NEAR(scene.rotation(), 10.0f, 0.01f) << "at once, normalised";
    EXPECT_FALSE(control.rotate().isActive());
}

TEST(PlanetRotate, ASpinSlowsAndEndsWhenItLastsUnderAboutOnePointFourSeconds) {
    Scene scene;
    PlanetControl& control = scene.control();
    control.rotate().rotateTo(100.0f, 1000.0, true);
    // Up to 200 frames of 16 ms; a 1000 ms spin ends and comes to rest within 2 degrees of the
    // target.
    for (int frame = 0; frame < 200 && control.rotate().isActive(); ++frame) control.rotate().update(16.0);
    EXPECT_FALSE(control.rotate().isActive());
    EXPECT_NEAR(scene.rotation(), 100.0f, 2.0f);
}

// Longer spins approach a progress of sqrt(2) and never end: they turn about
// sqrt(2) / duration of the way and stay active until the next rotateTo.
TEST(PlanetRotate, ASpinLongerThanAboutOnePointFourSecondsNeverEnds) {
    const struct {
        double ms;
        float share;
    } cases[] = {{1500.0, 0.9428f}, {3000.0, 0.4714f}};
    for (const auto& c : cases) {
        Scene scene;
        PlanetControl& control = scene.control();
        control.rotate().rotateTo(200.0f, c.ms, true);
        // 120 s at 60 frames a second; the spin stays active, just short of sqrt(2), having turned
        // sqrt(2) x 1000 / ms of the way, e.g. 1.4142 / 1.5 = 0.9428 of 200 degrees.
        for (int frame = 0; frame < 60 * 120; ++frame) control.rotate().update(1000.0 / 60.0);
        EXPECT_TRUE(control.rotate().isActive()) << c.ms;
        EXPECT_LT(control.rotate().progress(), std::sqrt(2.0f)) << c.ms;
        EXPECT_NEAR(control.rotate().progress(), std::sqrt(2.0f), 0.01f) << c.ms;
        EXPECT_NEAR(scene.rotation(), 200.0f * c.share, 1.5f) << c.ms;
        // A plain rotateTo with no duration replaces the spin at once.
        control.rotate().rotateTo(0.0f, 0.0, false);
        EXPECT_FALSE(control.rotate().isActive()) << "replaced";
    }
}

TEST(PlanetRotate, CityModeNeverTurns) {
    Scene scene;
    PlanetControl& control = scene.control(1);
    // In city mode rotateTo and rotateBy both leave the rotation at 0 and never start the rotator.
    control.rotate().rotateTo(90.0f, 0.0, false);
    control.rotate().rotateBy(45.0f, 1000.0, true);
    control.rotate().update(500.0);
    EXPECT_FLOAT_EQ(scene.rotation(), 0.0f);
    EXPECT_FALSE(control.rotate().isActive());
}

} // namespace
