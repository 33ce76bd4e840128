#pragma once
// What the event bus calls. Listeners are not owned by the bus; a listener
// leaves every event name when it is destroyed (without creating the bus
// when none exists yet). A listener that other threads may be calling should
// leave the bus in its own destructor, before its members are gone.

class Event;

class EventListener {
public:
    virtual ~EventListener();
    // True consumes the event: the send stops and later listeners are not called.
    virtual bool onEvent(Event* event) = 0;
};
