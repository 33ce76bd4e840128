// The first playable loop in the built game on an X display of its own: from
// the drop of one element onto another to the first frames of "Reaction",
// "ReactionResult" and, after its "back" button, "Groups" again, as the
// game's console log reports them. The reaction's own flight (1 to 6 seconds
// by the light) is most of the round trip. Needs Xvfb and the built game.

#include <benchmark/benchmark.h>

#include <string>

#include "../tests/kit/ShellOutput.h"
#include "../tests/kit/WindowHarness.h"
#include "../tests/platform/win/GameProcess.h"
#include "../tests/platform/win/PlayLog.h"

namespace {

#ifdef PK_GAME_BINARY
const std::string kGame = PK_GAME_BINARY;
#else
const std::string kGame;
#endif

std::string on(const PrivateDisplay& display, const std::string& command) {
    return shellOutput("DISPLAY=" + display.name() + " " + command + " 2>/dev/null");
}

void BM_DropToReactionResultAndBack(benchmark::State& state) {
    if (kGame.empty()) {
        state.SkipWithError("the game is not built");
        return;
    }
    PrivateDisplay display;
    if (display.name().empty()) {
        state.SkipWithError("no Xvfb could be started");
        return;
    }
    double reactionMs = 0.0, resultMs = 0.0, groupsMs = 0.0;
    for (auto _ : state) {
        GameProcess game(kGame, display.name(), "", "", true);
        playlog::Arranged arranged;
        std::string first, second;
        bool ready = game.waitForLine("first frame of \"MainMenu\" drawn", 60000);
        size_t mark = game.log().size();
        if (ready) on(display, "xdotool mousemove --sync 683 362 click 1");
        ready = ready && playlog::waitForArrangement(
                             game, mark, [](const playlog::Arranged& a) { return a.groups.size() == 1; }, arranged);
        mark = game.log().size();
        if (ready) on(display, "xdotool mousemove --sync " + playlog::centre(arranged.groups.begin()->second) + " click 1");
        ready = ready &&
                playlog::waitForArrangement(
                    game, mark, [](const playlog::Arranged& a) { return a.elements.size() >= 2; }, arranged) &&
                playlog::shownPair(arranged, first, second);
        if (!ready) {
            state.SkipWithError("the group screen showed no pair to drop");
            break;
        }
        on(display, "xdotool mousemove --sync " + playlog::centre(arranged.elements[first]) + " mousedown 1");
        on(display, "xdotool mousemove --sync " + playlog::centre(arranged.elements[second]) + " mouseup 1");
        const double dropped = game.elapsedMs();
        if (!game.waitForLine("screen change to \"Reaction\" finished", 30000)) break;
        reactionMs = game.elapsedMs() - dropped;
        if (!game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) break;
        resultMs = game.elapsedMs() - dropped;
        mark = game.log().size();
        const double back = game.elapsedMs();
        on(display, "xdotool mousemove --sync 953 692 click 1");  // "back": 652, 660, 260 x 64
        if (!playlog::waitForArrangement(
                game, mark, [](const playlog::Arranged& a) { return !a.groups.empty(); }, arranged))
            break;
        groupsMs = game.elapsedMs() - back;
        state.SetIterationTime((resultMs + groupsMs) / 1000.0);
        kill(game.pid(), SIGTERM);
        game.finished(5000);
    }
    state.counters["drop_to_reaction_ms"] = reactionMs;
    state.counters["drop_to_result_ms"] = resultMs;
    state.counters["back_to_groups_arranged_ms"] = groupsMs;
}
BENCHMARK(BM_DropToReactionResultAndBack)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
