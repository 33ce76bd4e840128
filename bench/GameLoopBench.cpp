// The first playable loop in the built game on an X display of its own, on
// the shipped landscape screens and on the portrait ones: from the drop of
// one element onto another to the first frames of "Reaction",
// "ReactionResult" and, after its continue button, the group screen arranged
// again, as the game's console log reports them. The reaction's own flight
// (1 to 6 seconds by the light) is most of the round trip. The way there
// (the main menu's play, the play menu's main game) and the continue button
// are found in the shipped layouts, the groups and elements where the game
// logs them. The drop makes a find that the planet does not picture: after
// one it does, the result's continue leads to the planet instead of the group
// screen. Needs Xvfb and the built game.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "../tests/platform/win/CopiedResourceRoot.h"
#include "../tests/platform/win/GameDisplay.h"
#include "../tests/platform/win/GameProcess.h"
#include "../tests/platform/win/PlayLog.h"
#include "BenchLength.h"
#include "GameDriver.h"
#include "StartedGame.h"

namespace {

const std::string kGame = gameBinary();

using playlog::Arranged;

// The game's window fills the private display.
constexpr int kWidth = 1366, kHeight = 768;

// From the main menu to the first main episode's group screen, through the
// play menu's main game pane.
bool openFirstEpisode(GameDriver& driver) {
    return driver.go(buttons::screen("main_menu.xml", "play"), "play menu: \"MainGameMenu\" shown on the right") &&
           driver.go(buttons::playMenuPane("main_game_menu.xml", "play"), "screen change to \"Groups\" started");
}

// Brings the group screen to two shown elements that make a new group and
// gives their window frames; false when it cannot.
using OpenGroups = std::function<bool(GameDriver&, std::vector<int>&, std::vector<int>&)>;
// Waits for the group screen arranged again after the log offset.
using ArrangedAgain = std::function<bool(GameProcess&, size_t)>;

bool openPortrait(GameDriver& driver, std::vector<int>& from, std::vector<int>& to) {
    GameProcess& game = driver.game();
    Arranged arranged;
    std::string first, second;
    size_t mark = game.log().size();
    if (!openFirstEpisode(driver)) return false;
    if (!playlog::waitForArrangement(game, mark, [](const Arranged& a) { return a.groups.size() == 1; }, arranged))
        return false;
    mark = game.log().size();
    driver.clickAt(playlog::centre(arranged.groups.begin()->second));
    if (!playlog::waitForArrangement(game, mark, [](const Arranged& a) { return a.elements.size() >= 2; }, arranged) ||
        !playlog::shownPair(arranged, arranged, first, second))
        return false;
    from = arranged.elements[first];
    to = arranged.elements[second];
    return true;
}

bool openLandscape(GameDriver& driver, std::vector<int>& from, std::vector<int>& to) {
    GameProcess& game = driver.game();
    Arranged left, right, leftGrid, rightGrid;
    std::string first, second;
    size_t mark = game.log().size();
    if (!openFirstEpisode(driver)) return false;
    if (!playlog::waitForPanes(
            game, mark, [](const Arranged& l, const Arranged& r) { return l.groups.size() == 1 && r.groups.size() == 1; },
            leftGrid, rightGrid))
        return false;
    mark = game.log().size();
    driver.clickAt(playlog::centre(leftGrid.groups.begin()->second));
    if (!playlog::waitForPanes(game, mark, [](const Arranged& l, const Arranged&) { return l.elements.size() >= 2; },
                               left, right))
        return false;
    driver.clickAt(playlog::centre(rightGrid.groups.begin()->second));
    if (!playlog::waitForPanes(
            game, mark,
            [](const Arranged& l, const Arranged& r) { return l.elements.size() >= 2 && r.elements.size() >= 2; }, left,
            right))
        return false;
    left.groups = leftGrid.groups;
    right.groups = rightGrid.groups;
    if (!playlog::shownPair(left, right, first, second)) return false;
    from = left.elements[first];
    to = right.elements[second];
    return true;
}

void roundTrip(benchmark::State& state, const std::string& resourceRoot, const std::string& resultLayout,
               const OpenGroups& open, const ArrangedAgain& arrangedAgain) {
    PrivateDisplay display;
    const std::string why = whyTheGameCannotRun(display);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    double reactionMs = 0.0, resultMs = 0.0, groupsMs = 0.0;
    for (auto _ : state) {
        StartedGame game(state, kGame, display.name(), resourceRoot, "", true);
        std::vector<int> from, to;
        GameDriver driver(display, game, kWidth, kHeight);
        if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000) || !open(driver, from, to)) {
            state.SkipWithError("the group screen showed no pair to drop");
            break;
        }
        on(display, "xdotool mousemove --sync " + playlog::centre(from) + " mousedown 1");
        on(display, "xdotool mousemove --sync " + playlog::centre(to) + " mouseup 1");
        const double dropped = game.elapsedMs();
        if (!game.waitForLine("screen change to \"Reaction\" finished", 30000)) {
            state.SkipWithError("no reaction after the drop");
            break;
        }
        reactionMs = game.elapsedMs() - dropped;
        if (!game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) {
            state.SkipWithError("no reaction result");
            break;
        }
        resultMs = game.elapsedMs() - dropped;
        const size_t mark = game.log().size();
        double back = game.elapsedMs();
        // The result's buttons take clicks once the screen has come in.
        if (!driver.go(buttons::screen(resultLayout, "buttons/back"), "screen change to \"", &back)) {
            state.SkipWithError("the result's continue led nowhere");
            break;
        }
        if (!arrangedAgain(game, mark)) {
            state.SkipWithError("the group screen was not arranged again after the result");
            break;
        }
        groupsMs = game.elapsedMs() - back;
        state.SetIterationTime((resultMs + groupsMs) / 1000.0);
        game.stop();
    }
    state.counters["drop_to_reaction_ms"] = reactionMs;
    state.counters["drop_to_result_ms"] = resultMs;
    state.counters["back_to_groups_arranged_ms"] = groupsMs;
}

void BM_LandscapeDropToReactionResultAndBack(benchmark::State& state) {
    roundTrip(state, "", "reaction_result_landscape.xml", openLandscape, [](GameProcess& game, size_t mark) {
        Arranged left, right;
        return playlog::waitForPanes(
            game, mark, [](const Arranged& l, const Arranged& r) { return !l.groups.empty() && !r.groups.empty(); },
            left, right);
    });
}
BENCHMARK(BM_LandscapeDropToReactionResultAndBack)->UseManualTime()->Iterations(fullOrShort(2, 1))->Unit(benchmark::kMillisecond);

void BM_PortraitDropToReactionResultAndBack(benchmark::State& state) {
    CopiedResourceRoot root;
    if (root.path().empty() || !root.usePortraitScreens()) {
        state.SkipWithError("no copy of the data with the portrait screens");
        return;
    }
    roundTrip(state, root.path(), "reaction_result.xml", openPortrait, [](GameProcess& game, size_t mark) {
        Arranged arranged;
        return playlog::waitForArrangement(game, mark, [](const Arranged& a) { return !a.groups.empty(); }, arranged);
    });
}
BENCHMARK(BM_PortraitDropToReactionResultAndBack)->UseManualTime()->Iterations(fullOrShort(2, 1))->Unit(benchmark::kMillisecond);

}  // namespace
