#pragma once
// Turns engine events into statistics on the statistics queue: a map from
// event name to a handler, filled and subscribed by init. Handlers run on
// the thread that raises the event and never consume it.

#include "core/EventListener.h"

#include <atomic>
#include <map>
#include <string>

class EventParameter;
class StatisticsManager;

class IStatisticsEventListener : public EventListener {
public:
    // The event's sender, its parameter and the target manager (null sends
    // nothing unless the row says otherwise).
    using Handler = void (*)(void* sender, const EventParameter& parameter, StatisticsManager* manager);

    ~IStatisticsEventListener() override;

    // A non-null manager replaces the stored one; with a stored manager the
    // map is rebuilt and subscribed again. Called while loading.
    virtual void init(StatisticsManager* manager);
    // Looks the name up and runs its handler; always false.
    bool onEvent(Event* event) override;
    // The manager is going away: the listener leaves the bus (waiting for
    // handlers running on other threads) and forgets it.
    void release(StatisticsManager* manager);

    StatisticsManager* manager() const { return m_manager.load(); }

protected:
    // The rows of this listener; false when it binds nothing in this build.
    virtual bool fillMap(std::map<std::string, Handler>& map) = 0;

private:
    std::map<std::string, Handler> m_map;
    std::atomic<StatisticsManager*> m_manager{nullptr};
};
