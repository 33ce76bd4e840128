// The wheel of fortune: one frame of a spin (the 30 fixed steps of the wheel
// and its pointer, a new spin started outside the timing whenever one has
// paid), and one prize draw over the default table of 13 prizes (8 on the
// wheel), which reads the draw counts back from the settings each time.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchScreen.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "shop/MessageBoxFortune.h"

namespace {

const char kWheel[] = R"(<Layout name="Fortune" width="1024" height="768">
  <Widget name="wheel_table" x="80" y="150" width="480" height="480">
    <Widget name="slot_0"/><Widget name="slot_1"/><Widget name="slot_2"/><Widget name="slot_3"/>
    <Widget name="slot_4"/><Widget name="slot_5"/><Widget name="slot_6"/><Widget name="slot_7"/>
  </Widget>
  <Widget name="wheel_arrow" x="300" y="128" width="40" height="72"/>
  <Button name="spin" width="100" height="40"/>
</Layout>)";

// The application's settings in a folder of their own, the wheel entered
// with the default table.
class FortuneBench {
public:
    FortuneBench() {
        char pattern[] = "/tmp/pk_fortune_bench_XXXXXX";
        if (mkdtemp(pattern)) folder = pattern;
        screen.application.setDataFolder(folder);
        screen.application.initConfig();
        screen.application.getConfig()->setBool(ConfigKey::mana_unlimited_purchased, true);
        TiXmlDocument document;
        document.Parse(kWheel);
        wheel.loadFromXml("fortune.xml", document.RootElement());
        wheel.enter();
    }
    ~FortuneBench() {
        wheel.leave();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
    BenchScreen screen;
    MessageBoxFortune wheel;
};

// A 60 Hz frame's time holds thirty spin steps.
constexpr int kStepsPerFrame = 30;

void BM_FortuneSpinFrame(benchmark::State& state) {
    FortuneBench bench;
    auto* spin = dynamic_cast<YButton*>(bench.wheel.findChild("spin", true));
    for (auto _ : state) {
        if (!bench.wheel.isSpinning()) {
            state.PauseTiming();
            bench.wheel.buttonClicked(spin);
            state.ResumeTiming();
        }
        for (int i = 0; i < kStepsPerFrame; ++i) bench.wheel.spinStep(MessageBoxFortune::kStepMs);
        benchmark::DoNotOptimize(bench.wheel.angle());
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerFrame);
}
BENCHMARK(BM_FortuneSpinFrame);

void BM_FortuneDrawPrizeOverTheDefaultTable(benchmark::State& state) {
    FortuneBench bench;
    int drawn = 0;
    for (auto _ : state) {
        drawn += bench.wheel.drawPrize();
        benchmark::DoNotOptimize(drawn);
    }
    state.counters["prizes_on_wheel"] = static_cast<double>(bench.wheel.wheelSlots().size());
    state.counters["prizes_in_table"] =
        static_cast<double>(bench.wheel.wheelSlots().size() + bench.wheel.candidates().size());
}
BENCHMARK(BM_FortuneDrawPrizeOverTheDefaultTable);

}  // namespace
