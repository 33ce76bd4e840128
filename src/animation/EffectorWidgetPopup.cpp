/*
 * The popup owns a group holding an alpha part and a scale part under fixed names. setTarget hands
 * both the target, duration and easing; update drives the group and finishes the popup once the
 * group is finished; finish jumps both parts to their ends and runs one zero-length update so the
 * group drops them and the popup reports.
 */
#include "animation/EffectorWidgetPopup.h"

#include "animation/ActionScale.h"
#include "animation/EffectorWidgetAlpha.h"

namespace {

// The group finds the parts by these names until it has deleted them.
const char kAlpha[] = "alpha";
const char kZoom[] = "zoom";

}  // namespace

EffectorWidgetPopup::EffectorWidgetPopup() {
    m_group.addNamed(new EffectorWidgetAlpha(), kAlpha);
    // The default alpha part runs 0 to 1; the scale part runs from half to full.
    m_group.addNamed(new ActionScale(ofPoint(0.5f, 0.5f, 0.5f), ofPoint(1.0f, 1.0f, 1.0f)), kZoom);
}

EffectorWidgetPopup::~EffectorWidgetPopup() = default;

EffectorWidgetAlpha* EffectorWidgetPopup::getAlpha() const {
    return static_cast<EffectorWidgetAlpha*>(m_group.find(kAlpha));
}

ActionScale* EffectorWidgetPopup::getZoom() const { return static_cast<ActionScale*>(m_group.find(kZoom)); }

void EffectorWidgetPopup::setTarget(Widget* widget) {
    EffectorWidget::setTarget(widget);
    if (!widget) return;
    // Parts are looked up by name each time, so one the group has dropped is skipped.
    for (EffectorWidget* part : {static_cast<EffectorWidget*>(getAlpha()), static_cast<EffectorWidget*>(getZoom())}) {
        if (!part) continue;
        part->setTarget(widget);
        part->duration = duration;
        part->easing = easing;
    }
}

void EffectorWidgetPopup::reverse() {
    if (EffectorWidgetAlpha* alpha = getAlpha()) alpha->reverse();
    if (ActionScale* zoom = getZoom()) zoom->reverse();
}

void EffectorWidgetPopup::update(double& elapsedMs) {
    // The flag keeps the delegate from being told more than once.
    if (m_finished) return;
    m_group.update(elapsedMs);
    if (!m_group.isFinished()) return;
    m_finished = true;
    notifyIfFinished();
}

bool EffectorWidgetPopup::isFinished() { return m_finished || m_group.isFinished(); }

void EffectorWidgetPopup::finish() {
    if (isFinished()) return;
    if (EffectorWidgetAlpha* alpha = getAlpha()) alpha->finish();
    if (ActionScale* zoom = getZoom()) zoom->finish();
    // The finished parts leave the group at once.
    double none = 0.0;
    // Zero elapsed time moves nothing, only lets the group and the popup see that the parts ended.
    update(none);
}
