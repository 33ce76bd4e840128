/*
 * Each of x, y, width and height runs linearly at the eased progress: width 100 to 200 at progress
 * 0.25 gives 125. At the end the "to" rectangle is written exactly and the effector finishes.
 */
#include "animation/EffectorWidgetRectangle.h"

#include <utility>

namespace {

float effectorWidgetRectangleLerp(float a, float b, float x) { return a + (b - a) * x; }

}  // namespace

void EffectorWidgetRectangle::apply(float progress) {
    Widget* target = getTarget();
    if (target)
        target->setFrame(ofRectangle(effectorWidgetRectangleLerp(from.x, to.x, progress), effectorWidgetRectangleLerp(from.y, to.y, progress),
                                     effectorWidgetRectangleLerp(from.width, to.width, progress), effectorWidgetRectangleLerp(from.height, to.height, progress)));
    if (!endReached()) return;
    if (target) target->setFrame(to);
    m_finished = true;
}

void EffectorWidgetRectangle::reverse() { std::swap(from, to); }
