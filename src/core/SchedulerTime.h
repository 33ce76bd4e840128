#pragma once
// The frame-driven timers of the whole program. The application owns the one
// scheduler and advances it from its update with the frame's elapsed
// milliseconds; a timer fires at most once per frame, and a timer that fell
// behind works its backlog off one firing per frame.
//
// Timers may be scheduled and cancelled from any thread and from inside
// onTimer. The table's lock is never held while a listener runs. Once cancel
// returns, the listener is not called again: when its onTimer is running on
// the updating thread, a cancel from another thread waits for it to return
// (so do not cancel from a thread that holds a lock the listener's onTimer
// takes).

#include "core/TimerListener.h"

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class SchedulerTime {
public:
    struct Timer {
        double elapsed = 0.0;   // milliseconds since the last firing
        double interval = 0.0;  // milliseconds
        int repeats = -1;       // firings left; -1 for ever
        uint64_t addedInUpdate = 0; // not advanced by the update that added it
    };

    SchedulerTime();
    // Drops every timer without calling anybody.
    virtual ~SchedulerTime();

    // Adds a timer unless the listener has one already (that one keeps its
    // interval and count). A repeat count of N > 0 fires N times, 0 fires once,
    // a negative count fires until cancelled; 0 seconds fires at the next update.
    void schedule(TimerListener* listener, float seconds, int repeat);
    // Removes the listener's timer at once; null is ignored.
    void cancel(TimerListener* listener);
    // True while the listener has a timer; false already inside the onTimer
    // of its last firing.
    bool isScheduled(TimerListener* listener) const;

    // Advances every timer by the frame time, in listener order, and fires the
    // due ones.
    void update(double elapsedMs);

private:
    struct Call {
        TimerListener* listener;
        std::thread::id thread;
    };

    void waitForCallToEnd(std::unique_lock<std::mutex>& lock, TimerListener* listener);

    mutable std::mutex m_lock;
    std::condition_variable m_callEnded;
    std::map<TimerListener*, Timer> m_timers;
    std::vector<Call> m_calls; // listeners being called right now
    uint64_t m_updateSerial = 0;
};
