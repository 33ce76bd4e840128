// A frame of the countdown of a time-limited good, over the shipped English
// texts: once while the second stays the same (the text is kept) and once
// with the clock moving a second every frame (the text is formatted and laid
// out again each frame). Recorded: allocations and quads per frame.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "BenchScreen.h"
#include "core/FactoryRegistry.h"
#include "media/Localization.h"
#include "shop/CommodityFrame.h"
#include "shop/CommodityManager.h"
#include "widgets/FrameItemTimer.h"

namespace {

void runTimer(benchmark::State& state, int64_t secondsPerFrame) {
    BenchScreen screen;
    char pattern[] = "/tmp/pk_bench_frame_timer_XXXXXX";
    const std::string folder = mkdtemp(pattern);
    screen.application.setDataFolder(folder);
    screen.application.initConfig();
    screen.application.now = 1700000000;

    Localization texts(std::string(PK_DATA_DIR) + "/localization", "EN");
    texts.getLanguages();
    std::set<std::string> characters;
    texts.setLanguage("EN", characters);
    Localization::setInstance(&texts);

    FactoryRegistry::registerClass("bench_frame", [] {
        // On the application's clock, which the frames below step.
        return static_cast<im::FactoryObject*>(
            new CommodityFrame("bench_frame", "bench_frame_buy", [] { return getApplication()->now; }));
    });
    {
        std::FILE* file = std::fopen((folder + "/goods.xml").c_str(), "w");
        std::fputs("<Commodities><Commodity name=\"bench_frame\"/></Commodities>", file);
        std::fclose(file);
    }
    screen.application.getCommodityManager()->load(folder + "/goods.xml");
    auto* frame = dynamic_cast<CommodityFrame*>(screen.application.getCommodityManager()->findCommodity("bench_frame"));
    frame->set(static_cast<uint32_t>(screen.application.now) + 30 * 86400, true);

    TiXmlDocument document;
    document.Parse(R"(<FrameItemTimer commodity="bench_frame" event="frame_changed"><Text name="time"/></FrameItemTimer>)");
    auto* timer = new FrameItemTimer();
    timer->setOwned(true);
    timer->loadFromXml("bench.xml", document.RootElement());
    screen.root.addChild(timer);
    screen.root.enter();
    for (int i = 0; i < 3; ++i) screen.frame();

    const long before = g_allocations.load();
    int64_t frames = 0;
    for (auto _ : state) {
        screen.application.now += secondsPerFrame;
        screen.frame();
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames ? frames : 1);
    state.counters["active"] = timer->isActive() ? 1.0 : 0.0;

    screen.root.leave();
    screen.root.removeAllChildren();
    Localization::setInstance(nullptr);
    // The settings' writer may still be writing there.
    screen.application.getWriter().flush();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

void BM_FrameItemTimerSameSecond(benchmark::State& state) { runTimer(state, 0); }
void BM_FrameItemTimerNewSecondEachFrame(benchmark::State& state) { runTimer(state, 1); }
BENCHMARK(BM_FrameItemTimerSameSecond);
BENCHMARK(BM_FrameItemTimerNewSecondEachFrame);

}  // namespace
