/*
 * Interpolates an angle linearly between two ends and writes it through writeRotation, which wraps
 * it. ActionRotate resolves its run's ends once per run from the mode and the widget's current
 * angle; ActionRotateBy captures the start angle once per run. reset re-arms both captures, and
 * load reads the ends, allowing a random start.
 */
#include "animation/ActionRotate.h"

#include <cmath>

#include "utils/Geometry.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

float lerp(float a, float b, float x) { return a + (b - a) * x; }

// The end moved by a turn towards the other end's wrapped angle when they
// lie more than half a turn apart.
float towards(float end, float other) {
    // Only the other end is wrapped: end 350 and other 10 lie 340 apart, and end is the larger, so
    // 350 becomes -10.
    float w = other;
    normalizeAngle(w);
    if (std::fabs(end - w) <= 180.0f) return end;
    return end > w ? end - 360.0f : end + 360.0f;
}

}  // namespace

void writeRotation(Widget* widget, float degrees) {
    if (!widget) return;
    normalizeAngle(degrees);
    WidgetTransform& transform = widget->getTransform();
    if (transform.getRotation() != degrees) transform.setRotation(degrees);
}

void ActionRotate::resolveMode(Widget* target) {
    m_needsInit = false;
    m_runFrom = from;
    m_runTo = to;
    if (!target) return;
    const float current = target->getTransform().getRotation();
    // Mode "t" with the widget at 350 and to 10 starts the run at -10, so it turns 20 degrees up
    // instead of 340 down.
    if (mode.find('f') == std::string::npos) m_runFrom = towards(current, m_runTo);
    if (mode.find('t') == std::string::npos) m_runTo = towards(current, m_runFrom);
    // With "o" the end is added to the resolved start: from 30 and to 90 run to 120.
    if (mode.find('o') != std::string::npos) m_runTo = m_runFrom + m_runTo;
}

void ActionRotate::apply(float progress) {
    Widget* target = typed();
    if (m_needsInit) resolveMode(target);
    // Angles on the way may lie below 0 or past 360; writeRotation wraps them before writing.
    writeRotation(target, lerp(m_runFrom, m_runTo, progress));
    if (endReached()) m_finished = true;
}

void ActionRotate::reset() {
    Action::reset();
    m_needsInit = true;
}

bool ActionRotate::load(const TiXmlElement* element) {
    Action::load(element);
    from = xmlGetFloatOrRandom(element, "from", 0.0f);
    to = xmlGetFloat(element, "to", 0.0f);
    mode = toLower(xmlGetString(element, "mode", "ft"));
    const float offset = xmlGetFloat(element, "by", 0.0f);
    if (offset != 0.0f) to = from + offset;
    return true;
}

void ActionRotateBy::apply(float progress) {
    Widget* target = typed();
    // Without a target the start keeps its last value, 0 after load.
    if (m_needsInit) {
        m_needsInit = false;
        if (target) m_startAngle = target->getTransform().getRotation();
    }
    // A start of 300 with by 90 reaches 390 at the end, written as 30.
    writeRotation(target, lerp(m_startAngle, m_startAngle + by, progress));
    if (endReached()) m_finished = true;
}

void ActionRotateBy::reset() {
    Action::reset();
    m_needsInit = true;
}

bool ActionRotateBy::load(const TiXmlElement* element) {
    Action::load(element);
    by = xmlGetFloatOrRandom(element, "angle", 0.0f);
    m_startAngle = 0.0f;
    return true;
}
