/*
 * Builds and reads EventParameter, a tagged value that holds either a number or the address of a
 * caller's JSON document, text or text list, with a kind field saying which. Each from* sets the
 * kind and its member. Each as* returns the value only when the kind matches and null or nullopt
 * otherwise.
 */
#include "core/Event.h"

#include "core/EventNames.h"

EventParameter EventParameter::fromJson(JsonDocument& document) {
    EventParameter parameter;
    parameter.m_kind = Kind::Json;
    // Only the address is kept, so the document must outlive every use of the parameter.
    parameter.m_pointer = &document;
    return parameter;
}

EventParameter EventParameter::fromTexts(const std::vector<std::string>& texts) {
    EventParameter parameter;
    parameter.m_kind = Kind::TextList;
    // The const_cast only fits the address into the shared pointer member; asTexts hands it back
    // as const.
    parameter.m_pointer = const_cast<std::vector<std::string>*>(&texts);
    return parameter;
}

EventParameter EventParameter::fromText(const std::string& text) {
    EventParameter parameter;
    parameter.m_kind = Kind::Text;
    parameter.m_pointer = const_cast<std::string*>(&text);
    return parameter;
}

EventParameter EventParameter::fromNumber(double value) {
    EventParameter parameter;
    parameter.m_kind = Kind::Number;
    parameter.m_number = value;
    return parameter;
}

JsonDocument* EventParameter::asJson() const {
    return m_kind == Kind::Json ? static_cast<JsonDocument*>(m_pointer) : nullptr;
}

const std::vector<std::string>* EventParameter::asTexts() const {
    return m_kind == Kind::TextList ? static_cast<const std::vector<std::string>*>(m_pointer) : nullptr;
}

const std::string* EventParameter::asText() const {
    return m_kind == Kind::Text ? static_cast<const std::string*>(m_pointer) : nullptr;
}

std::optional<double> EventParameter::asNumber() const {
    if (m_kind != Kind::Number) return std::nullopt;
    return m_number;
}

StatisticEvent::StatisticEvent(const char* statistic, const std::string& amount)
    : Event(event_common_send_stat_cstring, const_cast<char*>(statistic), EventParameter::fromText(amount)) {}
