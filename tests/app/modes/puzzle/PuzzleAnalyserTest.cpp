// The dead-end analyser: what may be applied to a state, and the answers of
// an analysis over the fixture puzzles (each a small CSV way table).

#include "modes/puzzle/PuzzleAnalyser.h"

#include <gtest/gtest.h>

#include "PuzzleWorld.h"

namespace {

// Builds a reaction from two named sources and one named result, with an empty last argument.
LogicReactionInfo reaction(const std::string& a, const std::string& b, const std::string& result)
{
    return LogicReactionInfo(ReactionSource{a, b}, ReactionResult{result}, {});
}

TEST(PuzzleState, AppliesAReactionAtMostThreeTimesAndADoubledPairOnlyWithTwoCopies)
{
    struct Case {
        const char* what;
        PuzzleState::Counts counts;
        int uses;
        LogicReactionInfo reaction;
        bool applicable;
        PuzzleState::Counts after;
    };
    const std::vector<Case> cases = {
        {"two sources held", {{"a", 1}, {"b", 1}}, 0, reaction("a", "b", "c"), true, {{"c", 1}}},
        {"used twice on the way", {{"a", 2}, {"b", 1}}, 2, reaction("a", "b", "c"), true, {{"a", 1}, {"c", 1}}},
        {"used three times", {{"a", 1}, {"b", 1}}, 3, reaction("a", "b", "c"), false, {}},
        {"a source missing", {{"a", 3}}, 0, reaction("a", "b", "c"), false, {}},
        {"doubled pair, one copy", {{"a", 1}}, 0, reaction("a", "a", "c"), false, {}},
        {"doubled pair, two copies", {{"a", 2}, {"c", 1}}, 0, reaction("a", "a", "c"), true, {{"c", 2}}},
    };
    for (const Case& c : cases) {
        PuzzleState state;
        state.counts = c.counts;
        // A uses entry is written only for nonzero cases, so zero-use cases have no entry before
        // apply.
        if (c.uses)
            state.uses[PuzzleState::keyOf(c.reaction)] = c.uses;
        EXPECT_EQ(state.canApply(c.reaction), c.applicable) << c.what;
        if (!c.applicable)
            continue;
        // Applying consumes one copy of each source, drops a name whose count reaches zero, and
        // adds one copy of the result. So {a 2, b 1} becomes {a 1, c 1}. A doubled pair takes both
        // copies, so {a 2, c 1} becomes {c 2}.
        state.apply(c.reaction);
        EXPECT_EQ(state.counts, c.after) << c.what;
        // Each apply adds one use under the reaction's key and records its source as firstKey.
        EXPECT_EQ(state.uses[PuzzleState::keyOf(c.reaction)], c.uses + 1) << c.what;
        EXPECT_EQ(state.firstKey, c.reaction.source.toString()) << c.what;
    }
}

TEST(PuzzleAnalyser, AnswersEachFixturePuzzle)
{
    struct Case {
        const char* game;
        int remaining;
        const char* hint;  // "" for none
        std::pair<int, int> progress;
        const char* deadEnd;  // the property after the analysis, "" when unset
        size_t states;        // 0: not checked
    };
    // remaining is 0 only where the target is already held, and states is checked only where it is
    // nonzero.
    const std::vector<Case> cases = {
        // The target already held.
        {"held", 0, "", {3, 3}, "", 1},
        // The way table beside the episode file.
        {"vault", 2, "key,lock", {0, 2}, "", 0},
        // A way of 4 against a scale of 2, its table in a subfolder.
        {"long", 4, "s,s", {0, 2}, "", 0},
        // Unreachable: a1+a2 and b1+b2 in either order make one state.
        {"apart", 4, "", {0, 4}, "4", 4},
        // The way table is missing: a dead end at once.
        {"nofile", 3, "", {0, 3}, "3", 1},
    };
    for (const Case& c : cases) {
        PuzzleWorld world(c.game);
        PuzzleGame* game = world.puzzle(c.game);
        ASSERT_NE(game, nullptr) << c.game;
        ASSERT_NE(game->analyser(), nullptr) << c.game;
        PuzzleAnalyser& analyser = *game->analyser();
        EXPECT_EQ(analyser.remaining(), c.remaining) << c.game;
        EXPECT_EQ(analyser.hint() ? analyser.hint()->source.toString() : std::string(), c.hint) << c.game;
        EXPECT_EQ(game->getValue("deadEndProgress", ""), c.deadEnd) << c.game;
        EXPECT_EQ(analyser.progress(), c.progress) << c.game;
        Game::Count count;
        // The game's element count must equal the analyser's progress pair, and findHintBySources
        // must give the same source as the analyser's hint.
        game->countElements(count, false, false, false);
        EXPECT_EQ(count, Game::Count(c.progress.first, c.progress.second)) << c.game;
        LogicReactionInfo hint;
        game->findHintBySources(hint);
        EXPECT_EQ(hint.source.toString(), c.hint) << c.game;
        if (c.states) {
            EXPECT_EQ(analyser.statesSeen(), c.states) << c.game;
        }
    }
}

TEST(PuzzleAnalyser, AReactionUsedThreeTimesInTheHistoryIsNeverApplied)
{
    PuzzleWorld world("long");
    PuzzleGame& game = world.game();
    // Three uses of s+s in the history exhaust that reaction, so the analysis finds no hint and
    // marks the dead end.
    for (int i = 0; i < 3; ++i)
        game.addToHistory(reaction("s", "s", "t"));
    game.analyser()->analyse();
    EXPECT_EQ(game.analyser()->hint(), nullptr);
    EXPECT_EQ(game.getValue("deadEndProgress", ""), "4");
}

TEST(PuzzleAnalyser, AnEmptyInventoryKeepsTheLastAnswer)
{
    PuzzleWorld world("vault");
    PuzzleGame& game = world.game();
    const LogicReactionInfo* hint = game.analyser()->hint();
    ASSERT_NE(hint, nullptr);
    std::vector<std::string> held;
    // Names are collected first because consuming the last copy of an element changes
    // openedElements, which would otherwise be iterated while it changes.
    for (const auto& entry : game.openedElements())
        held.push_back(entry.first);
    for (const std::string& name : held) {
        while (game.findElement(name)->count > 0)
            game.consumeElement(name);
    }
    ASSERT_TRUE(game.openedElements().empty());
    // Analysing an empty inventory leaves the previous answer in place: the same remaining count
    // and the same hint object.
    game.analyser()->analyse();
    EXPECT_EQ(game.analyser()->remaining(), 2);
    EXPECT_EQ(game.analyser()->hint(), hint);
}

TEST(PuzzleAnalyser, AFrozenProgressSurvivesARestartUntilAnUndo)
{
    PuzzleWorld world("vault");
    PuzzleGame& game = world.game();
    // key+lock is one step of the two-step way.
    ASSERT_TRUE(world.combine("key", "lock"));
    EXPECT_EQ(game.analyser()->progress(), std::make_pair(1, 2));
    // Oil was the way's last source.
    ASSERT_TRUE(world.combine("oil", "pin"));
    // Using oil elsewhere makes the way unreachable. The property is set to "1" and progress stays
    // at 1 of 2.
    EXPECT_EQ(game.getValue("deadEndProgress", ""), "1");
    EXPECT_EQ(game.analyser()->progress(), std::make_pair(1, 2));

    // The save is flushed so the restart reads the frozen property back.
    flushSavedDocuments();
    game.start(Game::kContinue);
    EXPECT_EQ(game.getValue("deadEndProgress", ""), "1");
    EXPECT_EQ(game.analyser()->progress(), std::make_pair(1, 2)) << "a new analyser alone would say 0 of 2";

    // Undoing the oil reaction clears the property to "-1", and the way resumes with oil+unlocked
    // as the hint.
    game.undoLastReaction();
    EXPECT_EQ(game.getValue("deadEndProgress", ""), "-1");
    ASSERT_NE(game.analyser()->hint(), nullptr);
    EXPECT_EQ(game.analyser()->hint()->source.toString(), "oil,unlocked");
}

}  // namespace
