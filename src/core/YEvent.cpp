/*
 * Builds events that own the JSON text their parameter comes from, one at a time or from a layout
 * element's "Event" children, and sends the reaction-failed event.
 */
#include "core/YEvent.h"

#include <tinyxml.h>

#include "core/EventManager.h"
#include "core/EventNames.h"

YEvent::YEvent(const std::string& name, void* sender, const std::string& json)
    : Event(name, sender), m_document(std::make_unique<JsonDocument>(json)) {
    parameter = EventParameter::fromJson(*m_document);
}

YEvent::~YEvent() = default;

void YEvent::readList(const TiXmlElement* element, std::vector<std::unique_ptr<YEvent>>& list,
                      void* sender) {
    if (!element) return;
    for (const TiXmlElement* child = element->FirstChildElement("Event"); child;
         child = child->NextSiblingElement("Event")) {
        const char* id = child->Attribute("id");
        // Children with a missing or empty id are skipped; a missing text becomes an empty JSON
        // text.
        if (!id || !*id) continue;
        const char* text = child->GetText();
        list.push_back(std::make_unique<YEvent>(id, sender, text ? text : ""));
    }
}

bool sendReactionFailedEvent(void* sender, const std::string& json) {
    YEvent event(event_element_reaction_failed, sender, json);
    return EventManager::instance()->sendEvent(&event);
}
