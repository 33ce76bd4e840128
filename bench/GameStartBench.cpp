// The built game started on an X display of its own with a zero splash
// timeout (a copy of the data folder): milliseconds from starting the
// process to the first splash frame and to the first main-menu frame, as the
// game's console log reports them. Needs Xvfb and the built game.

#include <benchmark/benchmark.h>

#include <string>

#include "../tests/platform/win/CopiedResourceRoot.h"
#include "../tests/platform/win/GameDisplay.h"
#include "../tests/platform/win/GameProcess.h"

namespace {

const std::string kGame = gameBinary();

void BM_GameStartToSplashAndMainMenu(benchmark::State& state) {
    PrivateDisplay display;
    const std::string why = whyTheGameCannotRun(display);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    CopiedResourceRoot root;
    if (root.path().empty() ||
        !root.replace("aspect/1024x768/win_splash.xml", "<Layout name=\"WinSplash\" timeout=\"2\">",
                      "<Layout name=\"WinSplash\" timeout=\"0\">")) {
        state.SkipWithError("no copy of the data with a zero splash timeout");
        return;
    }
    double splashMs = 0.0, menuMs = 0.0;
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
        state.SetIterationTime(menuMs / 1000.0);
        kill(game.pid(), SIGTERM);
        game.finished(5000);
    }
    state.counters["first_splash_frame_ms"] = splashMs;
    state.counters["first_main_menu_frame_ms"] = menuMs;
}
BENCHMARK(BM_GameStartToSplashAndMainMenu)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
