#pragma once
// The light-power regeneration timer: every 5 seconds, for the life of the
// process, it lets the light come back on the limited build variants. The
// flow controller owns it and starts it on the application's scheduler; it
// leaves that scheduler when it is destroyed.

#include "core/TimerListener.h"

class SchedulerTime;

class Pentagram final : public TimerListener {
public:
    static constexpr float kIntervalSeconds = 5.0f;

    Pentagram() = default;
    ~Pentagram();
    Pentagram(const Pentagram&) = delete;
    Pentagram& operator=(const Pentagram&) = delete;

    // Schedules the timer for ever unless it is already scheduled there.
    void start(SchedulerTime& scheduler);
    bool isStarted() const { return m_scheduler != nullptr; }

    // Regenerates on the limited variants; nothing elsewhere.
    void onTimer(double& elapsed) override;

private:
    SchedulerTime* m_scheduler = nullptr;
};
