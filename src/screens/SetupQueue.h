#pragma once
// Lets work prepared on any thread run later on the main thread, in the
// owner's own member functions, a few milliseconds a frame. The owner derives
// from SetupQueue<Owner> (the application for the graphics-bound steps of its
// loading, the portrait play screen for its own set-up) and calls runPending
// from its update.
//
// Locks: the queue's lock guards only the step list. It is never held while a
// step runs or anything else is called, so a step may add further steps, ask
// isDone, or take any lock of its own. The application's focus lock
// (Application::focusLock, a recursive mutex declared beside the focus state
// in app/Application.h) may be held while a step is added here, as the focus
// handlers do; the focus lock is never taken with this queue's lock held.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <type_traits>

// The per-frame budget, in milliseconds, that the application's queue is run
// with from the first frame; loading sets the same value when it ends.
constexpr uint32_t kSetupStepBudgetMs = 14;

// Milliseconds of the kit's system timer (which tests may replace).
uint32_t setupQueueSystemMillis();

template <class T>
class SetupQueue {
public:
    // A member function of the owner, run on the owner.
    using Step = void (T::*)();
    // Milliseconds of a clock that may wrap at 2^32.
    using Clock = std::function<uint32_t()>;

    SetupQueue() = default;
    // Steps still queued are dropped without running.
    virtual ~SetupQueue() = default;
    SetupQueue(const SetupQueue&) = delete;
    SetupQueue& operator=(const SetupQueue&) = delete;

    // Any thread. While immediate is set the step runs at once on the calling
    // thread, before steps still queued; otherwise it goes to the back of the
    // list. A null step is ignored.
    void addStep(Step step);
    // Main thread only. Runs queued steps, oldest first, until none is left or
    // budgetMs milliseconds have passed since the call began (0: no limit),
    // and answers whether steps are still queued. The first step always runs
    // and a step is never cut short, so one long step overruns the budget.
    bool runPending(uint32_t budgetMs);
    // Any thread. A step stays queued until it has finished running, so this
    // is false while the last one runs.
    virtual bool isDone() const;

    // Main thread, before running; null restores the system timer.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Switching it neither runs nor drops queued steps. Atomic because the
    // splash loader flips it while the main thread may be adding steps.
    std::atomic<bool> immediate{false};

private:
    uint32_t now() const { return m_clock ? m_clock() : setupQueueSystemMillis(); }

    mutable std::mutex m_lock;
    std::deque<Step> m_steps;
    Clock m_clock;
};

template <class T>
void SetupQueue<T>::addStep(Step step)
{
    if (!step)
        return;
    if (immediate.load()) {
        (static_cast<T&>(*this).*step)();
        return;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_steps.push_back(step);
}

template <class T>
bool SetupQueue<T>::runPending(uint32_t budgetMs)
{
    static_assert(std::is_base_of<SetupQueue<T>, T>::value, "the owner derives from its own queue");
    T& owner = static_cast<T&>(*this);
    const uint32_t start = budgetMs != 0 ? now() : 0;
    for (bool first = true;; first = false) {
        // Unsigned difference: right across the clock's wrap.
        if (budgetMs != 0 && !first && now() - start >= budgetMs)
            break;
        Step step;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_steps.empty())
                break;
            step = m_steps.front();
        }
        (owner.*step)();
        // Only this thread removes steps, so the front is still the one that ran.
        std::lock_guard<std::mutex> hold(m_lock);
        m_steps.pop_front();
    }
    return !isDone();
}

template <class T>
bool SetupQueue<T>::isDone() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_steps.empty();
}
