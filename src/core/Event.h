#pragma once
// A named notification carried by the event bus. The sender builds it
// (usually on its own stack) and it lives only for the send; neither the
// sender nor what the parameter points at is owned.
//
// The parameter says what it is: nothing, a JSON document, a list of texts, a
// text, a number or an object of one C++ type. Listeners ask for the kind
// they expect and get null for any other, so an event of another shape sent
// under a configured name (a layout can send any name with a JSON document)
// is ignored instead of being cast to the wrong thing.

#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

class JsonDocument;

class EventParameter {
public:
    enum class Kind { None, Json, TextList, Text, Number, Object };

    // Nothing.
    EventParameter() = default;
    // The referenced values must outlive the send, so temporaries are refused.
    static EventParameter fromJson(JsonDocument& document);
    static EventParameter fromTexts(const std::vector<std::string>& texts);
    static EventParameter fromText(const std::string& text);
    static EventParameter fromNumber(double value);
    // An object of the pointer's own type (what asObject must name); a null
    // pointer carries nothing.
    template <class T>
    static EventParameter fromObject(T* object);

    static EventParameter fromJson(JsonDocument&&) = delete;
    static EventParameter fromTexts(const std::vector<std::string>&&) = delete;
    static EventParameter fromText(const std::string&&) = delete;

    Kind kind() const { return m_kind; }
    // Null (or no value) unless the parameter is of that kind.
    JsonDocument* asJson() const;
    const std::vector<std::string>* asTexts() const;
    const std::string* asText() const;
    std::optional<double> asNumber() const;
    // Only an object sent as exactly T (const and volatile aside) is handed
    // out; a base or derived class is another type.
    template <class T>
    T* asObject() const;

private:
    Kind m_kind = Kind::None;
    void* m_pointer = nullptr;
    double m_number = 0.0;
    const std::type_info* m_type = nullptr;
};

class Event {
public:
    Event(const std::string& name, void* sender, const EventParameter& parameter = EventParameter())
        : name(name), sender(sender), parameter(parameter) {}
    virtual ~Event() = default;

    std::string name;
    void* sender;
    EventParameter parameter;
};

// A ready-made statistic ("event_common_send_stat_cstring"): the sender is
// the statistic's name as a C text and the parameter its amount. A sender is
// read as text only from an event of this class; layouts can raise the same
// name with any sender (the widget that sends it).
class StatisticEvent : public Event {
public:
    StatisticEvent(const char* statistic, const std::string& amount);
};

template <class T>
EventParameter EventParameter::fromObject(T* object) {
    static_assert(!std::is_same_v<std::remove_cv_t<T>, char>, "send texts with fromText");
    EventParameter parameter;
    if (!object) return parameter;
    parameter.m_kind = Kind::Object;
    parameter.m_pointer = const_cast<std::remove_cv_t<T>*>(object);
    parameter.m_type = &typeid(std::remove_cv_t<T>);
    return parameter;
}

template <class T>
T* EventParameter::asObject() const {
    if (m_kind != Kind::Object || *m_type != typeid(std::remove_cv_t<T>)) return nullptr;
    return static_cast<T*>(m_pointer);
}
