/*
 * Shows one or two numbers from JSON messages in the "value" label and starts an animation event
 * on each change. loadFromXml reads the format, the event names and the label. enter subscribes
 * under "catch" and applies a zero starting message, and onEvent feeds every matching event into
 * applyMessage. The listener is removed at leave and again at destruction.
 */
#include "widgets/ScoreWidget.h"

#include <tinyxml.h>

#include <vector>

#include "core/EventManager.h"
#include "media/Localization.h"
#include "ui/Label.h"
#include "utils/Placeholders.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

ScoreWidget::~ScoreWidget() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void ScoreWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    const bool two = xmlGetFlag(element, "two", false);
    // Without "alias" the format is "%d", or "%d/%d" when "two" is set.
    m_format = xmlGetString(element, "alias", two ? "%d/%d" : "%d");
    m_catch = xmlGetString(element, "catch", "");
    m_send = xmlGetString(element, "send", "");
    m_valueLabel = dynamic_cast<Label*>(findChild("value", true));
}

void ScoreWidget::enter() {
    Widget::enter();
    EventManager::instance()->addListener(m_catch, this);
    JsonDocument start("{\"value\":[0, 0];\"playAni\":false;}");
    applyMessage(&start);
}

void ScoreWidget::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::leave();
}

bool ScoreWidget::onEvent(Event* event) {
    if (event && !m_catch.empty() && event->name == m_catch) applyMessage(event->parameter.asJson());
    return false;
}

void ScoreWidget::applyMessage(JsonDocument* document) {
    // A message without a "value" array leaves the label as it is but can still start the
    // animation.
    if (!m_valueLabel || !document || document->isEmpty()) return;
    JsonValue value = document->child("value");
    if (value.type() == JSON_ARRAY) {
        const Localization* texts = Localization::instance();
        const std::string format = texts ? texts->getText(m_format) : m_format;
        // A format with more numbers than the message has shows 0 for each one missing.
        std::vector<std::string> numbers;
        // Exactly two numbers are always built. Example: {"value":[3]} with "%d/%d" shows "3/0".
        for (int i = 0; i < 2; ++i) numbers.push_back(std::to_string(i < value.childCount() ? value.at(i).asInt() : 0));
        m_valueLabel->setText(false, formatPrintfPlaceholders(format, numbers));
    }
    JsonValue playAni = document->child("playAni");
    // The animation plays when "playAni" is missing or not a boolean; only an explicit false
    // suppresses it.
    const bool play = playAni.type() != JSON_BOOL || playAni.asBool();
    if (play && !m_send.empty()) {
        const std::vector<std::string> command{"play"};
        sendEventByName(m_send, this, EventParameter::fromTexts(command));
    }
}
