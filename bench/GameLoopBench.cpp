// The first playable loop in the built game on an X display of its own, on
// the shipped landscape screens and on the portrait ones: from the drop of
// one element onto another to the first frames of "Reaction",
// "ReactionResult" and, after its "back" button, the group screen arranged
// again, as the game's console log reports them. The reaction's own flight
// (1 to 6 seconds by the light) is most of the round trip. Needs Xvfb and the
// built game.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "../tests/platform/win/CopiedResourceRoot.h"
#include "../tests/platform/win/GameDisplay.h"
#include "../tests/platform/win/GameProcess.h"
#include "../tests/platform/win/PlayLog.h"

namespace {

const std::string kGame = gameBinary();

using playlog::Arranged;

// Brings the group screen to two shown elements that make a new group and
// gives their window frames; false when it cannot.
using OpenGroups = std::function<bool(GameProcess&, const PrivateDisplay&, std::vector<int>&, std::vector<int>&)>;
// Waits for the group screen arranged again after the log offset.
using ArrangedAgain = std::function<bool(GameProcess&, size_t)>;

bool openPortrait(GameProcess& game, const PrivateDisplay& display, std::vector<int>& from, std::vector<int>& to) {
    Arranged arranged;
    std::string first, second;
    size_t mark = game.log().size();
    click(display, "683 362");  // "play"
    if (!playlog::waitForArrangement(game, mark, [](const Arranged& a) { return a.groups.size() == 1; }, arranged))
        return false;
    mark = game.log().size();
    click(display, playlog::centre(arranged.groups.begin()->second));
    if (!playlog::waitForArrangement(game, mark, [](const Arranged& a) { return a.elements.size() >= 2; }, arranged) ||
        !playlog::shownPair(arranged, arranged, first, second))
        return false;
    from = arranged.elements[first];
    to = arranged.elements[second];
    return true;
}

bool openLandscape(GameProcess& game, const PrivateDisplay& display, std::vector<int>& from, std::vector<int>& to) {
    Arranged left, right, leftGrid, rightGrid;
    std::string first, second;
    size_t mark = game.log().size();
    click(display, "683 362");  // "play"
    if (!playlog::waitForPanes(
            game, mark, [](const Arranged& l, const Arranged& r) { return l.groups.size() == 1 && r.groups.size() == 1; },
            leftGrid, rightGrid))
        return false;
    mark = game.log().size();
    click(display, playlog::centre(leftGrid.groups.begin()->second));
    if (!playlog::waitForPanes(game, mark, [](const Arranged& l, const Arranged&) { return l.elements.size() >= 2; },
                               left, right))
        return false;
    click(display, playlog::centre(rightGrid.groups.begin()->second));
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

void roundTrip(benchmark::State& state, const std::string& resourceRoot, const OpenGroups& open,
               const ArrangedAgain& arrangedAgain) {
    PrivateDisplay display;
    const std::string why = whyTheGameCannotRun(display);
    if (!why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    double reactionMs = 0.0, resultMs = 0.0, groupsMs = 0.0;
    for (auto _ : state) {
        GameProcess game(kGame, display.name(), resourceRoot, "", true);
        std::vector<int> from, to;
        if (!game.waitForLine("first frame of \"MainMenu\" drawn", 60000) || !open(game, display, from, to)) {
            state.SkipWithError("the group screen showed no pair to drop");
            break;
        }
        on(display, "xdotool mousemove --sync " + playlog::centre(from) + " mousedown 1");
        on(display, "xdotool mousemove --sync " + playlog::centre(to) + " mouseup 1");
        const double dropped = game.elapsedMs();
        if (!game.waitForLine("screen change to \"Reaction\" finished", 30000)) break;
        reactionMs = game.elapsedMs() - dropped;
        if (!game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) break;
        resultMs = game.elapsedMs() - dropped;
        const size_t mark = game.log().size();
        const double back = game.elapsedMs();
        click(display, "953 692");  // "back": 652, 660, 260 x 64
        if (!arrangedAgain(game, mark)) break;
        groupsMs = game.elapsedMs() - back;
        state.SetIterationTime((resultMs + groupsMs) / 1000.0);
        kill(game.pid(), SIGTERM);
        game.finished(5000);
    }
    state.counters["drop_to_reaction_ms"] = reactionMs;
    state.counters["drop_to_result_ms"] = resultMs;
    state.counters["back_to_groups_arranged_ms"] = groupsMs;
}

void BM_LandscapeDropToReactionResultAndBack(benchmark::State& state) {
    roundTrip(state, "", openLandscape, [](GameProcess& game, size_t mark) {
        Arranged left, right;
        return playlog::waitForPanes(
            game, mark, [](const Arranged& l, const Arranged& r) { return !l.groups.empty() && !r.groups.empty(); },
            left, right);
    });
}
BENCHMARK(BM_LandscapeDropToReactionResultAndBack)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void BM_PortraitDropToReactionResultAndBack(benchmark::State& state) {
    CopiedResourceRoot root;
    if (root.path().empty() || !root.usePortraitScreens()) {
        state.SkipWithError("no copy of the data with the portrait screens");
        return;
    }
    roundTrip(state, root.path(), openPortrait, [](GameProcess& game, size_t mark) {
        Arranged arranged;
        return playlog::waitForArrangement(game, mark, [](const Arranged& a) { return !a.groups.empty(); }, arranged);
    });
}
BENCHMARK(BM_PortraitDropToReactionResultAndBack)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
