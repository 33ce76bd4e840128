/*
 * Fades the target's alpha from one value to another, or dips it along a sine; both kinds write
 * "to" exactly and set finished on the apply that reaches the end.
 */
#include "animation/EffectorWidgetAlpha.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "utils/XmlHelpers.h"

namespace {

constexpr double kAlphaPi = 3.14159265358979323846;

// A NaN fails the comparison and becomes 0.
float clampUnit(float v) { return v >= 0.0f ? std::min(v, 1.0f) : 0.0f; }

}  // namespace

void readFromTo(const TiXmlElement* element, float& from, float& to) {
    // Both default to 1, so an element without them leaves the alpha at 1.
    from = xmlGetFloat(element, "from", 1.0f);
    to = xmlGetFloat(element, "to", 1.0f);
}

EffectorWidgetAlpha::EffectorWidgetAlpha(Widget* target, float delaySeconds, float durationSeconds, float fromAlpha,
                                         float toAlpha)
    : from(fromAlpha), to(toAlpha) {
    m_target = target;
    // Seconds to milliseconds, multiplied in float: 0.5 s becomes 500 ms.
    delay = static_cast<double>(delaySeconds * 1000.0f);
    duration = static_cast<double>(durationSeconds * 1000.0f);
}

void EffectorWidgetAlpha::apply(float progress) {
    Widget* target = getTarget();
    if (target) target->setAlpha(clampUnit(from + (to - from) * progress));
    if (!endReached()) return;
    // The end value is written without the 0..1 clamp used during the fade.
    if (target) target->setAlpha(to);
    m_finished = true;
}

void EffectorWidgetAlpha::reverse() { std::swap(from, to); }

bool EffectorWidgetAlpha::load(const TiXmlElement* element) {
    EffectorWidget::load(element);
    readFromTo(element, from, to);
    return true;
}

void EffectorWidgetAlphaAmp::apply(float progress) {
    Widget* target = getTarget();
    // From 1 with amp 0.5, the alpha falls to 0.5 at progress 0.5 and is back at 1 by the end; at
    // the end the alpha becomes "to", so a "to" that differs from "from" jumps there.
    const float dip = std::sin(static_cast<float>(progress * kAlphaPi)) * amp;
    if (target) target->setAlpha(clampUnit(from - dip));
    if (!endReached()) return;
    if (target) target->setAlpha(to);
    m_finished = true;
}

bool EffectorWidgetAlphaAmp::load(const TiXmlElement* element) {
    EffectorWidgetAlpha::load(element);
    amp = xmlGetFloat(element, "amp", 0.0f);
    return true;
}
