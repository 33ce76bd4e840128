#include "core/FactoryRegistry.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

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
