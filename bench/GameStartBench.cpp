// The built game started on an X display of its own over a copy of the
// shipped data, splash times as shipped: milliseconds from starting the
// process to the first splash frame and to the first main-menu frame, as the
// game's console log reports them, the process's peak resident memory once
// the main menu is drawn, and the cores it keeps busy while the main menu
// then stands still for ten seconds. A second benchmark measures the cores a
// still main menu and a still play screen (the first episode, no group open)
// keep busy, each over ten seconds once the screen has settled. Needs Xvfb,
// xdotool and the built game.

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
#include "../tests/utils/ShellOutput.h"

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

// The process's cores busy over ten seconds from now.
double coresOverTenSeconds(int pid) {
    const double before = cpuSeconds(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (cpuSeconds(pid) - before) / wall;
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
        stillCores = coresOverTenSeconds(game.pid());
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

// The main menu, then the play screen reached through the play menu's main
// game (the window is 1366 x 768, the 1024 x 768 design letterboxed in it:
// the main menu's play button at 412, 330, 200 x 64; the main game's play
// button at 560, 568, 200 x 64 of the design). Each screen is left three
// seconds to settle (fades, the first pictures) before it is measured.
void BM_StillScreenCores(benchmark::State& state) {
    PrivateDisplay display;
    std::string why = whyTheGameCannotRun(display);
    if (why.empty() && shellOutput("command -v xdotool").empty()) why = "xdotool is missing";
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    double menuCores = 0.0, playCores = 0.0;
    for (auto _ : state) {
        GameProcess game(kGame, display.name(), "", "", false, "tutorial_complete 1\n");
        if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
            state.SkipWithError("no main-menu frame");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        menuCores = coresOverTenSeconds(game.pid());
        click(display, "683 362");
        if (!game.waitForLine("play menu: \"MainGameMenu\" shown on the right", 30000)) {
            state.SkipWithError("no play menu");
            break;
        }
        click(display, "831 600");
        if (!game.waitForLine("screen change to \"Groups\" finished", 60000)) {
            state.SkipWithError("no play screen");
            break;
        }
        std::this_thread::sleep_for(std::chrono::seconds(3));
        playCores = coresOverTenSeconds(game.pid());
        state.SetIterationTime(20.0);
        kill(game.pid(), SIGTERM);
        game.finished(5000);
    }
    state.counters["main_menu_still_cores"] = menuCores;
    state.counters["play_screen_still_cores"] = playCores;
}
BENCHMARK(BM_StillScreenCores)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
