// The two mark questions every element picture asks each frame (is the
// final mark on, is the non-paired mark on), over the shipped settings with
// both marks bought: time per pair of questions and heap allocations per
// pair (0 expected: a frame of 300 pictures asks 600 of them).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "AllocationCounter.h"
#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "game/GameFlow.h"
#include "platform/win/WinDevice.h"

namespace {

void BM_MarkQuestionsPerElement(benchmark::State& state) {
    std::string pattern = "/tmp/pk_mark_bench_XXXXXX";
    const std::string folder = mkdtemp(&pattern[0]);
    installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
    {
        auto app = std::make_unique<Application>();
        app->setResourceFolder(PK_DATA_DIR);
        app->setDataFolder(folder);
        setApplication(app.get());
        app->initConfig();
        // Bought until far ahead: the answer is true, as on a player's screen.
        app->getConfig()->setUInt(ConfigKey::initgame_params_final_buy, 4000000000u);
        app->getConfig()->setUInt(ConfigKey::initgame_params_nonpaired_buy, 4000000000u);

        long allocations = 0;
        long pairs = 0;
        for (auto _ : state) {
            const long before = g_allocations.load();
            const bool final = isFinalMarkActive();
            const bool nonPaired = isNonPairedMarkActive();
            allocations += g_allocations.load() - before;
            ++pairs;
            benchmark::DoNotOptimize(final);
            benchmark::DoNotOptimize(nonPaired);
        }
        state.counters["allocations_per_pair"] = static_cast<double>(allocations) / static_cast<double>(pairs);
        setApplication(nullptr);
    }
    installDevice(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MarkQuestionsPerElement);

}  // namespace
