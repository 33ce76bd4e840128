#pragma once
// The starter kit in the money shop: a real-money product on sale only for
// "social_net_starter_kit_timeout" seconds after the first run.
// StarterKitControl ("ShowStarterKit") shows its row "inappStarterKit"
// while it is on sale and its other children when it is not;
// StarterKitTimer ("StarterKitTimer") shows how long the sale lasts in its
// label "time". Main thread only.

#include <cstdint>
#include <functional>

#include "core/EventListener.h"
#include "ui/Widget.h"

class Label;

class StarterKitControl : public Widget, public EventListener {
public:
    ~StarterKitControl() override;
    // Refreshes, then again after every "event_inapp_buy".
    void enter() override;
    bool onEvent(Event* event) override;
    void refresh();
};

class StarterKitTimer : public Widget {
public:
    using Clock = std::function<int64_t()>;

    // The system clock (seconds since 1970) that decides whether the sale
    // still runs on entering; tests set their own, null restores it.
    static void setSystemClock(Clock clock);

    void enter() override;
    void update(double& elapsedMs) override;
    bool isRunning() const { return m_running; }

private:
    Label* m_time = nullptr;
    bool m_running = false;
    // The seconds the label shows; the text is laid out again only when
    // they change.
    int64_t m_shownRemaining = -1;
};

// Records that the starter kit was bought; always true.
bool markStarterKitBought();
