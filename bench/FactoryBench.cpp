#include "core/FactoryRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Application.h"
#include "ui/FactoryKeys.h"

namespace {

bool g_routinesRan = false;

// Every routine of every start-up wave, the first time in the process: the
// offers are collected and every key with a class is entered. Runs before the
// other benchmarks, once; a filtered run that reaches it late reports so.
void BM_FirstRunOfAllRoutines(benchmark::State& state) {
    if (g_routinesRan) {
        state.SkipWithError("the routines have run already in this process");
        return;
    }
    for (auto _ : state) {
        registerStaticClasses();
        registerShaderClasses();
        registerWidgetClasses();
        registerGameClasses();
        registerLayoutClasses();
        registerEffectorClasses();
        registerCommodityClasses();
        registerTransitionClasses();
    }
    g_routinesRan = true;
    state.counters["keys"] = static_cast<double>(factoryOffers().keys().size());
}
BENCHMARK(BM_FirstRunOfAllRoutines)->Iterations(1)->Unit(benchmark::kMicrosecond);

// Every key that creates something, once each, in list order.
const std::vector<std::string>& realKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> found;
        std::set<std::string, FactoryKeyLess> seen;
        for (const std::string& routine : factoryRoutineNames())
            for (const FactoryListEntry& entry : factoryRoutineList(routine))
                if (!entry.key.empty() && factoryOffers().find(entry.key) && seen.insert(entry.key).second)
                    found.push_back(entry.key);
        return found;
    }();
    return keys;
}

// What a layout pays per element for its object alone: one object of every
// real key made by key and deleted, with an application published as the
// widgets expect.
void BM_CreateEveryRealKey(benchmark::State& state) {
    static std::unique_ptr<Application> application;
    if (!application) {
        application = std::make_unique<Application>();
        setApplication(application.get());
    }
    g_routinesRan = true;
    const std::vector<std::string>& keys = realKeys();
    for (auto _ : state) {
        for (const std::string& key : keys) {
            im::FactoryObject* object = FactoryRegistry::create<im::FactoryObject>(key);
            benchmark::DoNotOptimize(object);
            delete object;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
    state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_CreateEveryRealKey);

class BenchObject : public im::FactoryObject {};

// 500 class-like keys, as many as the game registers, looked up in a case
// other than the registered one.
const std::vector<std::string>& lookupKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> registered, lookups;
        for (int i = 0; i < 500; ++i) {
            std::string key = "BenchWidgetClass" + std::to_string(i * 7919 % 500);
            FactoryRegistry::registerClass(key, &createFactoryObject<BenchObject>);
            for (char& c : key)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            lookups.push_back(key);
        }
        return lookups;
    }();
    return keys;
}

void BM_FactoryCreate(benchmark::State& state) {
    const std::vector<std::string>& keys = lookupKeys();
    size_t i = 0;
    for (auto _ : state) {
        im::FactoryObject* object = FactoryRegistry::create<BenchObject>(keys[i]);
        benchmark::DoNotOptimize(object);
        delete object;
        i = (i + 1) % keys.size();
    }
}
BENCHMARK(BM_FactoryCreate);

void BM_FactoryLookupMiss(benchmark::State& state) {
    lookupKeys();
    const std::string missing = "benchwidgetclass9999";
    for (auto _ : state)
        benchmark::DoNotOptimize(FactoryRegistry::create<BenchObject>(missing));
}
BENCHMARK(BM_FactoryLookupMiss);

} // namespace
