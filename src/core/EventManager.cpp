#include "core/EventManager.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<bool> s_alive{false};
}

EventManager* EventManager::instance() {
    // Never destroyed: listeners that are static objects still leave the bus
    // while the process exits.
    static EventManager* bus = [] {
        EventManager* created = new EventManager();
        s_alive = true;
        return created;
    }();
    return bus;
}

bool EventManager::isAlive() { return s_alive; }

void EventManager::addListener(const std::string& eventName, EventListener* listener) {
    if (!listener || eventName.empty()) return;
    std::lock_guard<std::mutex> guard(m_lock);
    auto& entries = m_listeners[eventName];
    for (const auto& entry : entries) {
        if (entry->listener == listener) return;
    }
    entries.push_back(std::make_shared<Entry>(Entry{listener}));
}

void EventManager::detachListener(std::vector<std::shared_ptr<Entry>>& entries, EventListener* listener) {
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if ((*it)->listener == listener) {
            (*it)->removed = true;
            entries.erase(it);
            return;
        }
    }
}

void EventManager::removeListenerFromEvent(const std::string& eventName, EventListener* listener) {
    if (!listener || eventName.empty()) return;
    std::unique_lock<std::mutex> lock(m_lock);
    auto found = m_listeners.find(eventName);
    if (found == m_listeners.end()) return;
    detachListener(found->second, listener);
    waitForCallsOf(listener, lock);
}

void EventManager::removeListener(EventListener* listener) {
    if (!listener) return;
    std::unique_lock<std::mutex> lock(m_lock);
    for (auto& named : m_listeners) detachListener(named.second, listener);
    waitForCallsOf(listener, lock);
}

// A call the removing thread itself is making (a listener removing itself
// from inside onEvent) is not waited for: it would never end.
void EventManager::waitForCallsOf(EventListener* listener, std::unique_lock<std::mutex>& lock) {
    const std::thread::id self = std::this_thread::get_id();
    m_callEnded.wait(lock, [&] {
        return std::none_of(m_activeCalls.begin(), m_activeCalls.end(), [&](const ActiveCall& call) {
            return call.entry->listener == listener && call.entry->removed && call.thread != self;
        });
    });
}

bool EventManager::sendEvent(Event* event) {
    if (!event) return false;
    std::unique_lock<std::mutex> lock(m_lock);
    auto found = m_listeners.find(event->name);
    if (found == m_listeners.end()) return false;
    // The walk goes over a copy, so listeners added meanwhile wait for the
    // next send; removed ones are skipped through their entry's flag.
    const std::vector<std::shared_ptr<Entry>> entries = found->second;
    const std::thread::id self = std::this_thread::get_id();

    auto endCall = [&](Entry* entry) {
        for (auto it = m_activeCalls.end(); it != m_activeCalls.begin();) {
            --it;
            if (it->entry == entry && it->thread == self) {
                m_activeCalls.erase(it);
                break;
            }
        }
        m_callEnded.notify_all();
    };

    for (const auto& entry : entries) {
        if (entry->removed) continue;
        m_activeCalls.push_back(ActiveCall{entry.get(), self});
        lock.unlock();
        bool consumed = false;
        try {
            consumed = entry->listener->onEvent(event);
        } catch (...) {
            // Not the bus's to handle, but a waiting removal must still be released.
            lock.lock();
            endCall(entry.get());
            throw;
        }
        lock.lock();
        endCall(entry.get());
        if (consumed) return true;
    }
    return false;
}

bool sendEventByName(const std::string& eventName, void* sender, const EventParameter& parameter) {
    Event event(eventName, sender, parameter);
    return EventManager::instance()->sendEvent(&event);
}

bool sendStatisticEvent(const char* statistic, const std::string& amount) {
    StatisticEvent event(statistic, amount);
    return EventManager::instance()->sendEvent(&event);
}
