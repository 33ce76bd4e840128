// The slot machine's hot paths: drawing and composing a million lines, what
// adding a record to a full log costs the main thread (the snapshot of the
// 200 lines and the announcement; the writing is the background writer's),
// and reading a log file grown to 50 MB.

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "../tests/core/ScriptableDevice.h"
#include "app/Application.h"
#include "core/BackgroundWriter.h"
#include "core/LocalFileDevice.h"
#include "modes/slot/SMLog.h"
#include "modes/slot/SMRules.h"
#include "utils/Random15.h"
#include "utils/RandomMT.h"
#include "BenchLength.h"

namespace {

// Files only: the log needs nothing else of the device.
class FilesDevice : public ScriptedAnswers<LocalFileDevice> {
public:
    void openURL(const std::string&) override {}
    void sendMail(const std::string&, const std::string&, const std::string&) override {}
    void openLink(const std::string&) override {}
    int loadImage(const std::string&, bool, ScalingImage*) override { return 1; }
    VertexBuffer* createVertexBuffer(unsigned) override { return nullptr; }
};

void BM_DrawAndComposeLines(benchmark::State& state) {
    const SMRules rules = SMRules::defaults();
    RandomMT::seed(1);
    srand15(1);
    for (auto _ : state) {
        int32_t paying = 0;
        for (int64_t i = 0; i < state.range(0); ++i) paying += rules.lineMultiplier(rules.drawLine()) > 0;
        benchmark::DoNotOptimize(paying);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawAndComposeLines)->Arg(fullOrShort(1000000, 1000))->Unit(benchmark::kMillisecond);

void BM_LogAddToAFullLog(benchmark::State& state) {
    installDevice(std::make_unique<FilesDevice>());
    std::string pattern = "/tmp/pk_slot_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern.data());
    auto app = std::make_unique<Application>();
    app->setDataFolder(folder);
    setApplication(app.get());
    SMLog& log = SMLog::instance();
    log.load();
    for (size_t i = 0; i < SMLog::kMostRecords; ++i) log.add({"diamond_ring", "jackpot", "diamond_ring", 100, 500});
    int i = 0;
    for (auto _ : state) log.add({"coin", "debt", "chips", 3, 3 * (++i % 20)});
    state.SetItemsProcessed(state.iterations());
    flushSavedDocuments();
    setApplication(nullptr);
    app.reset();
    installDevice(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LogAddToAFullLog)->Unit(benchmark::kMicrosecond);

// A log file of 50 MB in the player's folder: two million records, of which
// the log keeps its newest 200.
void BM_LoadALogOf50MB(benchmark::State& state) {
    installDevice(std::make_unique<FilesDevice>());
    std::string pattern = "/tmp/pk_slot_bench_XXXXXX";
    const std::string folder = mkdtemp(pattern.data());
    {
        std::string text;
        text.reserve(50u << 20);
        while (text.size() < (50u << 20)) text += "diamond_ring:jackpot:diamond_ring:100:500\n";
        std::ofstream(folder + "/slots_log_save.txt") << text;
    }
    auto app = std::make_unique<Application>();
    app->setDataFolder(folder);
    setApplication(app.get());
    SMLog& log = SMLog::instance();
    for (auto _ : state) {
        log.load();
        benchmark::DoNotOptimize(log.records().size());
    }
    state.counters["kept"] = static_cast<double>(log.records().size());
    setApplication(nullptr);
    app.reset();
    installDevice(nullptr);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadALogOf50MB)->Unit(benchmark::kMillisecond);

}  // namespace
