/*
 * Times one event send fanned out to 1, 10 or 100 listeners registered under one name; none
 * consumes it, so every listener is visited.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/EventManager.h"

namespace {

struct Counter : EventListener {
    // Each listener unregisters itself as the vector is destroyed, so the shared bus drops it
    // before it is freed.
    ~Counter() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event*) override {
        ++calls;
        // Returning false lets the send go on to the next listener.
        return false;
    }
    long calls = 0;
};

// One send walked through every listener of the name (none consumes it).
void sendToListeners(benchmark::State& state) {
    EventManager* bus = EventManager::instance();
    std::vector<std::unique_ptr<Counter>> listeners;
    for (int i = 0; i < state.range(0); ++i) {
        listeners.push_back(std::make_unique<Counter>());
        bus->addListener("bench_send", listeners.back().get());
    }
    Event event("bench_send", nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(bus->sendEvent(&event));
    // Items are listener visits: 1,000 sends to 100 listeners count 100,000.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(sendToListeners)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
