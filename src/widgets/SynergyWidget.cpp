/*
 * Keeps three views of the light-power percent. The target is the latest power, the shown value is
 * what the next entry paints, and the displayed value is the float eased toward the target while
 * animating. The mask's value is always 1 minus the painted percent over 100. Power events arrive
 * through the listener registered in the constructor and decide whether the next entry starts from
 * the old or the new power.
 */
#include "widgets/SynergyWidget.h"

#include "core/EventManager.h"
#include "game/LightPower.h"

SynergyWidget::SynergyWidget() {
    takeCurrentPower();
    EventManager::instance()->addListener(pentagram_power_changed, this);
    EventManager::instance()->addListener(pentagram_power_changed_d, this);
}

SynergyWidget::~SynergyWidget() = default;

void SynergyWidget::takeCurrentPower() {
    m_shownValue = m_targetValue = getLightPowerPercent();
    m_displayedValue = static_cast<float>(m_shownValue);
}

void SynergyWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    takeCurrentPower();
}

void SynergyWidget::enter() {
    Widget::enter();
    m_mask = WidgetHandle<ProgressBarWidget>(dynamic_cast<ProgressBarWidget*>(findChild("_mask", false)));
    // A shown value of 70 gives the mask 0.3, the unpowered share.
    if (ProgressBarWidget* mask = m_mask.get()) mask->setValue(1.0 - m_shownValue * 0.01);
    m_displayedValue = static_cast<float>(m_shownValue);
}

void SynergyWidget::willDisappear() {
    m_shownValue = m_targetValue;
    m_animating = false;
    Widget::willDisappear();
}

void SynergyWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (!m_animating) return;
    // Each frame closes kEaseStep of the remaining gap: going from 80 toward 60 moves 80 to 79.48,
    // then 78.97, and so on, approaching the target without a fixed end.
    m_displayedValue -= (m_displayedValue - static_cast<float>(m_targetValue)) * kEaseStep;
    if (ProgressBarWidget* mask = m_mask.get()) mask->setValue(1.0 - m_displayedValue * 0.01);
}

bool SynergyWidget::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == pentagram_power_changed) {
        const int32_t oldTarget = m_targetValue;
        // Before the new power is read, the shown value keeps the old target, so a drop is still
        // painted at its old height on the next entry.
        m_shownValue = oldTarget;
        m_targetValue = getLightPowerPercent();
        // A rise shows at once on the next entry; a drop waits for its
        // animation.
        if (oldTarget < m_targetValue) m_shownValue = m_targetValue;
    } else if (event->name == pentagram_power_changed_d) {
        m_animating = true;
    }
    return false;
}
