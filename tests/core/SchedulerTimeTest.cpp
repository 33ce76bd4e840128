/*
 * Tests SchedulerTime, which keeps one timer per TimerListener and advances timers by the
 * milliseconds passed to update. It calls onTimer with the time accumulated since the previous
 * firing. Recorder logs each reported elapsed value and can run an action inside onTimer, which is
 * how tests re-arm, cancel or schedule during an update. The single-thread tests pin down firing
 * frames, repeat counts, backlog handling and re-entrant calls. The thread tests require cancel to
 * wait for a running onTimer and to leave no calls after it returns.
 */
#include "core/SchedulerTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

class Recorder : public TimerListener {
public:
    void onTimer(double& elapsed) override {
        // The elapsed value is recorded before the action runs, so an action that schedules or
        // cancels does not change what was logged.
        fired.push_back(elapsed);
        if (action)
            action();
    }
    std::vector<double> fired;
    std::function<void()> action;
};

// Runs updates of the given frame time and returns the 1-based numbers of
// the updates in which the listener fired.
std::vector<int> firingUpdates(SchedulerTime& s, Recorder& r, double frameMs, int updates) {
    std::vector<int> result;
    for (int i = 1; i <= updates; ++i) {
        // Only a change in the count matters, so an update is listed once however many times it
        // fired.
        const size_t before = r.fired.size();
        s.update(frameMs);
        if (r.fired.size() != before)
            result.push_back(i);
    }
    return result;
}

} // namespace

TEST(SchedulerTime, RepeatingTimerFiresOncePerDueFrameWithAccumulatedTime) {
    SchedulerTime s;
    Recorder r;
    s.schedule(&r, 1.0f, 3);
    // With a 1 s interval and 400 ms frames, the totals go 400, 800, 1200 and the timer fires in
    // update 3. The carried 200 then grows to 600 and 1000, firing in update 5, and 400, 800, 1200
    // fire in update 8. The interval is subtracted rather than reset to zero, and three firings
    // use up the repeat count of 3.
    EXPECT_EQ(firingUpdates(s, r, 400.0, 12), (std::vector<int>{3, 5, 8}));
    EXPECT_EQ(r.fired, (std::vector<double>{1200.0, 1000.0, 1200.0}));
    EXPECT_FALSE(s.isScheduled(&r));
}

TEST(SchedulerTime, BacklogIsWorkedOffOneFiringPerFrame) {
    SchedulerTime s;
    Recorder r;
    s.schedule(&r, 1.0f, -1);
    // One 5000 ms frame fires only once and reports the whole 5000. The remaining 4000 is worked
    // off at one firing per frame, even at 0 ms frames, as 4000, 3000, 2000 and 1000. Updates 5
    // and 6 find nothing due.
    s.update(5000.0);
    EXPECT_EQ(r.fired, std::vector<double>{5000.0});
    EXPECT_EQ(firingUpdates(s, r, 0.0, 6), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.fired, (std::vector<double>{5000.0, 4000.0, 3000.0, 2000.0, 1000.0}));
    EXPECT_TRUE(s.isScheduled(&r));
}

TEST(SchedulerTime, RepeatCountsAndZeroInterval) {
    struct Case {
        float seconds;
        int repeat;
        std::vector<int> firings; // in 10 updates of 100 ms
        bool scheduledAfter;
    };
    // Repeat counts 0 and 1 both fire once, 2 fires twice, and any negative count repeats without
    // end. With 0.25 s and 100 ms frames, firings land in updates 3, 5, 8 and 10 as the 50 ms
    // remainders carry over. A zero interval fires in every update.
    const Case cases[] = {
        {0.25f, 0, {3}, false},
        {0.25f, 1, {3}, false},
        {0.25f, 2, {3, 5}, false},
        {0.25f, -1, {3, 5, 8, 10}, true},
        {0.25f, -7, {3, 5, 8, 10}, true},
        {0.0f, 0, {1}, false},
        {0.0f, -1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, repeat " << c.repeat);
        SchedulerTime s;
        Recorder r;
        s.schedule(&r, c.seconds, c.repeat);
        EXPECT_EQ(firingUpdates(s, r, 100.0, 10), c.firings);
        EXPECT_EQ(s.isScheduled(&r), c.scheduledAfter);
    }
}

TEST(SchedulerTime, SchedulingAScheduledListenerKeepsTheFirstTimer) {
    SchedulerTime s;
    Recorder r;
    s.schedule(&r, 1.0f, 0);
    // The second schedule is ignored, so the 1 s one-shot fires only in update 2, at 1000 ms.
    s.schedule(&r, 0.1f, -1);
    EXPECT_EQ(firingUpdates(s, r, 500.0, 6), std::vector<int>{2});
    EXPECT_FALSE(s.isScheduled(&r));
}

TEST(SchedulerTime, NullListenersAreIgnored) {
    SchedulerTime s;
    // Each call with null returns without effect, and the update afterwards finds no timer.
    s.schedule(nullptr, 0.0f, 0);
    s.cancel(nullptr);
    EXPECT_FALSE(s.isScheduled(nullptr));
    s.update(10.0);
}

TEST(SchedulerTime, NotANumberElapsedTimeCountsAsDue) {
    SchedulerTime s;
    Recorder r;
    s.schedule(&r, 1.0f, 0);
    // A NaN frame time fires the timer at once, and the NaN reaches onTimer unchanged as the
    // elapsed value.
    s.update(std::numeric_limits<double>::quiet_NaN());
    ASSERT_EQ(r.fired.size(), 1u);
    EXPECT_TRUE(std::isnan(r.fired[0]));
}

TEST(SchedulerTime, LastFiringHasLeftTheTableWhileItsListenerRuns) {
    SchedulerTime s;
    Recorder r;
    std::vector<bool> scheduledInside;
    // The lambda captures by reference and records whether the listener is still scheduled while
    // each firing runs.
    r.action = [&] { scheduledInside.push_back(s.isScheduled(&r)); };
    s.schedule(&r, 0.5f, 2);
    s.update(500.0);
    s.update(500.0);
    EXPECT_EQ(scheduledInside, (std::vector<bool>{true, false}));
}

TEST(SchedulerTime, ListenerReArmedFromOnTimerStartsInTheNextUpdate) {
    SchedulerTime s;
    Recorder r;
    // The action re-arms the one-shot listener with 0.5 s from inside its own firing.
    r.action = [&] { s.schedule(&r, 0.5f, 0); };
    s.schedule(&r, 1.0f, 0);
    s.update(1000.0);
    EXPECT_EQ(r.fired.size(), 1u);
    EXPECT_TRUE(s.isScheduled(&r));
    // Had the new timer been advanced by the first update, this one would fire it.
    s.update(400.0);
    EXPECT_EQ(r.fired.size(), 1u);
    // Together with the earlier 400 ms, this 100 ms frame reaches 500 and fires the re-armed timer
    // with 500.
    s.update(100.0);
    EXPECT_EQ(r.fired, (std::vector<double>{1000.0, 500.0}));
}

TEST(SchedulerTime, RepeatingListenerMayCancelItselfFromOnTimer) {
    SchedulerTime s;
    Recorder r;
    // A zero-interval repeating timer cancels itself in its first firing, so the second update
    // calls nothing.
    r.action = [&] { s.cancel(&r); };
    s.schedule(&r, 0.0f, -1);
    s.update(1.0);
    s.update(1.0);
    EXPECT_EQ(r.fired.size(), 1u);
    EXPECT_FALSE(s.isScheduled(&r));
}

TEST(SchedulerTime, TimerCancelledFromAnotherOnTimerIsNotCalled) {
    // Timers are visited in listener-address order; the first cancels the
    // second, which the same update would visit next.
    std::vector<Recorder> recorders(4);
    std::vector<Recorder*> byKey;
    for (Recorder& r : recorders)
        byKey.push_back(&r);
    // Sorting the addresses gives the order in which one update visits the timers.
    std::sort(byKey.begin(), byKey.end(), std::less<Recorder*>());

    SchedulerTime s;
    // The lowest-address listener cancels the next one, which the same update has not yet reached.
    byKey[0]->action = [&] { s.cancel(byKey[1]); };
    for (Recorder* r : byKey)
        s.schedule(r, 0.0f, -1);
    s.update(16.0);
    EXPECT_EQ(byKey[0]->fired.size(), 1u);
    EXPECT_TRUE(byKey[1]->fired.empty());
    EXPECT_FALSE(s.isScheduled(byKey[1]));
    EXPECT_EQ(byKey[2]->fired.size(), 1u);
    EXPECT_EQ(byKey[3]->fired.size(), 1u);
}

TEST(SchedulerTime, TimerAddedForAnotherListenerDuringUpdateWaitsForTheNextUpdate) {
    std::vector<Recorder> recorders(2);
    // The lower address is visited first, so second is scheduled from first's onTimer while the
    // update is still running.
    Recorder* first = std::min(&recorders[0], &recorders[1], std::less<Recorder*>());
    Recorder* second = first == &recorders[0] ? &recorders[1] : &recorders[0];
    SchedulerTime s;
    first->action = [&] { s.schedule(second, 0.0f, 0); };
    s.schedule(first, 0.0f, 0);
    s.update(16.0);
    EXPECT_TRUE(second->fired.empty());
    s.update(16.0);
    EXPECT_EQ(second->fired, std::vector<double>{16.0});
}

namespace {

class SlowListener : public TimerListener {
public:
    void onTimer(double&) override {
        entered = true;
        // onTimer spins until the main thread announces the cancel, so the cancel is made while
        // this call is in progress.
        while (!cancelling)
            std::this_thread::yield();
        // Give a non-waiting cancel ample time to return too early.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        finished = true;
    }
    std::atomic<bool> entered{false};
    std::atomic<bool> cancelling{false};
    std::atomic<bool> finished{false};
};

} // namespace

TEST(SchedulerTime, ThreadCancellingWaitsForARunningOnTimer) {
    SchedulerTime s;
    SlowListener slow;
    s.schedule(&slow, 0.0f, -1);
    // The update runs on its own thread and blocks inside onTimer until cancelling is set.
    std::thread updater([&] { s.update(16.0); });
    while (!slow.entered)
        std::this_thread::yield();
    slow.cancelling = true;
    // cancel is called while onTimer is still in its spin or sleep.
    s.cancel(&slow);
    // After cancel the listener may be destroyed: it must not be running.
    EXPECT_TRUE(slow.finished);
    updater.join();
    // A cancel made during a firing still removes the repeating timer.
    EXPECT_FALSE(s.isScheduled(&slow));
}

namespace {

class GuardedListener : public TimerListener {
public:
    void onTimer(double&) override {
        // cancelled is set only after cancel returns, so any call that sees it arrived too late.
        EXPECT_FALSE(cancelled.load()) << "called after cancel returned";
        ++calls;
    }
    std::atomic<bool> cancelled{false};
    std::atomic<int> calls{0};
};

} // namespace

TEST(SchedulerTime, ConcurrentScheduleAndCancelFromWorkerThreads) {
    SchedulerTime s;
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < 3; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < 300; ++i) {
                // The listener lives on the worker's stack and is destroyed each iteration, so
                // only cancel's wait keeps update from calling it afterwards.
                GuardedListener listener;
                // The repeat count cycles through -1, 0 and 1, mixing endless and short-lived
                // timers.
                s.schedule(&listener, 0.0f, (i % 3) - 1);
                std::this_thread::yield();
                s.cancel(&listener);
                listener.cancelled = true;
                EXPECT_FALSE(s.isScheduled(&listener));
            }
        });
    }
    std::thread updater([&] {
        // The update loop runs until every worker has joined, racing their schedule and cancel
        // calls.
        while (!stop)
            s.update(16.0);
    });
    for (std::thread& w : workers)
        w.join();
    stop = true;
    updater.join();
}
