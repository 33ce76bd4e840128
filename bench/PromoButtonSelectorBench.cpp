// 10,000 weighted picks of the promotion selector over eight buttons of
// weights 1 to 8, with the settings store answering every button's rest
// time, and the allocations they make once the selector is warm.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "BenchScreen.h"
#include "utils/Random15.h"
#include "widgets/PromoButtonSelector.h"

namespace {

void BM_TenThousandWeightedPicks(benchmark::State& state) {
    BenchScreen screen;
    char pattern[] = "/tmp/pk_bench_promo_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    screen.application.setDataFolder(folder);
    screen.application.initConfig();

    std::string xml = "<PromoButtonSelector>";
    for (int i = 1; i <= 8; ++i)
        xml += "<Button name=\"b" + std::to_string(i) + "\"><Properties><Property key=\"chance\">" +
               std::to_string(i) + "</Property></Properties></Button>";
    xml += "</PromoButtonSelector>";
    TiXmlDocument document;
    document.Parse(xml.c_str());
    PromoButtonSelector selector;
    selector.loadFromXml("bench.xml", document.RootElement());
    srand15(1);
    selector.pickButton();

    const long before = g_allocations.load();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) benchmark::DoNotOptimize(selector.pickButton());
    }
    state.counters["allocations_per_pick"] =
        static_cast<double>(g_allocations.load() - before) / (10000.0 * static_cast<double>(state.iterations()));
    // The settings' writer may still be writing there.
    screen.application.getWriter().flush();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_TenThousandWeightedPicks)->Unit(benchmark::kMillisecond);

}  // namespace
