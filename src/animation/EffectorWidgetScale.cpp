/*
 * EffectorWidgetScale interpolates a factor and applies it to the base frame with the centre held
 * still. EffectorWidgetScaleAmp leaves the frame alone and writes the transform's uniform scale,
 * taking a half sine of amp off "from" and writing "to" at the end.
 */
#include "animation/EffectorWidgetScale.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "animation/EffectorWidgetAlpha.h"
#include "utils/XmlHelpers.h"

namespace {

constexpr double kScalePi = 3.14159265358979323846;

}  // namespace

void EffectorWidgetScale::apply(float progress) {
    Widget* target = getTarget();
    // A zero width marks the base frame as not captured; a target that is itself zero wide is
    // captured again on every apply.
    if (m_baseFrame.width == 0.0f && target) m_baseFrame = target->getFrame();
    const float s = from + (to - from) * progress;
    if (target) {
        const float w = m_baseFrame.width * s;
        const float h = m_baseFrame.height * s;
        // Worked case: base frame at x 0, 100 wide, factor 0.5 gives width 50 at x 25, centre
        // still at 50.
        target->setFrame(ofRectangle(m_baseFrame.x + (m_baseFrame.width - w) * 0.5f,
                                     m_baseFrame.y + (m_baseFrame.height - h) * 0.5f, w, h));
    }
    // The last progress wrote the end size already.
    if (endReached()) m_finished = true;
}

void EffectorWidgetScale::reverse() { std::swap(from, to); }

bool EffectorWidgetScale::load(const TiXmlElement* element) {
    EffectorWidget::load(element);
    readFromTo(element, from, to);
    return true;
}

void EffectorWidgetScaleAmp::apply(float progress) {
    Widget* target = getTarget();
    // Worked case: from 1, amp 0.3, progress 0.5 gives 0.7. A negative value is written as 0 and
    // anything over 1 as 1.
    const float v = from - std::sin(static_cast<float>(progress * kScalePi)) * amp;
    if (target) target->setScale(v >= 0.0f ? std::min(v, 1.0f) : 0.0f);
    if (!endReached()) return;
    if (target) target->setScale(to);
    m_finished = true;
}

bool EffectorWidgetScaleAmp::load(const TiXmlElement* element) {
    EffectorWidget::load(element);
    amp = xmlGetFloat(element, "amp", 0.0f);
    return true;
}
