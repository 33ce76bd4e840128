/*
 * Finishes on its first apply and sends one event through the event manager, taking the parameter
 * from the object set by code, else the JSON text, else the text list. Each event object is local
 * to apply and is handed to sendEvent by address.
 */
#include "animation/ActionSendEvent.h"

#include <tinyxml.h>

#include "core/EventManager.h"
#include "core/YEvent.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

void ActionSendEvent::apply(float progress) {
    (void)progress;
    m_finished = true;
    if (event.empty()) return;
    if (m_extra) {
        Event sent(event, this, m_extraParameter);
        EventManager::instance()->sendEvent(&sent);
    } else if (!json.empty()) {
        YEvent sent(event, this, json);
        EventManager::instance()->sendEvent(&sent);
    } else {
        Event sent(event, this, EventParameter::fromTexts(params));
        EventManager::instance()->sendEvent(&sent);
    }
}

bool ActionSendEvent::load(const TiXmlElement* element) {
    Action::load(element);
    event = xmlGetString(element, "event", "");
    const char* text = element->GetText();
    // An element without text leaves json empty, so the text list is used instead.
    json = text ? text : "";
    splitString(params, xmlGetString(element, "param", ""), ",;", true);
    return true;
}
