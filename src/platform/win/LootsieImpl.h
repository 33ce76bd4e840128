#pragma once
// The reward service's listener of the desktop build: it is registered for
// the achievement and the reward-show events so that the other platforms'
// senders find a listener, and it ignores both. Made on first use and kept
// for the rest of the process.

#include "core/EventListener.h"
#include "core/Singleton.h"

#include <atomic>

class LootsieImpl : public EventListener, public Singleton<LootsieImpl> {
public:
    // Marks it active and registers it for "event_achievement" and
    // "event_lootsie_show"; a second call changes nothing.
    void activate();
    bool isActive() const { return m_active.load(); }
    // False for every event: the next listener gets it.
    bool onEvent(Event* event) override;

private:
    friend class Singleton<LootsieImpl>;
    LootsieImpl() = default;
    ~LootsieImpl() override;

    std::atomic<bool> m_active{false};
};
