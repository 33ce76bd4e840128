// The built game started on an X display of its own over a copy of the
// shipped data, splash times as shipped, beside a minimal freeglut program
// started on the same display in the same run: milliseconds from starting
// each process to its first frame (the game's splash and its main menu, as
// its console log reports them), each one's peak resident memory once that
// frame is drawn, the game's figures as ratios of the minimal program's, and
// the cores the game keeps busy while the main menu then stands still for ten
// seconds. The game's resident memory at the main menu is also split into
// mapped files (code and data of the libraries) and anonymous memory (its
// heap, the driver's textures and buffers, thread stacks), and whether the
// web engine is mapped there (it must not be before a browser window opens).
// Needs Xvfb and the built game. Each one is then started a second time on the same home,
// as a returning player would be: the renderer keeps the drawing code it
// compiled in the home's cache, so the second first frames ("warm_") show
// what that compiling costs the first start. A second benchmark measures the
// cores a still main menu
// and a still play screen (the first episode, no group open) keep busy, each
// over ten seconds once the screen has settled (it needs xdotool too).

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

std::string minimalBinary() {
#ifdef PK_MINIMAL_GLUT_BINARY
    return PK_MINIMAL_GLUT_BINARY;
#else
    return std::string();
#endif
}

// A field of /proc/<pid>/status given in kB, in MB (0 when absent).
double statusMb(int pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    }
    return 0.0;
}

// Whether the process has the library mapped (a part of its file name).
bool maps(int pid, const std::string& library) {
    std::ifstream mappings("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(mappings, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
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

void stop(GameProcess& process) {
    kill(process.pid(), SIGTERM);
    if (!process.finished(5000)) kill(process.pid(), SIGKILL);
}

struct Sums {
    double minimalFrameMs = 0, minimalPeakMb = 0;
    double splashMs = 0, menuMs = 0, peakMb = 0, anonMb = 0, fileMb = 0, stillCores = 0, webEngineMapped = 0;
    double warmMinimalFrameMs = 0, warmSplashMs = 0, warmMenuMs = 0;
    int runs = 0;
};

// The minimal program's first frame: milliseconds from its start to the
// frame drawn, and its peak resident memory once that frame is shown; false
// when it never came.
bool minimalFirstFrame(GameProcess& minimal, double& frameMs, double& peakMb) {
    if (!minimal.waitForLine("minimal window: first frame drawn", 60000)) return false;
    frameMs = minimal.elapsedMs();
    // The game's figure is read after many frames; the minimal program's
    // once its one frame has been rendered.
    if (!minimal.waitForLine("minimal window: first frame shown", 60000)) return false;
    peakMb = statusMb(minimal.pid(), "VmHWM");
    return true;
}

void BM_GameStartBesideAMinimalWindow(benchmark::State& state) {
    PrivateDisplay display;
    std::string why = whyTheGameCannotRun(display);
    if (why.empty() && access(minimalBinary().c_str(), X_OK) != 0) why = "the minimal freeglut program is not built";
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    CopiedResourceRoot root;
    if (root.path().empty()) {
        state.SkipWithError("no copy of the data");
        return;
    }
    Sums sum;
    for (auto _ : state) {
        // The minimal program first, then the game, on the same display, so
        // both meet the same load on the machine.
        GameProcess minimal(minimalBinary(), display.name());
        double frameMs = 0.0, peakMb = 0.0;
        if (!minimalFirstFrame(minimal, frameMs, peakMb)) {
            state.SkipWithError("no frame of the minimal program");
            break;
        }
        sum.minimalFrameMs += frameMs;
        sum.minimalPeakMb += peakMb;
        stop(minimal);
        GameProcess game(kGame, display.name(), root.path());
        if (!game.waitForLine("splash: first frame drawn", 60000)) {
            state.SkipWithError("no splash frame");
            break;
        }
        sum.splashMs += game.elapsedMs();
        if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
            state.SkipWithError("no main-menu frame");
            break;
        }
        const double menuMs = game.elapsedMs();
        sum.menuMs += menuMs;
        sum.peakMb += statusMb(game.pid(), "VmHWM");
        sum.anonMb += statusMb(game.pid(), "RssAnon");
        sum.fileMb += statusMb(game.pid(), "RssFile");
        // The web engine is loaded with the first browser window, not before.
        if (maps(game.pid(), "libwebkit2gtk") || maps(game.pid(), "libpk_webkit")) ++sum.webEngineMapped;
        sum.stillCores += coresOverTenSeconds(game.pid());
        ++sum.runs;
        state.SetIterationTime(menuMs / 1000.0);
        stop(game);
        // Both again, each on the home of its first start.
        GameProcess minimalAgain(minimalBinary(), display.name(), "", minimal.home());
        if (!minimalFirstFrame(minimalAgain, frameMs, peakMb)) {
            state.SkipWithError("no frame of the minimal program's second start");
            break;
        }
        stop(minimalAgain);
        GameProcess gameAgain(kGame, display.name(), root.path(), game.home());
        if (!gameAgain.waitForLine("splash: first frame drawn", 60000)) {
            state.SkipWithError("no splash frame at the second start");
            break;
        }
        const double warmSplashMs = gameAgain.elapsedMs();
        if (!gameAgain.waitForLine("first frame of \"MainMenu\" drawn", 60000)) {
            state.SkipWithError("no main-menu frame at the second start");
            break;
        }
        sum.warmMinimalFrameMs += frameMs;
        sum.warmSplashMs += warmSplashMs;
        sum.warmMenuMs += gameAgain.elapsedMs();
        stop(gameAgain);
    }
    if (sum.runs == 0) return;
    const double n = sum.runs;
    state.counters["minimal_first_frame_ms"] = sum.minimalFrameMs / n;
    state.counters["minimal_peak_rss_mb"] = sum.minimalPeakMb / n;
    state.counters["first_splash_frame_ms"] = sum.splashMs / n;
    state.counters["first_main_menu_frame_ms"] = sum.menuMs / n;
    state.counters["main_menu_x_minimal_frame"] = sum.menuMs / sum.minimalFrameMs;
    state.counters["peak_rss_mb"] = sum.peakMb / n;
    state.counters["peak_rss_x_minimal"] = sum.peakMb / sum.minimalPeakMb;
    state.counters["menu_rss_anon_mb"] = sum.anonMb / n;
    state.counters["menu_rss_file_mb"] = sum.fileMb / n;
    state.counters["main_menu_still_cores"] = sum.stillCores / n;
    state.counters["web_engine_mapped_at_menu"] = sum.webEngineMapped / n;
    state.counters["warm_minimal_first_frame_ms"] = sum.warmMinimalFrameMs / n;
    state.counters["warm_first_splash_frame_ms"] = sum.warmSplashMs / n;
    state.counters["warm_first_main_menu_frame_ms"] = sum.warmMenuMs / n;
    state.counters["warm_main_menu_x_minimal_frame"] = sum.warmMenuMs / sum.warmMinimalFrameMs;
}
BENCHMARK(BM_GameStartBesideAMinimalWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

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
        stop(game);
    }
    state.counters["main_menu_still_cores"] = menuCores;
    state.counters["play_screen_still_cores"] = playCores;
}
BENCHMARK(BM_StillScreenCores)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
