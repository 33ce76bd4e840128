#include "core/SchedulerTime.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class CountingListener : public TimerListener {
public:
    void onTimer(double&) override { ++calls; }
    long calls = 0;
};

// One frame over 1,000 timers, a quarter of them due in a given 16 ms frame.
void BM_SchedulerUpdate1000(benchmark::State& state) {
    std::vector<CountingListener> listeners(1000);
    SchedulerTime scheduler;
    for (size_t i = 0; i < listeners.size(); ++i)
        scheduler.schedule(&listeners[i], (i % 4 == 0) ? 0.0f : 3600.0f, -1);
    for (auto _ : state)
        scheduler.update(16.0);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SchedulerUpdate1000);

// The same table when no timer is due: the cost every frame pays.
void BM_SchedulerUpdate1000Idle(benchmark::State& state) {
    std::vector<CountingListener> listeners(1000);
    SchedulerTime scheduler;
    for (CountingListener& l : listeners)
        scheduler.schedule(&l, 1e9f, -1);
    for (auto _ : state)
        scheduler.update(16.0);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SchedulerUpdate1000Idle);

} // namespace
