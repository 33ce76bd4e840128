// The application's input and command paths: one pointer move through the
// overlay to a screen of 200 widgets, and the command compared last in the
// application's table.

#include "BenchScreen.h"

#include "ui/Layout.h"
#include "ui/LayoutManager.h"

#include <benchmark/benchmark.h>

namespace {

// A screen of the shipped layouts' registry, filled with a 20 x 10 grid of
// widgets that take nothing: a hover below all of them is offered to each.
void BM_PointerMoveThroughOverlayToScreen(benchmark::State& state) {
    BenchScreen bench;
    Application& app = bench.application;
    app.loadLayouts();
    app.getLayoutManager()->registerLayout("Layout", "BenchInput", "");
    app.getChangeWidgetController().switchNow("BenchInput");
    Layout* screen = app.currentLayout();
    if (!screen) {
        state.SkipWithError("the benchmark screen could not be made");
        return;
    }
    for (int i = 0; i < 200; ++i) {
        auto* widget = new Widget("w" + std::to_string(i));
        widget->setFrame(ofRectangle(static_cast<float>(i % 20) * 50.0f, static_cast<float>(i / 20) * 70.0f, 40, 60));
        widget->setOwned(true);
        screen->addChild(widget, i, true);
    }
    float x = 0.0f;
    for (auto _ : state) {
        x = x >= 1000.0f ? 0.0f : x + 1.0f;
        app.onMouseMoved(ofPoint(x, 65.0f));
    }
    state.counters["widgets"] = static_cast<double>(screen->getChildren().size());
}
BENCHMARK(BM_PointerMoveThroughOverlayToScreen)->Unit(benchmark::kNanosecond);

void BM_HandleCommandLastOfTheTable(benchmark::State& state) {
    BenchScreen bench;
    const std::vector<std::string> none;
    for (auto _ : state) benchmark::DoNotOptimize(bench.application.handleCommand("goto_AllOstrelGames", none));
}
BENCHMARK(BM_HandleCommandLastOfTheTable)->Unit(benchmark::kNanosecond);

}  // namespace
