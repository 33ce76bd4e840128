// Start-up over the shipped data folder, with real textures on a headless
// Mesa context: init, loading on the loader thread until loaded against a
// frame loop, each queued graphics step alone (the longest against the 14 ms
// frame budget, and the frames the steps take at that budget), and an idle
// frame afterwards.

#include "app/Application.h"

#include "../tests/core/ScriptableDevice.h"
#include "../tests/kit/EglContext.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "media/ScreenScaler.h"
#include "platform/win/WinDevice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The shipped data with a data folder of its own; the game-server addresses
// point at a port nobody listens on, so nothing leaves the machine.
struct StartUp {
    StartUp() {
        char pattern[] = "/tmp/pk_startup_bench_XXXXXX";
        if (mkdtemp(pattern)) dataFolder = pattern;
        std::ofstream(dataFolder + "/config.txt") << ConfigKey::game_server_config_url << " http://127.0.0.1:9/x\n"
                                                  << ConfigKey::game_server_stats_url << " http://127.0.0.1:9/x\n";
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());
        ScreenScaler::instance().setWindowSize(1024, 768);
        app = std::make_unique<Application>();
        app->setResourceFolder(PK_DATA_DIR);
        app->setDataFolder(dataFolder);
        setApplication(app.get());
    }
    ~StartUp() {
        setApplication(nullptr);
        app.reset();
        installDevice(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(dataFolder, ignored);
    }
    void frame() {
        double ms = 16.0;
        app->update(ms);
    }

    std::string dataFolder;
    std::unique_ptr<Application> app;
};

void BM_StartUpOverShippedData(benchmark::State& state) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    for (auto _ : state) {
        StartUp startUp;
        Application& app = *startUp.app;

        Clock::time_point start = Clock::now();
        app.init();
        state.counters["init_ms"] = msSince(start);

        start = Clock::now();
        app.startLoader();
        int frames = 0;
        while (!(app.loadingFinished && app.isDone() && !app.loaderRunning())) {
            startUp.frame();
            ++frames;
        }
        state.counters["load_ms"] = msSince(start);
        // Frames here are not paced by a display, so this counts how often the
        // main thread went round while it waited, not frames a player sees.
        state.counters["frames_spun"] = frames;
    }
}
BENCHMARK(BM_StartUpOverShippedData)->Iterations(1)->Unit(benchmark::kMillisecond);

// Loading on the main thread queues the graphics steps; a clock that jumps
// past the budget at every reading lets each call run exactly one of them.
void BM_QueuedLoadingSteps(benchmark::State& state) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    for (auto _ : state) {
        StartUp startUp;
        Application& app = *startUp.app;
        app.init();
        app.load();
        uint32_t ticks = 0;
        app.setClock([&ticks] { return ticks += 1000; });
        std::vector<double> steps;
        while (!app.isDone()) {
            const Clock::time_point start = Clock::now();
            app.runPending(app.stepBudgetMs);
            steps.push_back(msSince(start));
        }
        // The frames the steps take at the budget: a frame starts steps while
        // less than the budget has passed, and always its first.
        int frames = 0;
        for (size_t i = 0; i < steps.size(); ++frames) {
            double used = 0.0;
            do used += steps[i++];
            while (i < steps.size() && used < app.stepBudgetMs);
        }
        state.counters["steps"] = static_cast<double>(steps.size());
        state.counters["steps_over_budget"] =
            static_cast<double>(std::count_if(steps.begin(), steps.end(), [&](double ms) { return ms > app.stepBudgetMs; }));
        for (size_t i = 0; i < steps.size() && i < 64; ++i)
            state.counters["step_" + std::to_string(i + 1) + "_ms"] = steps[i];
        state.counters["longest_step_ms"] = steps.empty() ? 0.0 : *std::max_element(steps.begin(), steps.end());
        state.counters["budget_ms"] = app.stepBudgetMs;
        state.counters["frames_at_budget"] = frames;
    }
}
BENCHMARK(BM_QueuedLoadingSteps)->Iterations(1)->Unit(benchmark::kMillisecond);

// A frame of the loaded application with nothing to do.
void BM_IdleUpdateAfterLoading(benchmark::State& state) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) {
        state.SkipWithError(gl.error().c_str());
        return;
    }
    StartUp startUp;
    Application& app = *startUp.app;
    app.init();
    app.load();
    while (!app.isDone()) startUp.frame();
    startUp.frame();
    for (auto _ : state) startUp.frame();
}
BENCHMARK(BM_IdleUpdateAfterLoading)->Unit(benchmark::kMicrosecond);

}  // namespace
