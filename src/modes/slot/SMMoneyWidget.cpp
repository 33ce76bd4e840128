/*
 * Animates the mana label toward the announced total: onEvent moves the target, update
 * interpolates the shown value linearly from m_from over m_duration, and showValue writes it
 * truncated to an integer. A run ends once elapsed reaches the duration, setting from and shown to
 * the target.
 */
#include "modes/slot/SMMoneyWidget.h"

#include <tinyxml.h>

#include <algorithm>

#include "core/EventManager.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "ui/Label.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

void playIfEnabled(const char* name) {
    if (SoundLoader* sounds = mediaSounds()) sounds->playIfEnabled(name);
}

}  // namespace

SMMoneyWidget::~SMMoneyWidget() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void SMMoneyWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_value = dynamic_cast<Label*>(findChild("value", true));
    // Seconds in the file, milliseconds kept: a delay of 1.5 gives 1500. Without an element the
    // duration is 0, so a run finishes on its first update.
    m_duration = element ? xmlGetFloat(element, "delay", static_cast<float>(kDefaultDurationMs / 1000.0)) * 1000.0 : 0.0;
}

void SMMoneyWidget::enter() {
    Widget::enter();
    EventManager::instance()->addListener(e_sm_changed_money, this);
    m_shown = m_target = m_from = 0.0;
    showValue();
}

void SMMoneyWidget::leave() {
    EventManager::instance()->removeListener(this);
    m_elapsed = 0.0;
    Widget::leave();
}

bool SMMoneyWidget::onEvent(Event* event) {
    JsonDocument* document = event && event->name == e_sm_changed_money ? event->parameter.asJson() : nullptr;
    if (!document) return false;
    const double money = document->child("money").asInt();
    const std::string operation = document->child("operation").asString();
    if (operation == "s") {
        m_shown = m_target = m_from = money;
        showValue();
    } else if (operation == "-") {
        // Only the target moves; m_from and the elapsed time stay, so a run in progress continues
        // from its start toward the new target.
        m_target -= money;
    } else if (operation == "+") {
        // The sound plays only when a run starts from rest, not on a change mid-run.
        if (isAtRest()) playIfEnabled("sm_money");
        m_target += money;
    } else if (operation == "=") {
        playIfEnabled("button_castrslot_clear_01");
        m_target += money;
    }
    return false;
}

void SMMoneyWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (isAtRest()) return;
    m_elapsed += elapsedMs;
    // From 100 to 200 over 1500 ms, after 750 ms t is 0.5 and the label shows 150.
    const float t = std::clamp(m_duration > m_elapsed ? static_cast<float>(m_elapsed / m_duration) : 1.0f, 0.0f, 1.0f);
    m_shown = static_cast<float>(m_from) + static_cast<float>(m_target - m_from) * t;
    if (t >= 1.0f) {
        m_elapsed = 0.0;
        m_from = m_shown = m_target;
        logMessage(OF_VERBOSE, "slot machine: the counter rests at %d", static_cast<int32_t>(m_shown));
    }
    showValue();
}

void SMMoneyWidget::showValue() {
    if (m_value) m_value->setText(false, std::to_string(static_cast<int32_t>(m_shown)));
}
