#pragma once
// The planet screen's control of its planet widget: the mover (where the
// planet centre stands, with eased moves, a limit on how far it may leave
// the screen centre and, in city mode, a clamp that keeps the map over the
// window), the scaler (zoom level -1..1 mapped to a scale) and the rotation
// (plain turns and decelerating spins). Mode 0 is the turning planet, mode 1
// the flat city map, which is panned and zoomed but never turned. The screen
// owns the control, which owns its three components; the planet widget is
// the screen's child and is held through a weak handle.
//
// Positions are those of the planet centre (the centre of the planet's
// frame) in the coordinates of the planet's parent, the screen. Durations
// are milliseconds; 0 means at once.

#include <memory>

#include "ui/Widget.h"
#include "utils/ofTypes.h"

class PlanetMover;
class PlanetRotate;
class PlanetScaler;

class IPlanetControl {
public:
    virtual ~IPlanetControl() = default;

    virtual PlanetMover& mover() = 0;
    virtual PlanetScaler& scaler() = 0;
    virtual PlanetRotate& rotate() = 0;
    // Null while the screen has not found its planet (or it is gone).
    virtual Widget* planet() = 0;
    // (0, 0, design width, design height) of the screen scaler.
    virtual ofRectangle screenRect() = 0;
    virtual int mode() = 0;
};

// The base of the three components: each keeps the control it works for.
class PlanetControllerComponent {
public:
    virtual ~PlanetControllerComponent() = default;

    virtual void setControl(IPlanetControl* control) { m_control = control; }
    virtual void update(double elapsedMs) = 0;
    virtual bool isActive() const = 0;

protected:
    // The control's planet; null without a control or a planet.
    Widget* planet() const { return m_control ? m_control->planet() : nullptr; }
    bool isCityMode() const { return m_control && m_control->mode() == 1; }

    IPlanetControl* m_control = nullptr;
};

// One eased move of the planet centre.
struct MoveAnimation {
    enum Easing { kLinear = 0, kSquareRoot = 1, kSquare = 2, kSineInOut = 3 };

    // The eased value of a progress in [0, 1].
    static float ease(int easing, float progress);

    ofPoint from;
    ofPoint to;
    float duration = 0.0f;  // seconds
    float progress = 0.0f;
    int easing = kLinear;
    bool active = false;
};

class PlanetMover : public PlanetControllerComponent {
public:
    // Keeps the control and centres the planet at once.
    void setControl(IPlanetControl* control) override;
    // Starts the queued move when the current one has ended, then steps the
    // current one.
    void update(double elapsedMs) override;
    bool isActive() const override { return m_current.active || m_queued.active; }

    // In city mode the target is clamped first; the queued move stays.
    void moveTo(const ofPoint& target, double durationMs, int easing);
    void moveBy(const ofPoint& delta, double durationMs);
    // Sine-eased to the screen centre.
    void centre(double seconds);
    // Sine-eased back within the offset limit; queued behind a running move.
    void returnInside(double seconds);
    // Sine-eased so that the planet centre lies at the screen centre plus the
    // point's offset from the planet's own centre.
    void centreOnPoint(const ofPoint& point, double durationMs);

    ofPoint screenCentre() const;
    // How far the planet centre may stand from the screen centre.
    float offsetLimit() const;
    // The planet centre, pulled onto the offset limit when beyond it.
    ofPoint limitedTarget() const;
    // The centre of the planet's frame; (0, 0) without a planet.
    ofPoint planetCentre() const;

    const MoveAnimation& current() const { return m_current; }
    const MoveAnimation& queued() const { return m_queued; }

private:
    void placeAt(const ofPoint& centre);
    ofPoint clampToWindow(const ofPoint& target) const;
    void step(MoveAnimation& animation, double elapsedMs);

    MoveAnimation m_current;
    MoveAnimation m_queued;
};

class PlanetScaler : public PlanetControllerComponent {
public:
    void update(double elapsedMs) override;
    bool isActive() const override { return m_level != m_target; }

    // Towards the level (clamped to [-1, 1]) over the duration, or at once.
    void setLevel(float level, double durationMs);
    // -1 gives 0.75, 0 gives 1 and 1 gives maxScale; levels are clamped.
    float levelToScale(float level) const;
    // Scales the planet to the level and brings it back inside at once.
    void applyLevel();

    float maxScale = 1.75f;
    float level() const { return m_level; }
    float target() const { return m_target; }

private:
    float m_level = 0.0f;
    float m_target = 0.0f;
    float m_speed = 0.0f;  // level units per second
    float m_fromScale = 0.0f;
    float m_toScale = 0.0f;
    double m_elapsed = 0.0;   // milliseconds
    double m_duration = 0.0;  // milliseconds
};

class PlanetRotate : public PlanetControllerComponent {
public:
    // Keeps the control; the planet stands at 0 degrees and nothing turns.
    void setControl(IPlanetControl* control) override;
    void update(double elapsedMs) override;
    bool isActive() const override { return m_rate > 0.0f; }

    // A plain turn takes the shorter arc; a spin turns from start to target
    // with a rate that slows as it goes. Nothing happens in city mode.
    void rotateTo(float angle, double durationMs, bool spin);
    void rotateBy(float delta, double durationMs, bool spin);

    // The spin's rate is a float that, for spins longer than about 1.41 s,
    // shrinks toward 0 before the spin reaches its end: such a spin stays
    // active until the next rotateTo.
    float progress() const { return m_progress; }
    float rate() const { return m_rate; }

private:
    float m_target = 0.0f;  // degrees, not normalised
    float m_start = 0.0f;
    float m_progress = 0.0f;
    bool m_spin = false;
    float m_duration = 0.0f;  // seconds
    float m_rate = 0.0f;      // per second; 0 = idle
};

class PlanetControl : public IPlanetControl {
public:
    PlanetControl();
    ~PlanetControl() override;

    // The screen's planet; the components then take the control (the planet
    // is centred and stands at 0 degrees).
    void setPlanet(Widget* planet);
    void setMode(int mode) { m_mode = mode; }

    PlanetMover& mover() override { return *m_mover; }
    PlanetScaler& scaler() override { return *m_scaler; }
    PlanetRotate& rotate() override { return *m_rotate; }
    Widget* planet() override { return m_planet.get(); }
    ofRectangle screenRect() override;
    int mode() override { return m_mode; }

    // Where the planet stands relative to the screen centre
    // (planetOffsetOf the planet).
    ofPoint planetOffset();
    float planetDistance();

private:
    WidgetHandle<Widget> m_planet;
    std::unique_ptr<PlanetMover> m_mover;
    std::unique_ptr<PlanetScaler> m_scaler;
    std::unique_ptr<PlanetRotate> m_rotate;
    int m_mode = 0;
};

// The angle in [0, 360).
float normalizeDegrees(float degrees);
// Where the planet stands relative to the centre of its parent: the centre
// of its frame minus the centre of the parent's local bounds; (0, 0) without
// a planet or parent.
ofPoint planetOffsetOf(Widget* planet);
