#pragma once
// The planet screen's input rules over its planet control: a drag moves the
// planet and may fling it on, a second quick release near the first
// recentres it, a tap asks to leave, the wheel zooms, two fingers pinch and
// twist (a twist spins on when the fingers lift), and the two held rotation
// buttons turn it. City mode pans and zooms but never turns. The planet
// screen owns one and calls it where its own children did not take the
// input; touch points come in two forms, as the screen received them and in
// the screen's local space. The clock (milliseconds of the system timer)
// is injected, so the rules can be run frame by frame. Main thread only.

#include <cstdint>
#include <functional>

#include "ui/Widget.h"
#include "utils/ofTypes.h"

class IPlanetControl;

// Tells a second quick release from a new drag.
struct PlanetTapTracker {
    // Long enough that the first release of a screen never counts as a second.
    static constexpr double kNever = 1.0e9;

    float maxDistance = 8.0f;
    float maxTime = 0.25f;  // seconds
    ofPoint lastRelease;
    double sinceRelease = kNever;  // milliseconds
};

// The speed and direction a drag leaves the planet with, from the points as
// the screen receives them.
struct PlanetFlingTracker {
    void begin(const ofPoint& point, uint32_t now);
    void move(const ofPoint& point, uint32_t now);
    // Sets speed (at most 2000) and direction once the last move's velocity
    // reaches 4.
    void release(const ofPoint& point, uint32_t now);
    void reset();

    ofPoint lastPoint;
    uint32_t time = 0;  // milliseconds of the system timer
    ofPoint velocity;
    ofPoint direction;
    float speed = 0.0f;
    bool tracking = false;
};

class PlanetInput {
public:
    using Clock = std::function<uint32_t()>;
    // Told of every turn of the planet, so the screen's parallax layers can
    // turn with it: the angle, the duration in milliseconds, a spin or not.
    using TurnListener = std::function<void(float delta, double durationMs, bool spin)>;
    enum HeldButton { kNoButton = 0, kRotateLeft = 1, kRotateRight = 2 };
    enum Release { kNotTaken = 0, kTaken = 1, kTap = 2 };

    static constexpr float kFlingStopSpeed = 25.0f;
    static constexpr float kButtonSpeed = 30.0f;  // degrees per second
    static constexpr float kButtonDecay = 0.015f;
    static constexpr double kRecentreSeconds = 0.75;

    // The clock defaults to ofGetSystemTime.
    explicit PlanetInput(IPlanetControl& control, Clock clock = Clock());

    void setTurnListener(TurnListener listener) { m_turnListener = std::move(listener); }
    // The screen's "touch_zone_x" (0.85 when it has none).
    void setTouchZoneFactor(float factor) { m_touchZone = factor; }
    // Within planet width x 0.5 x factor x planet scale of the planet centre.
    bool isInTouchZone(const ofPoint& local);

    // Once a frame, first thing in the screen's update: the fling, the
    // trackers' clocks and, while not locked, the rotation buttons.
    void update(double elapsedMs, bool locked, HeldButton held);

    // A touch the screen's children did not take; true when taken here.
    bool touchDown(const ofPoint& point, const ofPoint& local, bool locked);
    // False when the screen should pass the move on to its children.
    bool touchMoved(const ofPoint& point, const ofPoint& local, bool locked);
    // kTap: the screen sends "e_planet_back"; kNotTaken: the screen passes the
    // release on to its children.
    Release touchUp(const ofPoint& point, const ofPoint& local, bool locked);
    // False when the screen should pass the cancel on.
    bool touchCancelled();
    // A wheel step that no dialog or child took (the step is in y).
    void wheel(const ofPoint& step, bool locked);

    // Two-finger gestures. touchesBegan counts the fingers before the
    // children are offered the touches; takeTouches keeps them (local
    // points) when all lie inside the screen's bounds.
    void touchesBegan(size_t count);
    bool takeTouches(const TouchMap& local, const ofRectangle& screenBounds);
    // False without kept touches: the screen passes them on.
    bool touchesMoved(const TouchMap& local, bool locked);
    // False without kept touches: the screen passes them on.
    bool touchesEnded();

    // The spin a twist leaves behind, from its last two steps.
    void twistFling();
    // Turns the planet (and, through the listener, the parallax layers); the
    // two last steps are recorded. Nothing in city mode.
    void rotatePlanet(float delta, double durationMs, bool spin);

    bool isDragging() const { return m_dragging; }
    const ofPoint& touchDownPoint() const { return m_touchDown; }
    const PlanetTapTracker& tapTracker() const { return m_tap; }
    const PlanetFlingTracker& flingTracker() const { return m_fling; }
    int fingerCount() const { return m_fingers; }
    float buttonSpeed() const { return m_buttonSpeed; }
    float lastStep() const { return m_lastStep; }
    float previousStep() const { return m_previousStep; }

private:
    uint32_t now() const;
    bool isCityMode() const;
    void flingStep(double elapsedMs);

    IPlanetControl& m_control;
    Clock m_clock;
    TurnListener m_turnListener;
    float m_touchZone = 0.85f;

    ofPoint m_touchDown;
    ofPoint m_lastDrag;
    bool m_dragging = false;
    bool m_multiTouchEnded = false;
    PlanetTapTracker m_tap;
    PlanetFlingTracker m_fling;

    TouchMap m_touches;
    ofPoint m_pinchCentre;
    int m_fingers = 0;
    double m_gestureTime = 0.0;
    double m_gestureStart = 0.0;
    float m_lastStep = 0.0f;
    float m_previousStep = 0.0f;

    float m_buttonSpeed = 0.0f;
    float m_buttonDirection = 0.0f;
};
