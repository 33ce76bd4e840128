#include "animation/EffectorWidgetRectangle.h"

#include <utility>

namespace {

float lerp(float a, float b, float x) { return a + (b - a) * x; }

}  // namespace

void EffectorWidgetRectangle::apply(float progress) {
    Widget* target = getTarget();
    if (target)
        target->setFrame(ofRectangle(lerp(from.x, to.x, progress), lerp(from.y, to.y, progress),
                                     lerp(from.width, to.width, progress), lerp(from.height, to.height, progress)));
    if (!endReached()) return;
    if (target) target->setFrame(to);
    m_finished = true;
}

void EffectorWidgetRectangle::reverse() { std::swap(from, to); }
