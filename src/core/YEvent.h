#pragma once
// An event whose parameter is a JSON document it owns, parsed from a text
// given at construction. Layout files describe the events a widget sends as
// "Event" elements, which readList turns into YEvents.

#include <memory>
#include <string>
#include <vector>

#include "core/Event.h"
#include "utils/json/JsonDocument.h"

class TiXmlElement;

class YEvent : public Event {
public:
    // An empty text is parsed as "{}"; the parameter is the document.
    YEvent(const std::string& name, void* sender, const std::string& json);
    ~YEvent() override;

    JsonDocument* document() const { return m_document.get(); }

    // Appends one event for every child "Event" with a non-empty "id", in
    // document order: the id is its name and the element's text its JSON.
    static void readList(const TiXmlElement* element, std::vector<std::unique_ptr<YEvent>>& list,
                         void* sender);

private:
    std::unique_ptr<JsonDocument> m_document;
};

// Sends "event_element_reaction_failed" as a YEvent carrying the given text.
bool sendReactionFailedEvent(void* sender, const std::string& json);
