#pragma once
// A named notification carried by the event bus. The sender builds it
// (usually on its own stack) and it lives only for the send; neither the
// sender nor the parameter is owned, and what the parameter points at is
// fixed per event name by whoever sends it.

#include <string>

class Event {
public:
    Event(const std::string& name, void* sender, void* parameter)
        : name(name), sender(sender), parameter(parameter) {}
    virtual ~Event() = default;

    std::string name;
    void* sender;
    void* parameter;  // null when the event carries nothing
};
