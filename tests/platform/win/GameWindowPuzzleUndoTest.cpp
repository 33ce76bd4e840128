// The puzzle's undo in the built game: a player whose "puzzle_safecracker"
// holds four reactions opens it from the play menu's puzzles entry and
// presses "Undo"; the undo screen spirals the former result in and the
// result screen follows. The save is made beforehand by the game's own model,
// headless, over the shipped data. Screenshots are kept in the build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GameWindowSession.h"
#include "SafecrackerSave.h"
#include "FirstRun.h"

TEST(GameWindowPuzzleUndo, UndoPlaysTheReactionBackwardsThenShowsTheResultScreen) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess setup(kGame, display.name(), "", "", true);
    endAtTheMainMenu(display, setup);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(safecracker::writeSaveOneReactionShort(setup.home() + "/data/PellixKavrin"));

    GameProcess game(kGame, display.name(), "", setup.home(), true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    // play_menu.xml's puzzles entry; the first row's play button in the pane.
    click(display, "325 316");
    ASSERT_TRUE(game.waitForLine("play menu: \"PuzzlesMenu\" shown on the right", 30000)) << game.log();
    click(display, std::to_string(171 + 320 + 20 + 400 + 80) + " " + std::to_string(96 + 80 + 24));
    ASSERT_TRUE(game.waitForLine("screen change to \"Puzzle\" finished", 30000)) << game.log();

    // puzzle_landscape.xml: the toolbar at 0, 708, its "undo_button" at 588, 4
    // (136 x 52). Pressed until the undo screen comes (the first press may
    // land while the screen still fades in).
    for (int attempt = 0; attempt < 40 && count(game.log(), "screen change to \"UndoLayout\"") == 0; ++attempt) {
        click(display, std::to_string(171 + 588 + 68) + " " + std::to_string(708 + 4 + 26));
        waitForCount(game, "screen change to \"UndoLayout\"", 1, 500);
    }
    ASSERT_TRUE(game.waitForLine("screen change to \"UndoLayout\" finished", 30000)) << game.log();
    screenshot(display, "game_window_puzzle_undo_spiral.png", 512, 400);
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) << game.log();
    // Once the screen has faded in where the share button would be.
    const std::string result = settledScreenshot(display, "game_window_puzzle_undo_result.png", 171 + 112, 660, 260, 64);
    // reaction_result_landscape.xml's "share_container" (112, 660, 260 x 64)
    // is hidden for an undo: the backdrop shows there, not a teal button.
    const std::vector<int> share = pictureTexel(result, 171 + 242, 692);
    ASSERT_EQ(share.size(), 4u);
    EXPECT_LT(share[1] - share[0], 60) << "the share row shows: " << share[0] << "," << share[1] << "," << share[2];

    const std::string window = gameWindow(display);
    on(display, "xdotool windowfocus --sync " + window + " key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}
