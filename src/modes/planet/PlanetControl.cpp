/*
 * Implements the planet's camera. PlanetMover pans the planet by placing its centre, PlanetScaler
 * zooms through a level in [-1, 1] that maps to a scale, and PlanetRotate turns it; each keeps its
 * own animation, advanced by its update with the frame time in milliseconds. PlanetControl owns
 * the three parts and hands itself to them in setPlanet, which resets each one. After every scale
 * change the scaler calls back into the mover to keep the planet within reach. Durations come in
 * milliseconds, except for centre and returnInside, which take seconds.
 */
#include "modes/planet/PlanetControl.h"

#include <algorithm>
#include <cmath>

#include "media/ScreenScaler.h"

namespace {

// The x scale stands for both axes.
float planetScale(Widget& planet) { return planet.getTransform().getScale().x; }

// Example: 1.7 → 1, -3 → -1, and 0.2 stays 0.2.
float clampLevel(float level) { return std::min(1.0f, std::max(-1.0f, level)); }

float length(const ofPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

const float kDegreesPerRadian = 180.0f / static_cast<float>(M_PI);

} // namespace

// Example: -90 → 270, 720 → 0, and 359.5 stays 359.5.
float normalizeDegrees(float degrees) {
    float angle = std::fmod(degrees, 360.0f);
    if (angle < 0.0f) angle += 360.0f;
    // A tiny negative angle rounds up to 360 itself.
    return angle >= 360.0f ? 0.0f : angle;
}

// --- MoveAnimation ---

float MoveAnimation::ease(int easing, float progress) {
    // progress runs from 0 to 1: kSquareRoot starts fast, kSquare starts slow, and kSineInOut
    // gives 0, 0.5 and 1 at 0, 0.5 and 1; any other value is linear.
    switch (easing) {
    case kSquareRoot:
        return std::sqrt(progress);
    case kSquare:
        return progress * progress;
    case kSineInOut:
        return (std::sin(progress * static_cast<float>(M_PI) - static_cast<float>(M_PI) / 2.0f) + 1.0f) / 2.0f;
    default:
        return progress;
    }
}

// --- PlanetMover ---

void PlanetMover::setControl(IPlanetControl* control) {
    // Drops any running or queued move and puts the planet at the screen centre at once.
    PlanetControllerComponent::setControl(control);
    m_current.active = false;
    m_queued.active = false;
    centre(0.0);
}

ofPoint PlanetMover::planetCentre() const {
    Widget* p = planet();
    if (!p) return ofPoint();
    const ofRectangle frame = p->getFrame();
    return ofPoint(frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f);
}

void PlanetMover::placeAt(const ofPoint& centre) {
    Widget* p = planet();
    if (!p) return;
    const ofRectangle bounds = p->getLocalBounds();
    // The position is the top-left corner, so half the local bounds is taken off the wanted
    // centre.
    p->setPositionPoint(ofPoint(centre.x - bounds.width * 0.5f, centre.y - bounds.height * 0.5f));
}

ofPoint PlanetMover::screenCentre() const {
    if (!m_control) return ofPoint();
    const ofRectangle screen = m_control->screenRect();
    return ofPoint(screen.x + screen.width * 0.5f, screen.y + screen.height * 0.5f);
}

float PlanetMover::offsetLimit() const {
    Widget* p = planet();
    if (!p) return 0.0f;
    const ScreenScaler& scaler = ScreenScaler::instance();
    // Example on a 1024×768 design with a planet 800 wide at scale 1: (768 + 0.4·800)/2 = 544
    // outside city mode, (768 + 800)/2 = 784 in it.
    const float k = isCityMode() ? 1.0f : 0.4f;
    const float shorter = static_cast<float>(std::min(scaler.designWidth, scaler.designHeight));
    return (shorter + k * p->getLocalBounds().width) * 0.5f * planetScale(*p);
}

ofPoint PlanetMover::limitedTarget() const {
    const ofPoint centre = planetCentre();
    const ofPoint screen = screenCentre();
    const ofPoint v(centre.x - screen.x, centre.y - screen.y);
    const float distance = length(v);
    const float limit = offsetLimit();
    // Example: with screen centre (512, 384), planet centre (1112, 384) and limit 544, the
    // distance 600 is over the limit, so the target is (1056, 384), in the same direction at the
    // limit.
    if (distance <= limit) return centre;
    return ofPoint(screen.x + v.x / distance * limit, screen.y + v.y / distance * limit);
}

ofPoint PlanetMover::clampToWindow(const ofPoint& target) const {
    Widget* p = planet();
    if (!p) return target;
    const ScreenScaler& scaler = ScreenScaler::instance();
    const float scale = scaler.viewScale * scaler.contentScale;
    if (scale <= 0.0f) return target;
    // The window size in design units; mx and my are the letterbox margins on each side.
    const int w = static_cast<int>(scaler.windowWidth / scaler.viewScale / scaler.contentScale);
    const int h = static_cast<int>(scaler.windowHeight / scaler.viewScale / scaler.contentScale);
    const ofRectangle frame = p->getFrame();
    const int hw = static_cast<int>(frame.width * 0.5f * planetScale(*p));
    const int hh = static_cast<int>(frame.height * 0.5f * planetScale(*p));
    const int mx = (w - static_cast<int>(scaler.designWidth)) / 2;
    const int my = (h - static_cast<int>(scaler.designHeight)) / 2;
    // The map's edges stay at or beyond the window's, so it keeps covering
    // the visible part of the window (the letterbox included). On an axis
    // where the map is smaller than the window it cannot: it stays centred
    // there, with equal margins (both bounds cannot hold, and taking one
    // would flip the map between them from one clamp to the next).
    auto clampAxis = [](float at, int half, int window, int margin) {
        // Example: window 1200 wide, design 1024 (margin 88), half map 800: the centre is kept
        // between 1200 − 88 − 800 = 312 and 800 − 88 = 712, so 900 becomes 712; with a half map of
        // 500 (1000 < 1200) the result is 1200/2 − 88 = 512 whatever the target.
        if (2 * half < window) return static_cast<float>(window / 2 - margin);
        if (static_cast<float>(half - margin) < at) return static_cast<float>(half - margin);
        if (static_cast<float>(window - margin - half) > at) return static_cast<float>(window - margin - half);
        return at;
    };
    return ofPoint(clampAxis(target.x, hw, w, mx), clampAxis(target.y, hh, h, my));
}

void PlanetMover::moveTo(const ofPoint& target, double durationMs, int easing) {
    // Only city mode clamps the target to the window.
    const ofPoint to = isCityMode() ? clampToWindow(target) : target;
    const float seconds = static_cast<float>(durationMs / 1000.0);
    // A zero duration places the planet now and stops the running move; a queued return stays
    // queued.
    if (seconds == 0.0f) {
        placeAt(to);
        m_current.active = false;
        return;
    }
    // The move starts from where the planet is now; its duration is kept in seconds.
    m_current.from = planetCentre();
    m_current.to = to;
    m_current.duration = seconds;
    m_current.progress = 0.0f;
    m_current.easing = easing;
    m_current.active = true;
}

void PlanetMover::moveBy(const ofPoint& delta, double durationMs) {
    const ofPoint centre = planetCentre();
    moveTo(ofPoint(centre.x + delta.x, centre.y + delta.y), durationMs, MoveAnimation::kLinear);
}

// Takes seconds, unlike moveTo, and eases in and out.
void PlanetMover::centre(double seconds) { moveTo(screenCentre(), seconds * 1000.0, MoveAnimation::kSineInOut); }

void PlanetMover::returnInside(double seconds) {
    if (!planet()) return;
    // While a move runs, the return waits in m_queued; another call while it waits overwrites it.
    MoveAnimation& slot = m_current.active ? m_queued : m_current;
    slot.from = planetCentre();
    // For a queued slot these ends are worked out again when update promotes it, since the planet
    // may move before then.
    slot.to = limitedTarget();
    slot.duration = static_cast<float>(seconds);
    slot.progress = 0.0f;
    slot.easing = MoveAnimation::kSineInOut;
    slot.active = true;
}

// The planet's centre goes to the screen centre offset by point minus half the planet's local
// size; e.g. point (halfW, halfH + d) puts it d below the screen centre.
void PlanetMover::centreOnPoint(const ofPoint& point, double durationMs) {
    Widget* p = planet();
    if (!p) return;
    const ofRectangle bounds = p->getLocalBounds();
    const ofPoint screen = screenCentre();
    moveTo(ofPoint(screen.x + point.x - bounds.width * 0.5f, screen.y + point.y - bounds.height * 0.5f), durationMs,
           MoveAnimation::kSineInOut);
}

void PlanetMover::step(MoveAnimation& animation, double elapsedMs) {
    // A zero duration completes at the first step, whatever the frame time.
    if (animation.duration > 0.0f)
        animation.progress += static_cast<float>(elapsedMs / 1000.0) / animation.duration;
    else
        animation.progress = 1.0f;
    // The last step lands exactly on the target and stops.
    if (animation.progress >= 1.0f) {
        placeAt(animation.to);
        animation.active = false;
        return;
    }
    const float eased = MoveAnimation::ease(animation.easing, animation.progress);
    placeAt(ofPoint(animation.from.x + (animation.to.x - animation.from.x) * eased,
                    animation.from.y + (animation.to.y - animation.from.y) * eased));
}

void PlanetMover::update(double elapsedMs) {
    // A queued return starts only after the current move ends, aimed from the planet's position at
    // that moment.
    if (!m_current.active && m_queued.active) {
        m_current = m_queued;
        m_current.from = planetCentre();
        m_current.to = limitedTarget();
        m_queued.active = false;
    }
    if (m_current.active) step(m_current, elapsedMs);
}

// --- PlanetScaler ---

float PlanetScaler::levelToScale(float level) const {
    // Example with maxScale 3: level -1 → 0.75, 0 → 1, 0.5 → 2, 1 → 3; a level outside [-1, 1] is
    // clamped first.
    const float l = clampLevel(level);
    if (l < 0.0f) return 1.0f - 0.25f * std::fabs(l);
    if (l > 0.0f) return 1.0f + (maxScale - 1.0f) * l;
    return 1.0f;
}

void PlanetScaler::setLevel(float level, double durationMs) {
    const float old = m_level;
    m_target = clampLevel(level);
    // Animated only for a nonzero duration and a real change; m_speed is in levels per second,
    // e.g. -1 to 1 over 1000 ms gives 2.
    if (durationMs / 1000.0 != 0.0 && m_level != m_target) {
        m_speed = std::fabs(m_target - m_level) / static_cast<float>(durationMs / 1000.0);
        m_fromScale = levelToScale(m_level);
        m_toScale = levelToScale(m_target);
        m_duration = durationMs;
        m_elapsed = 0.0;
        return;
    }
    // Otherwise the level is set at once, and the scale is applied only when the request, before
    // clamping, differs from the old level.
    m_level = m_target;
    if (old != level) applyLevel();
    m_speed = 0.0f;
}

void PlanetScaler::applyLevel() {
    m_level = clampLevel(m_level);
    if (Widget* p = planet()) p->setScale(levelToScale(m_level));
    // After every direct scale change the planet is pulled back within reach at once.
    if (m_control) m_control->mover().returnInside(0.0);
}

void PlanetScaler::update(double elapsedMs) {
    if (!isActive()) return;
    m_elapsed += elapsedMs;
    // The scale follows elapsed time as a fraction of m_duration, clamped to [0, 1], while m_level
    // moves separately at m_speed.
    const double f = m_duration > 0.0 ? std::min(1.0, std::max(0.0, m_elapsed / m_duration)) : 1.0;
    if (Widget* p = planet()) {
        p->setScale(m_fromScale + (m_toScale - m_fromScale) * static_cast<float>(f));
        // Each zoom frame also pulls the planet back inside.
        m_control->mover().returnInside(0.0);
    }
    const float remaining = m_target - m_level;
    const float step = (remaining > 0.0f ? 1.0f : -1.0f) * m_speed * static_cast<float>(elapsedMs / 1000.0);
    // The last step lands exactly on the target instead of going past it.
    if (std::fabs(step) < std::fabs(remaining))
        m_level += step;
    else
        m_level = m_target;
}

// --- PlanetRotate ---

void PlanetRotate::setControl(IPlanetControl* control) {
    PlanetControllerComponent::setControl(control);
    // Stops any turn and sets the planet upright.
    m_rate = 0.0f;
    if (Widget* p = planet()) p->getTransform().setRotation(0.0f);
}

void PlanetRotate::rotateTo(float angle, double durationMs, bool spin) {
    // City mode never rotates.
    if (isCityMode()) return;
    Widget* p = planet();
    // The current angle is normalised and written back, so the turn starts in [0, 360).
    m_start = p ? normalizeDegrees(p->getTransform().getRotation()) : 0.0f;
    if (p) p->getTransform().setRotation(m_start);
    m_target = angle;
    m_spin = spin;
    m_progress = 0.0f;
    m_duration = static_cast<float>(durationMs / 1000.0);
    // m_rate is progress per second; a zero duration jumps straight to the normalised target.
    if (m_duration != 0.0f) {
        m_rate = 1.0f / m_duration;
        return;
    }
    m_rate = 0.0f;
    if (p) p->getTransform().setRotation(normalizeDegrees(angle));
}

void PlanetRotate::rotateBy(float delta, double durationMs, bool spin) {
    Widget* p = planet();
    const float current = p ? p->getTransform().getRotation() : 0.0f;
    // The raw rotation plus delta becomes the target, so a spin can go past 360°.
    rotateTo(current + delta, durationMs, spin);
}

void PlanetRotate::update(double elapsedMs) {
    if (m_rate <= 0.0f) return;
    const float seconds = static_cast<float>(elapsedMs / 1000.0);
    m_progress += seconds * m_rate;
    float angle = 0.0f;
    // A spin slows as it goes: each frame the rate drops by a share that grows with
    // m_progress/m_duration, and the angle runs linearly from start to target without wrapping, so
    // a target 720° ahead makes two turns.
    if (m_spin) {
        m_rate -= m_rate * (m_progress / m_duration) * seconds;
        angle = m_start + (m_target - m_start) * m_progress / m_duration;
    } else {
        // A plain turn moves between the two directions as points on the unit circle and takes
        // atan2, so it goes the short way: 350° to 10° passes through 0°, not 180°.
        m_progress = std::min(1.0f, std::max(0.0f, m_progress));
        const float a = m_start / kDegreesPerRadian;
        const float b = m_target / kDegreesPerRadian;
        const float x = std::cos(a) + (std::cos(b) - std::cos(a)) * m_progress;
        const float y = std::sin(a) + (std::sin(b) - std::sin(a)) * m_progress;
        angle = std::atan2(y, x) * kDegreesPerRadian;
    }
    if (Widget* p = planet()) p->getTransform().setRotation(normalizeDegrees(angle));
    // A spin ends when m_progress reaches m_duration and a plain turn at progress 1; either way
    // the rate drops to 0.
    if (m_spin ? m_progress >= m_duration : m_progress >= 1.0f) m_rate = 0.0f;
}

// --- PlanetControl ---

PlanetControl::PlanetControl()
    : m_mover(std::make_unique<PlanetMover>()),
      m_scaler(std::make_unique<PlanetScaler>()),
      m_rotate(std::make_unique<PlanetRotate>()) {}

PlanetControl::~PlanetControl() = default;

// Each part's setControl resets it: the mover recentres at once and the rotation returns to 0.
void PlanetControl::setPlanet(Widget* planet) {
    m_planet = planet;
    m_mover->setControl(this);
    m_scaler->setControl(this);
    m_rotate->setControl(this);
}

ofRectangle PlanetControl::screenRect() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    // The design area at the origin, in design units, whatever the window size.
    return ofRectangle(0.0f, 0.0f, static_cast<float>(scaler.designWidth), static_cast<float>(scaler.designHeight));
}

ofPoint PlanetControl::planetOffset() { return planetOffsetOf(planet()); }

// The offset of the planet's frame centre from its parent's local centre; zero without a planet or
// parent.
ofPoint planetOffsetOf(Widget* p) {
    Widget* parent = p ? p->getParent() : nullptr;
    if (!parent) return ofPoint();
    const ofRectangle frame = p->getFrame();
    const ofRectangle bounds = parent->getLocalBounds();
    return ofPoint(frame.x + frame.width * 0.5f - bounds.width * 0.5f,
                   frame.y + frame.height * 0.5f - bounds.height * 0.5f);
}

// How far the planet's centre is from its parent's centre.
float PlanetControl::planetDistance() { return length(planetOffset()); }
