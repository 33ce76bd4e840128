/*
 * Both swings replace update instead of using the progress path: the base Effector update keeps
 * the time, then the position or rotation is set from the active time in seconds. The move waits
 * for a target, captures its origin on the first update that has one, and finishes itself once
 * either axis passes its limit.
 */
#include "animation/EffectorWidgetMoveSin.h"

#include <cmath>

#include "animation/ActionRotate.h"
#include "utils/XmlHelpers.h"

namespace {

// Speeds are scaled by pi, so speed 1 is one half-swing per second: at 0.5 s the sine is 1 and the
// offset is the full amp.
constexpr float kEffectorWidgetMoveSinPi = 3.14159265358979323846f;

}  // namespace

EffectorWidgetMoveSin::EffectorWidgetMoveSin(Widget* target, const ofPoint& speedPoint, const ofPoint& ampPoint,
                                             const ofPoint& limitPoint)
    : speed(speedPoint), amp(ampPoint), limit(limitPoint) {
    m_target = target;
}

void EffectorWidgetMoveSin::update(double& elapsedMs) {
    if (m_finished) return;
    Effector::update(elapsedMs);
    Widget* target = getTarget();
    if (!target) return;
    // A negative z marks the origin as not captured yet; setting z to 0 keeps it from being
    // captured again.
    if (origin.z < 0.0f) {
        origin = target->getPosition();
        origin.z = 0.0f;
    }
    const auto seconds = static_cast<float>(activeTime() / 1000.0);
    const float tx = seconds * speed.x;
    const float ty = seconds * speed.y;
    target->setPosition(std::sin(tx * kEffectorWidgetMoveSinPi) * amp.x + origin.x, std::sin(ty * kEffectorWidgetMoveSinPi) * amp.y + origin.y);
    // Worked case: limit.x 2 and speed.x 1 stop the swing just after 2 s, two half-swings in.
    // Either axis alone ends it; a limit of 0 never does.
    if ((limit.x > 0.0f && tx > limit.x) || (limit.y > 0.0f && ty > limit.y)) {
        // Back on the point it swings about; the base update of this frame
        // has run, so the delegate is not told, but containers drop it.
        target->setPosition(origin.x, origin.y);
        m_finished = true;
    }
}

bool EffectorWidgetMoveSin::load(const TiXmlElement* element) {
    EffectorWidget::load(element);
    speed = xmlGetPoint(element, "speed", ofPoint(0.0f, 0.0f, 0.0f));
    amp = xmlGetPoint(element, "amp", ofPoint(0.0f, 0.0f, 0.0f));
    // A loaded swing has no limit, whatever the object held before.
    limit = ofPoint(0.0f, 0.0f, 0.0f);
    return true;
}

void EffectorWidgetRotateSin::update(double& elapsedMs) {
    Effector::update(elapsedMs);
    const auto seconds = static_cast<float>(activeTime() / 1000.0);
    // The phase is added after the pi scaling, so it is in radians while the speed counts
    // half-swings.
    writeRotation(getTarget(), std::sin(speed * seconds * kEffectorWidgetMoveSinPi + phase) * amp + restAngle);
}

bool EffectorWidgetRotateSin::load(const TiXmlElement* element) {
    EffectorWidget::load(element);
    speed = xmlGetFloat(element, "speed", 0.0f);
    amp = xmlGetFloat(element, "amp", 0.0f);
    restAngle = xmlGetFloat(element, "original", 0.0f);
    phase = xmlGetFloat(element, "phase", 0.0f);
    return true;
}
