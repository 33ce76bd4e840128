#include "core/SchedulerTime.h"

#include <algorithm>
#include <cmath>

SchedulerTime::SchedulerTime() = default;

SchedulerTime::~SchedulerTime() = default;

void SchedulerTime::schedule(TimerListener* listener, float seconds, int repeat) {
    if (!listener)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_timers.count(listener))
        return;
    Timer timer;
    timer.elapsed = 0.0;
    timer.interval = static_cast<double>(seconds) * 1000.0;
    timer.repeats = repeat < 0 ? -1 : repeat;
    timer.addedInUpdate = m_updateSerial;
    m_timers.emplace(listener, timer);
}

void SchedulerTime::cancel(TimerListener* listener) {
    if (!listener)
        return;
    std::unique_lock<std::mutex> guard(m_lock);
    m_timers.erase(listener);
    waitForCallToEnd(guard, listener);
}

bool SchedulerTime::isScheduled(TimerListener* listener) const {
    if (!listener)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    return m_timers.count(listener) != 0;
}

void SchedulerTime::waitForCallToEnd(std::unique_lock<std::mutex>& lock, TimerListener* listener) {
    // The caller may destroy the listener next; an onTimer of it running on
    // another thread has to return first. A cancel from inside that onTimer
    // (same thread) must not wait for itself.
    const std::thread::id self = std::this_thread::get_id();
    m_callEnded.wait(lock, [&] {
        return std::none_of(m_calls.begin(), m_calls.end(), [&](const Call& c) {
            return c.listener == listener && c.thread != self;
        });
    });
}

void SchedulerTime::update(double elapsedMs) {
    // Drops the record of one onTimer call, also when the listener throws.
    struct CallEnd {
        SchedulerTime& scheduler;
        TimerListener* listener;
        std::thread::id thread;
        ~CallEnd() {
            {
                std::lock_guard<std::mutex> guard(scheduler.m_lock);
                auto& calls = scheduler.m_calls;
                for (auto it = calls.begin(); it != calls.end(); ++it) {
                    if (it->listener == listener && it->thread == thread) {
                        calls.erase(it);
                        break;
                    }
                }
            }
            scheduler.m_callEnded.notify_all();
        }
    };

    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(m_lock);
    const uint64_t serial = ++m_updateSerial;
    auto it = m_timers.begin();
    while (it != m_timers.end()) {
        Timer& timer = it->second;
        if (timer.addedInUpdate == serial) {
            ++it;
            continue;
        }
        timer.elapsed += elapsedMs;
        // Written so that a not-a-number elapsed time counts as due.
        if (timer.elapsed < timer.interval) {
            ++it;
            continue;
        }
        double firedAt = timer.elapsed;
        // One interval only: the rest is worked off one firing per frame.
        timer.elapsed -= timer.interval;
        TimerListener* listener = it->first;
        // A count of 0 fires once, like 1.
        if (timer.repeats > 0)
            --timer.repeats;
        if (timer.repeats == 0)
            m_timers.erase(it); // before the call, so the listener may re-arm
        m_calls.push_back({listener, self});
        guard.unlock();
        {
            CallEnd end{*this, listener, self};
            listener->onTimer(firedAt);
        }
        guard.lock();
        // The table may have changed while unlocked: go on after this key.
        it = m_timers.upper_bound(listener);
    }
}
