// What a browser window costs the game's frame, on the display of the run
// (run it under xvfb-run) against our pages server on 127.0.0.1: the first
// window of the process (the web engine's module loaded, GTK started, the
// first web process launched) and every later one, each as the time the
// main thread spends making the window and starting its page, and the
// longest single dispatch of the toolkit's events (the idle pass's pump)
// while the page loads, and the time closing the window takes. A frame's budget is 16.7 ms
// at the window's 60 frames a second. The resident memory the first window
// adds is reported too. Where the web engine's sandbox cannot start, the
// pages (our own) load without it, as in the browser tests, and the result's
// label says so.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "kit/browser/BrowserModule.h"
#include "kit/browser/HTMLWindow.h"
#include "../tests/kit/browser/OwnPagesSandbox.h"
#include "../tests/utils/LoopbackServer.h"
#include "BenchLength.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double residentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

class LoadingWindow : public HTMLWindow {
public:
    void onClose() override { closed = true; }
    void documentComplete(const std::string&) override { loaded = true; }
    bool loaded = false;
    bool closed = false;
};

struct Window {
    double createMs = 0.0;
    double longestPumpMs = 0.0;
    double closeMs = 0.0;
    bool ok = false;
};

// One window: made and started, its page loaded, closed; the pump's
// longest call meanwhile.
Window oneWindow(const std::string& url) {
    Window result;
    LoadingWindow window;
    const auto start = Clock::now();
    if (!window.create("Benchmark page") || window.navigate(url) != 0) return result;
    result.createMs = msSince(start);
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    auto pumpUntil = [&](const bool& done) {
        while (!done && Clock::now() < deadline) {
            const auto call = Clock::now();
            BrowserModule::pump(0);
            result.longestPumpMs = std::max(result.longestPumpMs, msSince(call));
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    };
    pumpUntil(window.loaded);
    const auto close = Clock::now();
    window.close();
    result.closeMs = msSince(close);
    result.ok = window.loaded && window.closed;
    return result;
}

void BM_BrowserWindowStall(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("needs a display (run under xvfb-run)");
        return;
    }
    LoopbackServer pages(std::string(PK_DATA_DIR) + "/../tests/kit/browser/fixtures/browser_pages.py", {});
    if (!pages.ok()) {
        state.SkipWithError("the pages server did not start");
        return;
    }
    const std::string sandboxProblem = browsertest::runOwnPagesUnsandboxedWhereNeeded();
    if (!sandboxProblem.empty()) state.SetLabel("without the web engine's sandbox: " + sandboxProblem);
    const std::string url = pages.url("/frames");
    const double before = residentMb();
    const Window first = oneWindow(url);
    if (!first.ok) {
        state.SkipWithError("the first window did not load its page");
        return;
    }
    const double afterFirst = residentMb();
    double createSum = 0.0, createWorst = 0.0, pumpWorst = 0.0, closeWorst = 0.0;
    int windows = 0;
    for (auto _ : state) {
        const Window later = oneWindow(url);
        if (!later.ok) {
            state.SkipWithError("a window did not load its page");
            return;
        }
        state.SetIterationTime(later.createMs / 1000.0);
        createSum += later.createMs;
        createWorst = std::max(createWorst, later.createMs);
        pumpWorst = std::max(pumpWorst, later.longestPumpMs);
        closeWorst = std::max(closeWorst, later.closeMs);
        ++windows;
    }
    state.counters["first_window_create_ms"] = first.createMs;
    state.counters["first_window_longest_pump_ms"] = first.longestPumpMs;
    state.counters["later_window_create_ms"] = createSum / windows;
    state.counters["later_window_create_worst_ms"] = createWorst;
    state.counters["later_window_longest_pump_ms"] = pumpWorst;
    state.counters["later_window_close_worst_ms"] = closeWorst;
    state.counters["first_window_adds_rss_mb"] = afterFirst - before;
}
BENCHMARK(BM_BrowserWindowStall)->UseManualTime()->Iterations(fullOrShort(10, 1))->Unit(benchmark::kMillisecond);

}  // namespace
