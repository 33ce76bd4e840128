// The landscape panes over the shipped first episode on the recording
// backend: a steady frame of the game widget with the group "Basics" open on
// both sides (each element pane compares its list once; nothing should be
// allocated), and laying an element pane out for that group of ten.

#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "LandscapeBenchWorld.h"

namespace {

using World = LandscapeBenchWorld;

void BM_LandscapeSteadyFrame(benchmark::State& state) {
    World world;
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = g_allocations.load();
        double elapsed = 16.0;
        world.widget.update(elapsed);
        allocations += g_allocations.load() - before;
        ++frames;
    }
    state.counters["allocations/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["busy"] = world.widget.isBusy() ? 1.0 : 0.0;
}
BENCHMARK(BM_LandscapeSteadyFrame);

// Where a steady frame's allocations come from, part by part.
void BM_LandscapeSteadyFrameParts(benchmark::State& state) {
    World world;
    auto panes = world.widget.sidePanes();
    Widget* parts[] = {panes[0].first, panes[0].second, panes[1].first, panes[1].second};
    long flow = 0, widgets[4] = {0, 0, 0, 0}, frames = 0;
    for (auto _ : state) {
        long before = g_allocations.load();
        double elapsed = 16.0;
        world.application->getGameFlow()->update(elapsed);
        flow += g_allocations.load() - before;
        for (int i = 0; i < 4; ++i) {
            before = g_allocations.load();
            elapsed = 16.0;
            parts[i]->update(elapsed);
            widgets[i] += g_allocations.load() - before;
        }
        ++frames;
    }
    state.counters["flow"] = static_cast<double>(flow) / frames;
    state.counters["grid"] = static_cast<double>(widgets[0] + widgets[2]) / frames;
    state.counters["pane"] = static_cast<double>(widgets[1] + widgets[3]) / frames;
}
BENCHMARK(BM_LandscapeSteadyFrameParts);

void BM_LandscapeLayOutGroupOfTen(benchmark::State& state) {
    World world;
    BaseGroupLandscapeWidgetElements* pane = world.widget.sidePanes()[0].second;
    for (auto _ : state) pane->setGroup("Basics");
    state.counters["slots"] = static_cast<double>(pane->elementImages().size());
}
BENCHMARK(BM_LandscapeLayOutGroupOfTen);

}  // namespace
