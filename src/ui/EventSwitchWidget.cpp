/*
 * Reads cases and groups of events from the layout XML and listens on the global event bus between
 * enter and willDisappear. In onEvent it maps a heard name through cases to a group and resends
 * that group's events. A counter bounds re-entrant sends, and a liveness token stops the loop if a
 * listener destroys the widget.
 */
#include "ui/EventSwitchWidget.h"

#include <tinyxml.h>

#include <iterator>

#include "core/Event.h"
#include "core/EventManager.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

void EventSwitchWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    for (const TiXmlElement* child = element->FirstChildElement("Case"); child;
         child = child->NextSiblingElement("Case")) {
        const std::string id = xmlGetString(child, "id", "");
        // A case without "group" maps to an empty name; groups without an id are skipped, so such
        // a case finds no group and sends nothing.
        if (!id.empty()) cases[id] = xmlGetString(child, "group", "");
    }
    for (const TiXmlElement* child = element->FirstChildElement("Group"); child;
         child = child->NextSiblingElement("Group")) {
        const std::string id = xmlGetString(child, "id", "");
        if (id.empty()) continue;
        std::vector<std::unique_ptr<YEvent>> read;
        YEvent::readList(child, read, this);
        std::vector<std::shared_ptr<YEvent>>& events = groups[id];
        // assign replaces any group read earlier under the same id, moving the events from unique
        // to shared ownership.
        events.assign(std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    }
    if (const std::string* event = element->Attribute(std::string("event"))) controlEvent = *event;
    if (element->Attribute("enable")) switchEnabled = xmlGetInt(element, "enable", 0) != 0;
}

void EventSwitchWidget::enter() {
    Widget::enter();
    EventManager* bus = EventManager::instance();
    for (const auto& entry : cases) bus->addListener(entry.first, this);
    bus->addListener(controlEvent, this);
}

void EventSwitchWidget::willDisappear() {
    // Removes this listener from every event at once; the bus is fetched only while it reports
    // itself alive.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::willDisappear();
}

bool EventSwitchWidget::onEvent(Event* event) {
    if (!event) return false;
    if (switchEnabled) {
        const auto selected = cases.find(event->name);
        const auto group = selected == cases.end() ? groups.end() : groups.find(selected->second);
        if (group != groups.end()) {
            if (m_nestedSends >= kMaxNestedSends) {
                logMessage(OF_ERROR, "EventSwitchWidget %s: \"%s\" comes back through its own group \"%s\"; cut",
                           getPath().c_str(), event->name.c_str(), group->first.c_str());
                return false;
            }
            // A listener may delete this widget (and its groups) mid-send:
            // the events are held here until the send returns.
            const LivenessToken alive = livenessToken();
            const std::vector<std::shared_ptr<YEvent>> events = group->second;
            ++m_nestedSends;
            for (const std::shared_ptr<YEvent>& sent : events) {
                EventManager::instance()->sendEvent(sent.get());
                // Returns without lowering the counter, since the widget and its counter are gone.
                if (!alive.isAlive()) return false;
            }
            --m_nestedSends;
        }
    }
    // Runs after the case handling, so an event that is both a case and the control event sends
    // with the state from before it.
    if (!controlEvent.empty() && event->name == controlEvent) {
        // Only a JSON document can say "enable"; any other parameter, or
        // none, switches off.
        JsonDocument* document = event->parameter.asJson();
        switchEnabled = document && document->child("enable").asBool();
    }
    return false;
}
