#include "modes/planet/PlanetInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "media/ScreenScaler.h"
#include "modes/planet/PlanetControl.h"
#include "ui/Widget.h"

namespace {

// A 1024 x 768 screen with a 400 x 400 planet centred on it, its control and
// the input rules over an injected clock. Points are the same in both forms.
class Scene {
public:
    explicit Scene(int mode = 0, float planetSize = 400.0f) {
        ScreenScaler& scaler = ScreenScaler::instance();
        scaler.designWidth = 1024;
        scaler.designHeight = 768;
        scaler.windowWidth = 1024;
        scaler.windowHeight = 768;
        scaler.contentScale = 1.0f;
        scaler.viewScale = 1.0f;
        screen.setFrame(ofRectangle(0.0f, 0.0f, 1024.0f, 768.0f));
        planet = new Widget("Planet");
        planet->setOwned(true);
        planet->setFrame(ofRectangle(0.0f, 0.0f, planetSize, planetSize));
        screen.addChild(planet);
        control.setMode(mode);
        control.setPlanet(planet);
        input.setTurnListener([this](float delta, double ms, bool spin) { turns.emplace_back(delta, ms, spin); });
    }
    ofPoint centre() const {
        const ofRectangle f = planet->getFrame();
        return ofPoint(f.x + f.width / 2, f.y + f.height / 2);
    }
    float rotation() const { return planet->getTransform().getRotation(); }
    float scale() const { return planet->getTransform().getScale().x; }
    // One frame as the screen runs it: the input first, then the control.
    void frame(double ms, bool locked = false, PlanetInput::HeldButton held = PlanetInput::kNoButton) {
        input.update(ms, locked, held);
        control.mover().update(ms);
        control.scaler().update(ms);
        control.rotate().update(ms);
        clock += static_cast<uint32_t>(ms);
    }
    // Down, moves and up at the clock's time; the answer of the release.
    PlanetInput::Release drag(const std::vector<ofPoint>& points) {
        input.touchDown(points.front(), points.front(), false);
        for (size_t i = 1; i < points.size(); ++i) input.touchMoved(points[i], points[i], false);
        return input.touchUp(points.back(), points.back(), false);
    }

    Widget screen;
    Widget* planet = nullptr;
    PlanetControl control;
    uint32_t clock = 5000;
    PlanetInput input{control, [this] { return clock; }};
    std::vector<std::tuple<float, double, bool>> turns;
};

TEST(PlanetInput, TakesTouchesInItsZoneUnlessLocked) {
    Scene scene;
    EXPECT_TRUE(scene.input.isInTouchZone(ofPoint(512.0f + 170.0f, 384.0f)));
    EXPECT_FALSE(scene.input.isInTouchZone(ofPoint(512.0f + 171.0f, 384.0f)));
    scene.input.setTouchZoneFactor(1.0f);
    EXPECT_TRUE(scene.input.isInTouchZone(ofPoint(512.0f, 384.0f + 200.0f)));
    scene.planet->setScale(0.5f);
    EXPECT_FALSE(scene.input.isInTouchZone(ofPoint(512.0f, 384.0f + 101.0f)));

    EXPECT_FALSE(scene.input.touchDown(ofPoint(512.0f, 384.0f), ofPoint(512.0f, 384.0f), true));
    EXPECT_FALSE(scene.input.touchDown(ofPoint(900.0f, 384.0f), ofPoint(900.0f, 384.0f), false));
    EXPECT_FALSE(scene.input.touchMoved(ofPoint(600.0f, 384.0f), ofPoint(600.0f, 384.0f), false))
        << "not dragging: the children get it";
    EXPECT_TRUE(scene.input.touchDown(ofPoint(512.0f, 384.0f), ofPoint(512.0f, 384.0f), false));
    EXPECT_TRUE(scene.input.touchMoved(ofPoint(530.0f, 380.0f), ofPoint(530.0f, 380.0f), false));
    EXPECT_NEAR(scene.centre().x, 530.0f, 0.01f) << "a drag moves the planet at once";
    EXPECT_NEAR(scene.centre().y, 380.0f, 0.01f);
    EXPECT_TRUE(scene.input.touchCancelled());
    EXPECT_FALSE(scene.input.touchCancelled());
}

// A release closer than 3 units to its touch is a tap, also one that ends a
// drag; the last finger of a pinch lifting in the same frame is none.
TEST(PlanetInput, ATapAsksToLeaveButNotTheEndOfAPinch) {
    Scene scene;
    EXPECT_EQ(scene.drag({ofPoint(500.0f, 400.0f), ofPoint(502.9f, 400.0f)}), PlanetInput::kTap);
    EXPECT_FALSE(scene.input.isDragging());
    EXPECT_EQ(scene.drag({ofPoint(500.0f, 400.0f), ofPoint(503.0f, 400.0f)}), PlanetInput::kTaken);

    EXPECT_FALSE(scene.input.touchesEnded()) << "no pinch kept: the children get it";
    EXPECT_EQ(scene.drag({ofPoint(500.0f, 400.0f), ofPoint(500.0f, 400.0f)}), PlanetInput::kTaken);
    scene.frame(16.0);
    EXPECT_EQ(scene.drag({ofPoint(500.0f, 400.0f), ofPoint(500.0f, 400.0f)}), PlanetInput::kTap)
        << "the next frame clears the pinch's end";
    EXPECT_EQ(scene.input.touchUp(ofPoint(600.0f, 400.0f), ofPoint(600.0f, 400.0f), false), PlanetInput::kNotTaken)
        << "no drag: the children get the release";
}

TEST(PlanetInput, ASecondQuickReleaseNearTheFirstRecentres) {
    const struct {
        double gapMs;
        float offset;
        bool recentres;
    } cases[] = {{100.0, 1.0f, true}, {250.0, 7.9f, true}, {260.0, 1.0f, false}, {100.0, 8.0f, false}};
    for (const auto& c : cases) {
        Scene scene;
        // Each drag's last move is under 4 units, so neither flings.
        scene.drag({ofPoint(512.0f, 384.0f), ofPoint(558.0f, 384.0f), ofPoint(560.0f, 384.0f)});
        scene.frame(c.gapMs);
        const ofPoint release(560.0f + c.offset, 384.0f);
        const ofPoint before(release.x - 2.0f, 384.0f);
        scene.input.touchDown(ofPoint(540.0f, 384.0f), ofPoint(540.0f, 384.0f), false);
        scene.input.touchMoved(before, before, false);
        scene.input.touchMoved(release, release, false);
        EXPECT_EQ(scene.input.touchUp(release, release, false), PlanetInput::kTaken);
        const MoveAnimation& move = scene.control.mover().current();
        if (c.recentres) {
            EXPECT_TRUE(move.active) << c.gapMs << " " << c.offset;
            EXPECT_NEAR(move.to.x, 512.0f, 0.01f);
            EXPECT_NEAR(move.to.y, 384.0f, 0.01f);
            EXPECT_FLOAT_EQ(move.duration, 0.75f);
            EXPECT_EQ(move.easing, MoveAnimation::kSineInOut);
        } else {
            // Inside the limit already: the return goes to where it is.
            EXPECT_NEAR(move.to.x, scene.centre().x, 0.01f) << c.gapMs << " " << c.offset;
        }
        EXPECT_EQ(scene.input.tapTracker().sinceRelease, 0.0);
    }
}

// Released at 4000 units a second (clamped to 2000), the planet glides on,
// slowing to 0.00006 of its speed a second, until the speed is 25 or less;
// then it is brought back inside and the tracker rests.
TEST(PlanetInput, AFlingDecaysUntilTwentyFive) {
    Scene scene;
    scene.input.touchDown(ofPoint(512.0f, 384.0f), ofPoint(512.0f, 384.0f), false);
    scene.input.touchMoved(ofPoint(552.0f, 384.0f), ofPoint(552.0f, 384.0f), false);
    scene.clock += 10;
    scene.input.touchUp(ofPoint(552.0f, 384.0f), ofPoint(552.0f, 384.0f), false);
    EXPECT_FLOAT_EQ(scene.input.flingTracker().speed, 2000.0f);
    EXPECT_FLOAT_EQ(scene.input.flingTracker().direction.x, 1.0f);

    int frames = 0;
    while (scene.input.flingTracker().speed > PlanetInput::kFlingStopSpeed && frames < 1000) {
        scene.frame(16.0);
        ++frames;
    }
    // f = exp(0.016 ln 0.00006) per frame; 29 frames take it under 25, and
    // the way is 2000 (1 - f^29) / -ln 0.00006.
    EXPECT_EQ(frames, 29);
    const double f = std::exp(0.016 * std::log(0.00006));
    const double way = 2000.0 * (1.0 - std::pow(f, 29)) / -std::log(0.00006);
    EXPECT_NEAR(scene.centre().x, 552.0 + way, 0.05);
    EXPECT_FALSE(scene.input.flingTracker().tracking);
    EXPECT_EQ(scene.input.flingTracker().speed, 0.0f);
    EXPECT_TRUE(scene.control.mover().isActive()) << "brought back inside";

    // A drag whose last move is under 4 units leaves no fling.
    Scene slow;
    slow.input.touchDown(ofPoint(512.0f, 384.0f), ofPoint(512.0f, 384.0f), false);
    slow.input.touchMoved(ofPoint(520.0f, 384.0f), ofPoint(520.0f, 384.0f), false);
    slow.input.touchMoved(ofPoint(523.0f, 384.0f), ofPoint(523.0f, 384.0f), false);
    slow.input.touchUp(ofPoint(523.0f, 384.0f), ofPoint(523.0f, 384.0f), false);
    EXPECT_EQ(slow.input.flingTracker().speed, 0.0f);
}

TEST(PlanetInput, TheWheelZoomsByItsStepsAndCityModeClampsAfterwards) {
    const struct {
        float step;
        int times;
        float level;
    } cases[] = {{64.0f, 1, 0.064f}, {64.0f, 3, 0.192f}, {-64.0f, 2, -0.128f}, {64.0f, 40, 1.0f}, {-64.0f, 40, -1.0f}};
    for (const auto& c : cases) {
        Scene scene;
        for (int i = 0; i < c.times; ++i) scene.input.wheel(ofPoint(0.0f, c.step), false);
        EXPECT_NEAR(scene.control.scaler().level(), c.level, 1e-5f) << c.step << " x " << c.times;
        EXPECT_NEAR(scene.scale(), scene.control.scaler().levelToScale(c.level), 1e-5f);
    }
    Scene locked;
    locked.input.wheel(ofPoint(0.0f, 64.0f), true);
    EXPECT_EQ(locked.control.scaler().level(), 0.0f);

    // A 1600 map at x 800 covers the window; zoomed out to 0.75 it must
    // stand at 600 or less to keep doing so.
    Scene city(1, 1600.0f);
    city.control.mover().moveTo(ofPoint(800.0f, 384.0f), 0.0, MoveAnimation::kLinear);
    ASSERT_NEAR(city.centre().x, 800.0f, 0.01f);
    for (int i = 0; i < 16; ++i) city.input.wheel(ofPoint(0.0f, -64.0f), false);
    EXPECT_NEAR(city.centre().x, 600.0f, 0.01f);
}

// Two kept fingers that turn by atan2(100, 200) and spread from 200 to
// 223.6 turn the planet by that angle and zoom it by 0.118 levels.
TEST(PlanetInput, PinchAndTwistNeedTwoTouchesInBothSets) {
    const TouchMap two{{0, ofPoint(412.0f, 384.0f)}, {1, ofPoint(612.0f, 384.0f)}};
    const TouchMap turned{{0, ofPoint(412.0f, 384.0f)}, {1, ofPoint(612.0f, 484.0f)}};
    const TouchMap one{{0, ofPoint(412.0f, 384.0f)}};
    const TouchMap same{{0, ofPoint(500.0f, 384.0f)}, {1, ofPoint(500.0f, 384.0f)}};
    const float angle = std::atan2(100.0f, 200.0f) * 180.0f / static_cast<float>(M_PI);
    const struct {
        const char* what;
        TouchMap before, after;
        float turn, level;
    } cases[] = {
        {"two and two", two, turned, angle, std::sqrt(200.0f * 200.0f + 100.0f * 100.0f) / 200.0f - 1.0f},
        {"one before", one, turned, 0.0f, 0.0f},
        {"one after", two, one, 0.0f, 0.0f},
        {"no distance before: no zoom", same, turned, angle, 0.0f},
    };
    for (const auto& c : cases) {
        Scene scene;
        scene.input.touchesBegan(c.before.size());
        ASSERT_TRUE(scene.input.takeTouches(c.before, scene.screen.getLocalBounds())) << c.what;
        EXPECT_TRUE(scene.input.touchesMoved(c.after, false)) << c.what;
        EXPECT_NEAR(scene.rotation(), normalizeDegrees(c.turn), 1e-3f) << c.what;
        EXPECT_NEAR(scene.control.scaler().level(), c.level, 1e-5f) << c.what;
    }
    Scene scene;
    EXPECT_FALSE(scene.input.touchesMoved(turned, false)) << "nothing kept: the children get it";
    EXPECT_FALSE(scene.input.takeTouches({{0, ofPoint(10.0f, 10.0f)}, {1, ofPoint(1100.0f, 10.0f)}},
                                         scene.screen.getLocalBounds()))
        << "a touch outside the screen";
    scene.input.takeTouches(two, scene.screen.getLocalBounds());
    EXPECT_TRUE(scene.input.touchesMoved(turned, true)) << "locked: taken, nothing done";
    EXPECT_EQ(scene.rotation(), 0.0f);
    EXPECT_EQ(scene.control.scaler().level(), 0.0f);
}

// In city mode a pinch zooms four times as much and keeps the point between
// the fingers where it is.
TEST(PlanetInput, ACityPinchZoomsAboutTheFingers) {
    Scene scene(1, 1600.0f);
    const TouchMap before{{0, ofPoint(562.0f, 384.0f)}, {1, ofPoint(662.0f, 384.0f)}};
    const TouchMap after{{0, ofPoint(560.0f, 384.0f)}, {1, ofPoint(664.0f, 384.0f)}};
    scene.input.touchesBegan(2);
    scene.input.takeTouches(before, scene.screen.getLocalBounds());
    scene.input.touchesMoved(after, false);
    EXPECT_NEAR(scene.control.scaler().level(), 0.16f, 1e-5f);
    const float s1 = scene.scale();
    EXPECT_NEAR(s1, 1.12f, 1e-5f);
    // c x s1 - pinch x (s1 - 1), with c the centre at scale 1 and the pinch
    // centre at 612: the planet slides away from the fingers as it grows.
    EXPECT_NEAR(scene.centre().x, 500.0f, 0.01f);
    EXPECT_NEAR(scene.centre().y, 384.0f, 0.01f);
    EXPECT_EQ(scene.rotation(), 0.0f) << "the city never turns";
}

// The last two steps of a twist spin on over 1.5 s when the fingers lift:
// (10 + 10) x 2 / 0.5 s x 1.5 = 120 degrees.
TEST(PlanetInput, ATwistSpinsOnWhenTheFingersLift) {
    Scene scene;
    auto at = [](float degrees) {
        const float r = degrees * static_cast<float>(M_PI) / 180.0f;
        return TouchMap{{0, ofPoint(512.0f, 384.0f)}, {1, ofPoint(512.0f + 100.0f * std::cos(r), 384.0f + 100.0f * std::sin(r))}};
    };
    scene.input.touchesBegan(2);
    scene.input.takeTouches(at(0.0f), scene.screen.getLocalBounds());
    scene.input.touchesMoved(at(10.0f), false);
    scene.frame(16.0);
    scene.input.touchesMoved(at(20.0f), false);
    EXPECT_NEAR(scene.input.lastStep(), 10.0f, 1e-3f);
    EXPECT_NEAR(scene.input.previousStep(), 0.0f, 1e-3f) << "the frame between recorded a step of 0";
    scene.input.touchesMoved(at(30.0f), false);
    scene.turns.clear();
    EXPECT_TRUE(scene.input.touchesEnded());
    ASSERT_EQ(scene.turns.size(), 1u);
    EXPECT_NEAR(std::get<0>(scene.turns[0]), 120.0f, 0.01f);
    EXPECT_EQ(std::get<1>(scene.turns[0]), 1500.0);
    EXPECT_TRUE(std::get<2>(scene.turns[0]));
    EXPECT_TRUE(scene.control.rotate().isActive());
    EXPECT_EQ(scene.input.fingerCount(), 0);
}

// Held, a button turns the planet 30 degrees a second; let go, the turn
// slows by 0.015 of its speed a frame until it is 1 or less.
TEST(PlanetInput, TheRotationButtonsTurnThirtyDegreesASecondAndCoastOut) {
    Scene scene;
    for (int frame = 0; frame < 60; ++frame) scene.frame(1000.0 / 60.0, false, PlanetInput::kRotateRight);
    EXPECT_NEAR(scene.rotation(), 30.0f, 0.01f);
    const float held = scene.rotation();
    int frames = 0;
    while (scene.input.buttonSpeed() > 1.0f && frames < 1000) {
        scene.frame(1000.0 / 60.0);
        ++frames;
    }
    // From 30 x 0.985 down to 30 x 0.985^225 (still above 1), half a degree
    // a frame at full speed.
    EXPECT_EQ(frames, 225);
    const float coasted = scene.rotation() - held;
    EXPECT_NEAR(coasted, 0.5f * 0.985f * (1.0f - std::pow(0.985f, 225.0f)) / 0.015f, 0.05f);
    scene.frame(16.0);
    EXPECT_NEAR(scene.rotation() - held, coasted, 1e-4f) << "stopped";
    EXPECT_EQ(scene.input.lastStep(), 0.0f);

    Scene left;
    left.frame(100.0, false, PlanetInput::kRotateLeft);
    EXPECT_NEAR(left.rotation(), 357.0f, 0.01f);
    left.frame(100.0, true, PlanetInput::kRotateLeft);
    EXPECT_NEAR(left.rotation(), 357.0f, 0.01f) << "locked";
}

TEST(PlanetInput, CityModeIgnoresEveryRotation) {
    Scene scene(1, 1600.0f);
    for (int frame = 0; frame < 30; ++frame) scene.frame(16.0, false, PlanetInput::kRotateLeft);
    scene.input.rotatePlanet(45.0f, 0.0, false);
    scene.input.twistFling();
    const TouchMap a{{0, ofPoint(412.0f, 384.0f)}, {1, ofPoint(612.0f, 384.0f)}};
    const TouchMap b{{0, ofPoint(412.0f, 384.0f)}, {1, ofPoint(612.0f, 584.0f)}};
    scene.input.touchesBegan(2);
    scene.input.takeTouches(a, scene.screen.getLocalBounds());
    scene.input.touchesMoved(b, false);
    scene.input.touchesEnded();
    scene.frame(16.0);
    EXPECT_EQ(scene.rotation(), 0.0f);
    EXPECT_TRUE(scene.turns.empty());
    EXPECT_EQ(scene.input.lastStep(), 0.0f);
    EXPECT_FALSE(scene.control.rotate().isActive());
}

} // namespace
