// The built game started on an X display of its own over a copy of the
// shipped data, splash times as shipped: milliseconds from starting the
// process to the first splash frame and to the first main-menu frame, as the
// game's console log reports them, the process's peak resident memory once
// the main menu is drawn, and the cores it keeps busy while the main menu
// then stands still for ten seconds. Needs Xvfb and the built game.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "../tests/platform/win/CopiedResourceRoot.h"
#include "../tests/platform/win/GameDisplay.h"
#include "../tests/platform/win/GameProcess.h"

namespace {

const std::string kGame = gameBinary();

// The kernel's high-water mark of the process's resident memory, in MB.
double peakResidentMb(int pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// The process's user and system time so far, in seconds.
double cpuSeconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are plain.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0.0;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) ticks += std::stod(field);
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_GameStartToSplashAndMainMenu(benchmark::State& state) {
    PrivateDisplay display;
    const std::string why = whyTheGameCannotRun(display);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    CopiedResourceRoot root;
    if (root.path().empty()) {
        state.SkipWithError("no copy of the data");
        return;
    }
    double splashMs = 0.0, menuMs = 0.0, peakMb = 0.0, stillCores = 0.0;
    for (auto _ : state) {
        GameProcess game(kGame, display.name(), root.path());
        if (!game.waitForLine("splash: first frame drawn", 60000)) {
            state.SkipWithError("no splash frame");
            break;
        }
        splashMs = game.elapsedMs();
        if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
            state.SkipWithError("no main-menu frame");
            break;
        }
        menuMs = game.elapsedMs();
        peakMb = peakResidentMb(game.pid());
        const double before = cpuSeconds(game.pid());
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        stillCores = (cpuSeconds(game.pid()) - before) / wall;
        state.SetIterationTime(menuMs / 1000.0);
        kill(game.pid(), SIGTERM);
        game.finished(5000);
    }
    state.counters["first_splash_frame_ms"] = splashMs;
    state.counters["first_main_menu_frame_ms"] = menuMs;
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["main_menu_still_cores"] = stillCores;
}
BENCHMARK(BM_GameStartToSplashAndMainMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
