#include "screens/SetupQueue.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

namespace {

using SteadyClock = std::chrono::steady_clock;

// Steps of a known length: each spins on the steady clock for stepUs.
class SpinOwner : public SetupQueue<SpinOwner> {
public:
    void spin()
    {
        const SteadyClock::time_point until = SteadyClock::now() + std::chrono::microseconds(stepUs);
        while (SteadyClock::now() < until) {
        }
        ++ran;
    }
    void empty() { ++ran; }

    int64_t stepUs = 0;
    int64_t ran = 0;
};

// One frame of the application's loading: runPending with its 14 ms budget
// over more steps of stepUs than the budget holds, on the real system timer.
// "overrun_ms" is how far past the budget the call returned, on average;
// "steps_per_call" how many steps it ran. The overrun grows with the step
// length (a step is never cut short) and carries the timer's 1 ms grain.
void BM_SetupQueueBudgetOverrun(benchmark::State& state)
{
    const int64_t stepUs = state.range(0);
    const int64_t queued = kSetupStepBudgetMs * 1000 / stepUs + 2;
    double overrunMs = 0.0;
    int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SpinOwner owner;
        owner.stepUs = stepUs;
        for (int64_t i = 0; i < queued; ++i)
            owner.addStep(&SpinOwner::spin);
        state.ResumeTiming();

        const SteadyClock::time_point start = SteadyClock::now();
        const bool more = owner.runPending(kSetupStepBudgetMs);
        const std::chrono::duration<double, std::milli> took = SteadyClock::now() - start;
        benchmark::DoNotOptimize(more);
        overrunMs += took.count() - kSetupStepBudgetMs;
        steps += owner.ran;
    }
    const double calls = static_cast<double>(state.iterations());
    state.counters["overrun_ms"] = overrunMs / calls;
    state.counters["steps_per_call"] = static_cast<double>(steps) / calls;
}
BENCHMARK(BM_SetupQueueBudgetOverrun)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// The queue's own cost per step: adding and running steps that do nothing,
// with no budget (the play screen's set-up) and with the frame budget (a
// clock read before every step).
void BM_SetupQueueCostPerStep(benchmark::State& state)
{
    const int64_t count = state.range(0);
    const uint32_t budgetMs = static_cast<uint32_t>(state.range(1));
    SpinOwner owner;
    for (auto _ : state) {
        for (int64_t i = 0; i < count; ++i)
            owner.addStep(&SpinOwner::empty);
        while (owner.runPending(budgetMs)) {
        }
    }
    benchmark::DoNotOptimize(owner.ran);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SetupQueueCostPerStep)
    ->Args({1, 0})
    ->Args({64, 0})
    ->Args({4096, 0})
    ->Args({64, kSetupStepBudgetMs})
    ->Args({4096, kSetupStepBudgetMs});

} // namespace
