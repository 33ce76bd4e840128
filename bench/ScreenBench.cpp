// The screen registry and the dialog queue: acquiring and entering a screen
// of 200 widgets from its layout file, first with the file read and parsed
// each time, then after a purge with the parsed document cached; and one
// whole dialog cycle on the application's queue (queued, opened, its 200 ms
// appearance, dismissed, its 150 ms dismissal, closed). The files are
// written to a temporary resource root at start; drawing goes nowhere.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchResourceRoot.h"
#include "ui/Dialog.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"

namespace {

namespace fs = std::filesystem;

// 20 panels of 9 children (filled rectangles and plain widgets with
// anchors, properties and conditions) under the screen: 201 widgets.
std::string screenOf200Widgets() {
    std::string xml = "<Layout>\n";
    for (int p = 0; p < 20; ++p) {
        xml += "  <Widget name='panel" + std::to_string(p) + "' x='" + std::to_string(p * 50) +
               "' width='48' height='300' align_direction='v'>\n"
               "    <Properties><Property key='sfx_btn_hover'>sfx_btn_hover</Property></Properties>\n";
        for (int c = 0; c < 9; ++c) {
            const std::string name = " name='w" + std::to_string(p * 9 + c) + "'";
            if (c % 2 == 0)
                xml += "    <RectWidget" + name + " anchor='N' width='40' height='30' color='0xFF336699'/>\n";
            else
                xml += "    <Widget" + name + " anchor='Ns' height='30' show_if='$config.none == 1'/>\n";
        }
        xml += "  </Widget>\n";
    }
    return xml + "</Layout>\n";
}

struct Environment : BenchResourceRoot {
    Environment() : BenchResourceRoot("screen_bench") {
        if (root.empty()) return;
        const fs::path aspect = root / "aspect/1024x768";
        fs::create_directories(aspect);
        std::ofstream(aspect / "layouts.xml") << "<Layouts><Layout name='Bench' xml='bench.xml'/>"
                                                 "<Layout name='Host' xml='host.xml'/></Layouts>\n";
        std::ofstream(aspect / "bench.xml") << screenOf200Widgets();
        std::ofstream(aspect / "host.xml") << "<Layout/>\n";
        std::ofstream(aspect / "dialog.xml")
            << "<Dialog x='312' y='234' width='400' height='300' animate='EfxAlpha'>"
               "<RectWidget width='400' height='300' color='0xFF2060C0'/></Dialog>\n";

        start();
        application->loadLayouts();
        application->getChangeWidgetController().switchNow("Host");
        host = application->getLayout("Host");
        ready = host != nullptr;
    }
    Layout* host = nullptr;
};

Environment& environment() {
    static Environment e;
    return e;
}

// Acquire, enter, leave, release, purge: the registry's whole round.
void acquireEnterAndPurge(LayoutManager& registry, benchmark::State& state) {
    Layout* screen = registry.acquireLayout("Bench");
    screen->enter();
    state.counters["widgets"] = static_cast<double>(countWidgets(*screen));
    screen->leave();
    registry.releaseLayout("Bench");
    registry.purgeUnused();
}

void BM_AcquireAndEnterScreenReadingItsFile(benchmark::State& state) {
    if (!environment().ready) return state.SkipWithError("no resource root");
    LayoutManager& registry = *environment().application->getLayoutManager();
    for (auto _ : state) {
        clearXmlDocumentCache();
        acquireEnterAndPurge(registry, state);
    }
}
BENCHMARK(BM_AcquireAndEnterScreenReadingItsFile)->Unit(benchmark::kMicrosecond);

void BM_AcquireAndEnterScreenAfterPurgeFromCache(benchmark::State& state) {
    if (!environment().ready) return state.SkipWithError("no resource root");
    LayoutManager& registry = *environment().application->getLayoutManager();
    acquireEnterAndPurge(registry, state);  // parses and caches the document
    for (auto _ : state) acquireEnterAndPurge(registry, state);
}
BENCHMARK(BM_AcquireAndEnterScreenAfterPurgeFromCache)->Unit(benchmark::kMicrosecond);

// Counts the cycles that really showed and closed the dialog.
struct Counter : DialogDelegate {
    void dialogDidShow(Dialog*, int32_t) override { ++shown; }
    void dialogDidClose(Dialog*, int32_t) override { ++closed; }
    int64_t shown = 0;
    int64_t closed = 0;
};

void BM_DialogCycle(benchmark::State& state) {
    if (!environment().ready) return state.SkipWithError("no resource root");
    Application& application = *environment().application;
    Dialog dialog("bench_dialog");
    dialog.setXmlFile("dialog.xml");
    auto frame = [&application](double ms) {
        double elapsed = ms;
        application.getDialogManager().update(elapsed);
        elapsed = ms;
        application.overlay.update(elapsed);
    };
    Counter counter;
    for (auto _ : state) {
        application.getDialogManager().enqueue(&dialog, &application, &counter, 0);
        for (double ms : {0.0, 0.0, 100.0, 100.0, 0.0}) frame(ms);
        dialog.dismiss();
        for (double ms : {0.0, 0.0, 150.0, 0.0, 0.0}) frame(ms);
        if (dialog.getParent()) return state.SkipWithError("the dialog did not close");
    }
    state.counters["shown_per_cycle"] = static_cast<double>(counter.shown) / static_cast<double>(state.iterations());
    state.counters["closed_per_cycle"] = static_cast<double>(counter.closed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DialogCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
