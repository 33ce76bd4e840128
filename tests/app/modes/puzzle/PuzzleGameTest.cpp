// The puzzle's rules played through the flow controller and the combine's
// checks on the fixture "vault": counted copies, the source and free-slot
// refusals with their boxes, the win by following the hints, the history and
// taking reactions back.

#include "modes/puzzle/PuzzleGame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "PuzzleWorld.h"
#include "app/QueuedBoxes.h"
#include "core/Command.h"
#include "core/EventNames.h"
#include "modes/puzzle/PuzzleAnalyser.h"
#include "modes/puzzle/PuzzleLayout.h"

namespace {

// Returns the whole file as text, or empty text when the file cannot be opened.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Follows the hints until the game has none; how many reactions it made.
int playByHints(PuzzleWorld& world)
{
    int made = 0;
    // At most 10 reactions are made, so a game whose hints never run out cannot loop forever. The
    // loop stops at an empty hint or a refused combine, and only the hint's first two source names
    // are combined.
    for (; made < 10; ++made) {
        LogicReactionInfo hint;
        world.game().findHintBySources(hint);
        if (hint.source.empty())
            break;
        if (!world.combine(hint.source.names()[0], hint.source.names()[1]))
            break;
    }
    return made;
}

// The screen that takes the combine's "msg_box" requests while it is shown.
class ShownScreen {
public:
    // Registers its screen as the "cur_layout" handler for its lifetime. Unregistering with the
    // screen's address removes only that entry.
    ShownScreen() { getCommandHandlers()["cur_layout"] = &screen; }
    ~ShownScreen() { unregisterCommandHandler(getCommandHandlers(), "cur_layout", &screen); }
    PuzzleLayout screen;
};

TEST(PuzzleGame, IsTheGameOfPuzzleEpisodesAndShowsTheStatusBar)
{
    PuzzleWorld world;
    ASSERT_NE(world.puzzle("vault"), nullptr) << "the flow controller makes puzzles through \"puzzle\"";
    EXPECT_EQ(world.game().getValue("showStatusBar", ""), "1");
    EXPECT_FALSE(world.game().allowWasteLight());
    EXPECT_EQ(world.game().targetElement(), "vault_open");
    EXPECT_EQ(world.held("coin"), 10u);
    EXPECT_EQ(world.held("lock"), 2u);
}

TEST(PuzzleGame, TheCombineRefusesMissingCopiesAndFullGroupsAndTheHintsWinOnce)
{
    PuzzleWorld world;
    ShownScreen shown;
    EventRecorder events({event_game_complete, event_element_reaction});
    Application& app = *world.world.app;

    // One pin held, the pair needs two.
    EXPECT_FALSE(world.combine("pin", "pin"));
    // A refused combine queues exactly one box, with only a middle CONTINUE button. Answering it
    // empties the queue, so the next refusal is counted alone.
    std::vector<QueuedBox> boxes = queuedBoxes(app);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->textKey(), "PUZ_NO_ENOUGH_ELE_MSG");
    EXPECT_EQ(boxes[0].box->middleButton(), "CONTINUE");
    EXPECT_EQ(boxes[0].box->leftButton(), "");
    EXPECT_EQ(boxes[0].box->rightButton(), "");
    answerOldestBox(app, YMessageBox::kMiddle);

    // The purse holds 10 coins: a coin from outside finds no place, a coin
    // that leaves as a source makes room for its result.
    EXPECT_FALSE(world.combine("key", "oil"));
    boxes = queuedBoxes(app);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->textKey(), "PUZ_NO_FREE_SLOT_MSG");
    answerOldestBox(app, YMessageBox::kMiddle);
    // coin+lock leaves the purse at 10, because the coin source frees the slot its result takes.
    EXPECT_TRUE(world.combine("coin", "lock"));
    EXPECT_EQ(world.game().countInGroup("Purse"), 10);
    EXPECT_TRUE(queuedBoxes(app).empty());

    // A result whose group is not held yet still counts against it.
    const ReactionSource toWaste{"oil", "pin"};
    // With the last argument 0 the rust result is refused; with 1 it is allowed.
    EXPECT_FALSE(world.game().canPerformReaction(toWaste, ReactionResult{"rust"}, 0));
    EXPECT_TRUE(world.game().canPerformReaction(toWaste, ReactionResult{"rust"}, 1));

    // Two hinted reactions win: key+lock, then oil+unlocked. The earlier coin+lock used one of the
    // two locks, leaving one for key+lock.
    EXPECT_EQ(playByHints(world), 2);
    EXPECT_TRUE(world.game().isCompleted());
    EXPECT_EQ(world.game().getValue("gameWin", ""), "1");
    EXPECT_EQ(events.count(event_game_complete), 1u);
    // game_complete fires once, while no event_element_reaction is sent.
    EXPECT_EQ(events.count(event_element_reaction), 0u) << "a puzzle reaction is not announced as one";
    flushSavedDocuments();
    // After a flush, the save file names gameWin.
    const std::string save = readText(world.world.path("vault_save.xml"));
    EXPECT_NE(save.find("gameWin"), std::string::npos) << save;

    // The screen shows the win once.
    ASSERT_TRUE(shown.screen.isWinPending());
    // Showing the win dialog queues one box with the episode's text, the win layout and the win
    // tag. It also clears the pending win and sets showWinDlg to "1".
    shown.screen.showWinDialog();
    boxes = queuedBoxes(app);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].box->textKey(), "PUZZLE_WIN_VAULT");
    EXPECT_EQ(boxes[0].box->layoutPath(), PuzzleCommon::kWinBoxLayout);
    EXPECT_EQ(boxes[0].tag, PuzzleCommon::kWinTag);
    EXPECT_FALSE(shown.screen.isWinPending());
    EXPECT_EQ(world.game().getValue("showWinDlg", ""), "1");
}

TEST(PuzzleGame, EveryReactionMovesCopiesAndAnEmptiedElementLeavesWithItsGroup)
{
    PuzzleWorld world;
    PuzzleGame& game = world.game();
    // Neither key nor lock is consumable; both lose a copy.
    ASSERT_TRUE(world.combine("key", "lock"));
    // key had a single copy, so it is no longer opened. lock drops from 2 to 1, and unlocked
    // appears.
    EXPECT_FALSE(world.opened("key"));
    EXPECT_EQ(world.held("lock"), 1u);
    EXPECT_EQ(world.held("unlocked"), 1u);
    EXPECT_EQ(game.openedElementsByGroup().count("Tools"), 1u) << "pin and oil are still held";

    ASSERT_TRUE(world.combine("oil", "pin"));
    // Tools held key, pin and oil once each; all are gone.
    EXPECT_EQ(game.openedElementsByGroup().count("Tools"), 0u);
    EXPECT_EQ(game.openedGroups().count("Tools"), 0u);
    EXPECT_EQ(game.countInGroup("Tools"), 0);

    ASSERT_TRUE(world.combine("coin", "lock"));
    std::vector<Game::ElementInfo*> listed;
    // The listing holds one entry per copy: ten coins less the one used give 9 coins, plus the one
    // gold_coin result.
    game.listGroupElements("Purse", false, listed);
    std::map<std::string, int> shown;
    for (const Game::ElementInfo* element : listed)
        ++shown[element->name];
    EXPECT_EQ(shown, (std::map<std::string, int>{{"coin", 9}, {"gold_coin", 1}}));
    // The same vector is reused and comes back empty, so listing replaces its contents rather than
    // appending to them.
    game.listGroupElements("Tools", false, listed);
    EXPECT_TRUE(listed.empty());
}

TEST(PuzzleGame, TheHistoryKeepsRepeatsAndTheLastHundred)
{
    PuzzleWorld world;
    PuzzleGame& game = world.game();
    LogicReactionInfo same(ReactionSource{"a", "b"});
    game.addToHistory(same);
    // A repeated reaction is kept twice, not merged.
    game.addToHistory(same);
    EXPECT_EQ(game.historySize(), 2u);
    for (int i = 0; i < 101; ++i)
        game.addToHistory(LogicReactionInfo(ReactionSource{"r" + std::to_string(i), "x"}));
    // 2 + 101 = 103 additions keep only the last 100. Both repeats and r0 are dropped, leaving r1
    // to r100.
    ASSERT_EQ(game.historySize(), 100u);
    EXPECT_EQ(game.history().front().source.names()[0], "r1");
    EXPECT_EQ(game.history().back().source.names()[0], "r100");
}

TEST(PuzzleGame, UndoPostsTheReactionBackwardsAndGivesTheCopiesBack)
{
    PuzzleWorld world;
    PuzzleGame& game = world.game();
    SimpleMessageQueue& queue = world.world.app->getMessageQueue();
    // With an empty history, undo posts nothing.
    game.undoLastReaction();
    EXPECT_FALSE(queue.hasMessage("REACTION_ELEMENTS")) << "nothing to take back";

    ASSERT_TRUE(world.combine("key", "lock"));
    // The queue is cleared after the combine so only the undo's message is read.
    queue.clearMessages("REACTION_ELEMENTS");
    game.undoLastReaction();
    const std::string text = queue.popMessage("REACTION_ELEMENTS");
    EXPECT_FALSE(queue.hasMessage("REACTION_ELEMENTS"));

    // Python's json reads it, members in this order.
    const std::string file = world.world.path("undo.json");
    std::ofstream(file) << text;
    const std::string script =
        "import json,sys; d=json.load(open(sys.argv[1])); "
        "print('|'.join(map(str, [list(d), d['game'], d['sources'], d['results'], d['isUndo']])))";
    // Needs python3 on the path. The script prints the key order and the four values joined by
    // "|"; if no line comes back, the test fails and shows the raw text.
    FILE* python = popen(("python3 -c \"" + script + "\" " + file).c_str(), "r");
    ASSERT_NE(python, nullptr);
    char line[512] = {0};
    const bool read = fgets(line, sizeof(line), python) != nullptr;
    pclose(python);
    ASSERT_TRUE(read) << text;
    // The undo message swaps the sides: unlocked is sent as the source, and key and lock as
    // results, each marked not new, with isUndo true.
    EXPECT_EQ(std::string(line),
              "['game', 'sources', 'results', 'isUndo']|vault|['unlocked']|"
              "[{'name': 'key', 'new': False}, {'name': 'lock', 'new': False}]|True\n")
        << text;

    // Undo restores key to 1 and lock to 2, removes unlocked, empties the history, forgets the
    // reaction, and clears deadEndProgress to "-1".
    EXPECT_EQ(world.held("key"), 1u);
    EXPECT_EQ(world.held("lock"), 2u);
    EXPECT_FALSE(world.opened("unlocked"));
    EXPECT_EQ(game.historySize(), 0u);
    EXPECT_FALSE(game.isReactionDone(LogicReactionInfo(ReactionSource{"key", "lock"})));
    EXPECT_EQ(game.getValue("deadEndProgress", ""), "-1");
}

TEST(PuzzleGame, UndoingTheWinTakesItBackQuietlyAndWinningAgainShowsTheBoxAgain)
{
    PuzzleWorld world;
    ShownScreen shown;
    PuzzleGame& game = world.game();
    ASSERT_EQ(playByHints(world), 2);
    shown.screen.showWinDialog();
    answerOldestBox(*world.world.app, YMessageBox::kMiddle);

    EventRecorder events({event_game_complete});
    // Undoing the winning reaction clears completion and showWinDlg but keeps gameWin at "1". It
    // sends no game_complete and leaves no pending win.
    game.undoLastReaction();
    EXPECT_FALSE(game.isCompleted());
    EXPECT_EQ(game.getValue("showWinDlg", ""), "0");
    EXPECT_EQ(game.getValue("gameWin", ""), "1");
    EXPECT_EQ(events.count(event_game_complete), 0u);
    EXPECT_FALSE(shown.screen.isWinPending());

    // Winning again sends game_complete once more, and the screen has a win to show again.
    ASSERT_TRUE(world.combine("oil", "unlocked"));
    EXPECT_TRUE(game.isCompleted());
    EXPECT_EQ(events.count(event_game_complete), 1u);
    EXPECT_TRUE(shown.screen.isWinPending());
}

}  // namespace
