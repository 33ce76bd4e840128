#include "app/Application.h"

#include "core/FactoryRegistry.h"
#include "ui/FactoryKeys.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The first application of the process also enters every factory key; it is
// timed alone, once, and counted in "keys".
void BM_FirstApplication(benchmark::State& state) {
    for (auto _ : state) {
        auto app = std::make_unique<Application>();
        benchmark::DoNotOptimize(app.get());
    }
    state.counters["keys"] = static_cast<double>(factoryOffers().keys().size());
}
BENCHMARK(BM_FirstApplication)->Iterations(1)->Unit(benchmark::kMicrosecond);

// Every later application, with every key already entered: what making and
// deleting the object, its parts and the managers made with it costs (the
// background writer's thread starts and stops each time).
void BM_ApplicationConstructDestroy(benchmark::State& state) {
    for (auto _ : state) {
        auto app = std::make_unique<Application>();
        benchmark::DoNotOptimize(app.get());
    }
}
BENCHMARK(BM_ApplicationConstructDestroy)->Unit(benchmark::kMicrosecond);

} // namespace
