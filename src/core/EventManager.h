#pragma once
// The one event bus of the process: event names mapped to their listeners in
// registration order. Delivery is synchronous on the sending thread. Created
// by the first instance() call and never destroyed.
//
// Any thread may register, remove and send. The tables are guarded by one
// lock that is never held while a listener runs. A listener removed while a
// send is walking its copy of the list is not called by that send; removal
// also waits until other threads have left the listener's onEvent, so a
// listener can be destroyed once removal returns. A listener must therefore
// not be removed by a thread that the listener's own onEvent is waiting for.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventNames.h"

class EventManager {
public:
    static EventManager* instance();
    // True once the bus exists; lets listener destructors avoid creating it.
    static bool isAlive();

    // Ignored for a null listener or an empty name; registering twice keeps
    // the first position.
    void addListener(const std::string& eventName, EventListener* listener);
    void removeListenerFromEvent(const std::string& eventName, EventListener* listener);
    void removeListener(EventListener* listener);

    // Calls the name's listeners in order until one returns true, and returns
    // that; false for a null event or when nobody consumed it.
    bool sendEvent(Event* event);

private:
    struct Entry {
        EventListener* listener;
        bool removed = false;  // guarded by m_lock
    };
    struct ActiveCall {
        Entry* entry;
        std::thread::id thread;
    };

    EventManager() = default;
    // Marks the listener's entry removed (a send in flight skips it) and drops
    // it from the list; the list holds a listener at most once.
    static void detachListener(std::vector<std::shared_ptr<Entry>>& entries, EventListener* listener);
    void waitForCallsOf(EventListener* listener, std::unique_lock<std::mutex>& lock);

    std::mutex m_lock;
    std::condition_variable m_callEnded;
    std::map<std::string, std::vector<std::shared_ptr<Entry>>> m_listeners;
    std::vector<ActiveCall> m_activeCalls;
};

// Builds an Event from the three values and sends it.
bool sendEventByName(const std::string& eventName, void* sender,
                     const EventParameter& parameter = EventParameter());
// Sends a StatisticEvent of the statistic's name (a text that outlives the
// send) and its amount.
bool sendStatisticEvent(const char* statistic, const std::string& amount);
