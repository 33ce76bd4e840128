// The portrait play menu's fly-in: frames of a menu of 8 entries while they
// fall into place (the menu entered again whenever the last one has
// landed, outside the timing), with the allocations of those frames.

#include "menus/PlayMenu.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

#include "BenchScreen.h"

namespace {

std::string menuXml(int entries) {
    std::string xml = R"(<Layout name="PlayMenu" width="1024" height="768"><Widget name="content_widget">)";
    for (int i = 0; i < entries; ++i) {
        const std::string n = std::to_string(i);
        xml += R"(<Widget name="widget_entry)" + n + R"(" x="100" y=")" + std::to_string(40 + 90 * i) +
               R"(" width="400" height="80"><Button name="entry)" + n + R"(" width="400" height="80"/></Widget>)";
    }
    return xml + "</Widget></Layout>";
}

void BM_PlayMenuFlyInFrameOf8Entries(benchmark::State& state) {
    BenchScreen screen;
    TiXmlDocument document;
    document.Parse(menuXml(8).c_str());
    auto* menu = new PlayMenu();
    menu->setOwned(true);
    menu->loadFromXml("bench.xml", document.RootElement());
    screen.root.addChild(menu);
    screen.root.enter();

    long allocations = 0;
    int64_t frames = 0, flights = 0;
    for (auto _ : state) {
        if (menu->moves().empty()) {
            state.PauseTiming();
            menu->leave();
            menu->enter();
            ++flights;
            state.ResumeTiming();
        }
        const long before = g_allocations.load();
        screen.frame();
        allocations += g_allocations.load() - before;
        ++frames;
    }
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["allocations_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["frames_per_fly_in"] = flights ? static_cast<double>(frames) / static_cast<double>(flights) : 0.0;
}
BENCHMARK(BM_PlayMenuFlyInFrameOf8Entries);

}  // namespace
