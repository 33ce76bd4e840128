/*
 * Implements the planet screen's input rules on top of IPlanetControl. A single finger drags the
 * planet through the mover and feeds a fling tracker. The speed that tracker reports on release is
 * decayed in update's flingStep each frame until it falls to kFlingStopSpeed. Two fingers kept by
 * takeTouches twist the planet and pinch its scaler level, and when they lift, twistFling spins it
 * on from the last two recorded steps. Every turn passes through rotatePlanet, which records
 * steps, calls the turn listener and does nothing in city mode. update clears m_multiTouchEnded
 * each frame, so only a press arriving before the next update sees that a pinch has just ended.
 */
#include "modes/planet/PlanetInput.h"

#include <algorithm>
#include <cmath>

#include "modes/planet/PlanetControl.h"
#include "utils/ofUtils.h"

namespace {

// Planar length only; z is ignored.
float inputLength(const ofPoint& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Factor that converts atan2's radians to degrees.
const float kInputDegreesPerRadian = 180.0f / static_cast<float>(M_PI);

// The angle (degrees) and distance of the first two touches in id order;
// false when there are fewer than two.
bool measurePair(const TouchMap& touches, float& angle, float& distance) {
    if (touches.size() < 2) return false;
    // The first two entries the map yields; any further fingers are ignored.
    auto it = touches.begin();
    const ofPoint first = it->second;
    const ofPoint second = (++it)->second;
    const ofPoint d(second.x - first.x, second.y - first.y);
    // atan2 gives (-180, 180] degrees, measured from the first touch to the second.
    angle = std::atan2(d.y, d.x) * kInputDegreesPerRadian;
    distance = inputLength(d);
    return true;
}

// The difference as the shorter turn, in (-180, 180].
float signedAngle(float degrees) {
    // fmod keeps the sign of its input, so the result lies in (-360, 360) and the two folds bring
    // it into range: 350 becomes -10, -350 becomes 10 and -180 becomes 180.
    float angle = std::fmod(degrees, 360.0f);
    if (angle > 180.0f) angle -= 360.0f;
    if (angle <= -180.0f) angle += 360.0f;
    return angle;
}

} // namespace

// --- PlanetFlingTracker ---

void PlanetFlingTracker::begin(const ofPoint& point, uint32_t now) {
    // A new press clears speed and tracking, so a press released without any move produces no
    // fling.
    velocity = ofPoint();
    speed = 0.0f;
    tracking = false;
    lastPoint = point;
    time = now;
}

void PlanetFlingTracker::move(const ofPoint& point, uint32_t now) {
    tracking = true;
    // The displacement of this one move only, in screen points; no time is taken into account yet.
    velocity = ofPoint(point.x - lastPoint.x, point.y - lastPoint.y);
    lastPoint = point;
    time = now;
}

void PlanetFlingTracker::release(const ofPoint& point, uint32_t now) {
    if (!tracking) return;
    // The absolute difference, so timestamps in either order give a non-negative gap since the
    // last move.
    const uint32_t gap = now >= time ? now - time : time - now;
    // A zero gap counts as a whole second, which avoids a division by zero and gives a low speed.
    const float seconds = gap == 0 ? 1.0f : static_cast<float>(gap) / 1000.0f;
    // Adds the last stretch, from the last move to the release point.
    velocity = ofPoint(velocity.x + point.x - lastPoint.x, velocity.y + point.y - lastPoint.y);
    const float magnitude = inputLength(velocity);
    // Below 4 units speed stays at the 0 set by begin, so nothing flings.
    if (magnitude < 4.0f) return;
    // Example: a velocity of (30,40) has magnitude 50; a gap of 20 ms gives 50/0.02 = 2500, which
    // is capped at 2000, and the direction is (0.6,0.8).
    speed = std::min(2000.0f, magnitude / seconds);
    direction = ofPoint(velocity.x / magnitude, velocity.y / magnitude);
}

// Leaves velocity and lastPoint as they were; begin clears them at the next press.
void PlanetFlingTracker::reset() {
    speed = 0.0f;
    tracking = false;
    direction = ofPoint();
}

// --- PlanetInput ---

PlanetInput::PlanetInput(IPlanetControl& control, Clock clock) : m_control(control), m_clock(std::move(clock)) {}

// Without an injected clock the system timer is used.
uint32_t PlanetInput::now() const { return m_clock ? m_clock() : ofGetSystemTime(); }

bool PlanetInput::isCityMode() const { return m_control.mode() == 1; }

bool PlanetInput::isInTouchZone(const ofPoint& local) {
    Widget* planet = m_control.planet();
    if (!planet) return false;
    const ofRectangle frame = planet->getFrame();
    const ofPoint centre(frame.x + frame.width * 0.5f, frame.y + frame.height * 0.5f);
    // Only the x scale counts. Example: a width of 400 at factor 0.85 and scale 1 gives a reach of
    // 170.
    const float reach = frame.width * 0.5f * m_touchZone * planet->getTransform().getScale().x;
    return inputLength(ofPoint(local.x - centre.x, local.y - centre.y)) <= reach;
}

void PlanetInput::update(double elapsedMs, bool locked, HeldButton held) {
    m_multiTouchEnded = false;
    flingStep(elapsedMs);
    // The gesture clock advances only while two or more fingers are counted; twistFling reads it.
    if (m_fingers >= 2) m_gestureTime += elapsedMs;
    m_tap.sinceRelease += elapsedMs;
    // A lock still lets the fling and the clocks run, but it stops button turning.
    if (locked) return;
    // A held button resets the speed to 30 every frame; once it is let go the speed decays by 1.5%
    // per frame (not per second), so 30 stays above 1 for about 225 frames.
    if (held == kRotateLeft) {
        m_buttonSpeed = kButtonSpeed;
        m_buttonDirection = -1.0f;
    } else if (held == kRotateRight) {
        m_buttonSpeed = kButtonSpeed;
        m_buttonDirection = 1.0f;
    }
    if (m_buttonSpeed > 1.0f) {
        // Degrees for this frame: 16 ms at 30 degrees per second turns 0.48 degrees.
        rotatePlanet(static_cast<float>(elapsedMs / 1000.0) * m_buttonSpeed * m_buttonDirection, 0.0, false);
        m_buttonSpeed -= m_buttonSpeed * kButtonDecay;
    } else {
        // Turns nothing, but the twist's record of steps moves on.
        rotatePlanet(0.0f, 0.0, false);
    }
}

void PlanetInput::flingStep(double elapsedMs) {
    // k = ln(0.00006), about -9.72. Example: speed 1000 over 16 ms gives f ≈ 0.856 and a way of
    // about 14.8 units, and the speed drops to about 856.
    if (m_fling.speed <= kFlingStopSpeed) return;
    // The speed decays to 0.00006 of itself in a second; the frame's way is
    // the integral of that decay over the frame.
    const double k = std::log(0.00006);
    const double f = std::exp(elapsedMs / 1000.0 * k);
    const float way = static_cast<float>((f - 1.0) * m_fling.speed / k);
    m_control.mover().moveBy(ofPoint(m_fling.direction.x * way, m_fling.direction.y * way), elapsedMs);
    m_fling.speed = static_cast<float>(m_fling.speed * f);
    // Once the fling has died out, the mover eases the planet back inside its bounds.
    if (m_fling.speed <= kFlingStopSpeed) {
        m_control.mover().returnInside(kRecentreSeconds);
        m_fling.reset();
    }
}

bool PlanetInput::touchDown(const ofPoint& point, const ofPoint& local, bool locked) {
    // Returning false here lets the screen hand the press on.
    if (locked || !isInTouchZone(local)) return false;
    // The fling works in the screen's points, while the drag and the tap test use local points.
    m_fling.begin(point, now());
    m_touchDown = local;
    m_lastDrag = local;
    // The last finger of a pinch lifting is no tap.
    if (m_multiTouchEnded) m_touchDown = ofPoint(m_touchDown.x + 9999.0f, m_touchDown.y + 9999.0f);
    m_dragging = true;
    return true;
}

bool PlanetInput::touchMoved(const ofPoint& point, const ofPoint& local, bool locked) {
    if (!m_dragging || locked) return false;
    m_fling.move(point, now());
    const ofPoint delta(local.x - m_lastDrag.x, local.y - m_lastDrag.y);
    m_lastDrag = local;
    // Deltas of 0.001 or less are dropped; the move is applied at once.
    if (inputLength(delta) > 0.001f) m_control.mover().moveBy(delta, 0.0);
    return true;
}

PlanetInput::Release PlanetInput::touchUp(const ofPoint& point, const ofPoint& local, bool locked) {
    // The finger count drops by two, and once it is below two the twist spins on.
    if (m_fingers >= 2) {
        m_fingers -= 2;
        if (m_fingers < 2) twistFling();
    }
    const ofPoint moved(local.x - m_touchDown.x, local.y - m_touchDown.y);
    // The distance is truncated to an int, so any release less than 3 units from its press is a
    // tap, even while locked or not dragging.
    if (static_cast<int>(inputLength(moved)) < 3) {
        m_dragging = false;
        return kTap;
    }
    Release release = kNotTaken;
    if (m_dragging && !locked) {
        const ofPoint fromLast(local.x - m_tap.lastRelease.x, local.y - m_tap.lastRelease.y);
        // maxTime is in seconds and sinceRelease in milliseconds. sinceRelease starts at kNever,
        // so the first release of a visit never recentres.
        if (m_tap.sinceRelease / 1000.0 <= m_tap.maxTime && inputLength(fromLast) < m_tap.maxDistance) {
            m_control.mover().centre(kRecentreSeconds);
        } else {
            m_fling.release(point, now());
            // A release too slow to fling still returns the planet inside its bounds.
            if (m_fling.speed <= kFlingStopSpeed) m_control.mover().returnInside(kRecentreSeconds);
        }
        // Every taken release restarts the second-release window from this point.
        m_tap.lastRelease = local;
        m_tap.sinceRelease = 0.0;
        release = kTaken;
    }
    m_dragging = false;
    return release;
}

bool PlanetInput::touchCancelled() {
    if (!m_dragging) return false;
    m_dragging = false;
    return true;
}

void PlanetInput::wheel(const ofPoint& step, bool locked) {
    if (locked) return;
    PlanetScaler& scaler = m_control.scaler();
    // The wheel's y step is scaled down: 120 adds 0.12 to the target level, applied at once.
    scaler.setLevel(scaler.target() + step.y / 1000.0f, 0.0);
    // The map is clamped to the window again at its new size.
    if (isCityMode()) m_control.mover().moveTo(m_control.mover().planetCentre(), 0.0, MoveAnimation::kLinear);
}

void PlanetInput::touchesBegan(size_t count) {
    m_fingers = static_cast<int>(count);
    // Each new gesture measures its duration from now.
    m_gestureStart = m_gestureTime;
}

bool PlanetInput::takeTouches(const TouchMap& local, const ofRectangle& screenBounds) {
    for (const auto& touch : local) {
        // If any touch lies outside, none are kept and false is returned.
        if (!screenBounds.inside(touch.second)) return false;
    }
    if (local.size() > 1) {
        auto it = local.begin();
        const ofPoint first = it->second;
        const ofPoint second = (++it)->second;
        // The pinch centre is set only here, so it stays fixed for the whole gesture.
        m_pinchCentre = ofPoint((first.x + second.x) * 0.5f, (first.y + second.y) * 0.5f);
    }
    m_touches = local;
    return true;
}

bool PlanetInput::touchesMoved(const TouchMap& local, bool locked) {
    if (m_touches.empty()) return false;
    // A locked gesture is still taken but leaves m_touches as it was, so after unlocking the next
    // move is measured from the last unlocked positions.
    if (locked) return true;
    m_fingers = static_cast<int>(local.size());
    // Restarted on every move, so twistFling measures the time since the last two-finger move.
    m_gestureStart = m_gestureTime;
    float oldAngle = 0.0f, oldDistance = 0.0f, newAngle = 0.0f, newDistance = 0.0f;
    // A pinch or twist needs two fingers before and after.
    const bool pair = measurePair(m_touches, oldAngle, oldDistance) && measurePair(local, newAngle, newDistance);
    if (pair) {
        // Example: an old angle of 170 and a new one of -170 give -340, which signedAngle turns
        // into 20.
        rotatePlanet(signedAngle(newAngle - oldAngle), 0.0, false);
        Widget* planet = m_control.planet();
        // Without a distance to compare with there is no zoom factor.
        if (planet && oldDistance > 0.0f) {
            // A distance going from 100 to 110 adds 0.1 to the level, or 0.4 in city mode.
            const float delta = (newDistance / oldDistance - 1.0f) * (isCityMode() ? 4.0f : 1.0f);
            const float s0 = planet->getTransform().getScale().x;
            ofPoint c = m_control.mover().planetCentre();
            // c is the centre unscaled; a zero scale leaves it as it is.
            if (s0 != 0.0f) c = ofPoint(c.x / s0, c.y / s0);
            PlanetScaler& scaler = m_control.scaler();
            scaler.setLevel(scaler.target() + delta, 0.0);
            if (isCityMode()) {
                // s1 is read after setLevel, so the move uses whatever scale that left on the
                // planet. Example: c=(100,0), s0=1, s1=1.5 and a pinch centre at (200,0) give
                // 150-100 = 50.
                const float s1 = planet->getTransform().getScale().x;
                m_control.mover().moveTo(
                    ofPoint(c.x * s1 - m_pinchCentre.x * (s1 - s0), c.y * s1 - m_pinchCentre.y * (s1 - s0)), 0.0,
                    MoveAnimation::kLinear);
            }
        }
    }
    m_touches = local;
    return true;
}

bool PlanetInput::touchesEnded() {
    // Set even when nothing was kept, so a following press is not taken as a tap.
    m_multiTouchEnded = true;
    if (m_touches.empty()) return false;
    m_touches.clear();
    twistFling();
    return true;
}

void PlanetInput::twistFling() {
    // The gesture time is clamped to [0.5, 8] s. Example: steps of 2 and 3 over 0.2 s clamp to 0.5
    // s, giving 5*2/0.5*1.5 = 30 degrees, spun over 1500 ms.
    const double seconds = std::min(8.0, std::max(0.5, std::fabs(m_gestureTime - m_gestureStart) / 1000.0));
    const float amount = static_cast<float>((m_lastStep + m_previousStep) * 2.0 / seconds * 1.5);
    rotatePlanet(amount, 1500.0, true);
    m_fingers = 0;
    m_gestureTime = 0.0;
}

void PlanetInput::rotatePlanet(float delta, double durationMs, bool spin) {
    // City mode returns before the steps are recorded, so a twist in it leaves no spin.
    if (isCityMode()) return;
    m_previousStep = m_lastStep;
    m_lastStep = delta;
    // A zero step still shifts the record, which is how update's idle call makes a twist's old
    // steps age out, but it turns nothing and tells no listener.
    if (delta == 0.0f) return;
    m_control.rotate().rotateBy(delta, durationMs, spin);
    if (m_turnListener) m_turnListener(delta, durationMs, spin);
}
