// A puzzle won in the built game, on a display of its own: a player whose
// "puzzle_safecracker" is unlocked and one reaction short of its target goes
// from the main menu through the play menu's puzzles entry to the puzzle,
// drops the last pair, goes on past the result screen and finds the win box
// with the puzzle's icon. After a restart, a second visit of the solved
// puzzle shows no box. The player's save is made beforehand by the game's own
// model, headless, over the shipped data. Screenshots are kept in the build
// folder.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "GameWindowSession.h"
#include "SafecrackerSave.h"
#include "FirstRun.h"

namespace {

const char kWinBox[] = "msg_box_puzzle_win";
const std::string kWinIcon = std::string(PK_DATA_DIR) + "/resolution/1024x768/interface/win_puzzle_safecracker.png";

// play_menu.xml's puzzles entry (24, 280, 260 x 72); puzzles_menu.xml in the
// pane at 320, 96: the first row at 20, 80 with its play button at 400 (160 x
// 48).
void openThePuzzle(const PrivateDisplay& display, GameProcess& game) {
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    click(display, "325 316");
    ASSERT_TRUE(game.waitForLine("play menu: \"PuzzlesMenu\" shown on the right", 30000)) << game.log();
    click(display, std::to_string(171 + 320 + 20 + 400 + 80) + " " + std::to_string(96 + 80 + 24));
}

// A first run makes the player's sandbox; the puzzle's save, one reaction
// short or won, goes in while no game runs.
void makeSandboxWithTheSave(const PrivateDisplay& display, GameProcess& setup, bool solved) {
    endAtTheMainMenu(display, setup);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(safecracker::writeSaveOneReactionShort(setup.home() + "/data/PellixKavrin", solved));
}

// msg_box_puzzle_win.xml: the box at 212, 134 with its "icon" at 236, 74
// (128 x 128), the picture drawn to fill it.
const int kIconX = 212 + 236 + 64, kIconY = 134 + 74 + 64;
bool showsWinIcon(const PrivateDisplay& display, const std::string& name) {
    const std::string shot = screenshot(display, name, kIconX, kIconY);
    const std::vector<int> seen = pictureTexel(shot, 171 + kIconX, kIconY);
    const std::vector<int> icon = pictureTexel(kWinIcon, 64, 64);
    for (int c = 0; c < 3; ++c)
        if (std::abs(seen[c] - icon[c]) > 12) return false;
    return true;
}

}  // namespace

TEST(GameWindowPuzzles, TheLastPairWinsThePuzzleAndTheWinBoxShowsOnce) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess setup(kGame, display.name(), "", "", true);
    makeSandboxWithTheSave(display, setup, false);
    if (HasFatalFailure()) return;

    GameProcess game(kGame, display.name(), "", setup.home(), true);
    ASSERT_TRUE(game.started());
    openThePuzzle(display, game);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game.waitForLine("screen change to \"Puzzle\" finished", 30000)) << game.log();

    // The last pair: "clean_hands" of the group "Safecracking" on the left
    // onto "safe" of "Finance" on the right.
    size_t mark = 0;
    Arranged left, right;
    ASSERT_TRUE(waitForPanes(game, mark,
                             [](const Arranged& l, const Arranged& r) {
                                 return l.groups.count("Safecracking") && r.groups.count("Finance");
                             },
                             left, right))
        << game.log();
    const std::vector<int> leftGroup = left.groups["Safecracking"], rightGroup = right.groups["Finance"];
    mark = game.log().size();
    click(display, centre(leftGroup));
    ASSERT_TRUE(waitForPanes(game, mark, [](const Arranged& l, const Arranged&) { return l.elements.count("clean_hands") > 0; },
                             left, right))
        << game.log().substr(mark);
    click(display, centre(rightGroup));
    ASSERT_TRUE(waitForPanes(game, mark,
                             [](const Arranged& l, const Arranged& r) {
                                 return l.elements.count("clean_hands") && r.elements.count("safe");
                             },
                             left, right))
        << game.log().substr(mark);
    screenshot(display, "game_window_puzzle_last_pair.png", 100, 200);
    dragCentreToCentre(display, left.elements["clean_hands"], right.elements["safe"]);
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) << game.log();
    mark = game.log().size();
    ASSERT_TRUE(continueFromResult(display, game, "Puzzle")) << game.log().substr(mark);

    const bool won = waiting::waitUntil([&] { return showsWinIcon(display, "game_window_puzzle_won.png"); },
                                        std::chrono::seconds(15), std::chrono::milliseconds(250));
    ASSERT_TRUE(won) << "no win box with the puzzle's icon\n" << game.log();
    EXPECT_EQ(dialogLinesSince(game.log(), mark, kDialogOpens, kWinBox), 1u) << game.log().substr(mark);

    // The box's CONTINUE (its button at 200, 410, 200 x 64), then the
    // toolbar's "Next episode" (152, 708 + 4, 200 x 52): no puzzle follows
    // this one, so the puzzles menu shows again with the puzzle marked done.
    ASSERT_TRUE(waitForDialogInput(game, mark)) << game.log().substr(mark);
    ASSERT_TRUE(clickUntilDialogCloses(display, game, mark,
                                       std::to_string(171 + 212 + 300) + " " + std::to_string(134 + 410 + 32)))
        << game.log().substr(mark);
    screenshot(display, "game_window_puzzle_solved.png", 100, 200);
    mark = game.log().size();
    const std::string nextEpisode = std::to_string(171 + 152 + 100) + " " + std::to_string(712 + 26);
    ASSERT_TRUE(clickUntilLogged(game, [&] { click(display, nextEpisode); }, "screen change to \"PlayMenu\" started"))
        << game.log().substr(mark);
    ASSERT_TRUE(game.waitForLine("play menu: \"PuzzlesMenu\" shown on the right", 30000)) << game.log().substr(mark);
    const std::string doneMark = std::string(PK_DATA_DIR) + "/resolution/1024x768/play_menu/dot_on.png";
    // The first row's "ready" dot: pane 320, 96; row 20, 80; dot 370, 17 (14 x 14).
    const int dotX = 320 + 20 + 370 + 7, dotY = 96 + 80 + 17 + 7;
    const std::string menu = screenshotShowing(display, "game_window_puzzle_next_episode.png", dotX, dotY,
                                               pictureTexel(doneMark, 7, 7));
    expectNear(pictureTexel(menu, 171 + dotX, dotY), pictureTexel(doneMark, 7, 7), "the solved puzzle's done mark");
    EXPECT_EQ(game.log().find("no game to show results of"), std::string::npos) << game.log();
    EXPECT_EQ(game.log().find("screen change to \"ReactionResult\"", mark), std::string::npos)
        << game.log().substr(mark);

    const std::string window = gameWindow(display);
    on(display, "xdotool windowfocus --sync " + window + " key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();

    // Again: the solved puzzle asks before it opens (its YES at 80, 276 of the
    // standard box at 212, 199), and shows no second box.
    GameProcess again(kGame, display.name(), "", setup.home(), true);
    ASSERT_TRUE(again.started());
    openThePuzzle(display, again);
    if (HasFatalFailure()) return;
    const std::string asks = "episode menu asks \"PUZZLE_GAME_CLICKED_COMPLETED_EPISODE\"";
    ASSERT_TRUE(again.waitForLine(asks, 30000)) << again.log();
    const size_t asked = again.log().find(asks);
    ASSERT_TRUE(waitForDialogInput(again, asked)) << again.log();
    ASSERT_TRUE(clickUntilDialogCloses(display, again, asked,
                                       std::to_string(171 + 212 + 80 + 100) + " " + std::to_string(199 + 276 + 32)))
        << again.log();
    ASSERT_TRUE(again.waitForLine("screen change to \"Puzzle\" finished", 30000)) << again.log();
    // The screen decides on the box as it comes in, and a box it asks for
    // opens a few frames later: the frames of a whole count of the game's
    // (it logs one every five seconds) go by first.
    const size_t shown = again.log().find("screen change to \"Puzzle\" finished");
    ASSERT_TRUE(waiting::waitUntil([&] { return count(again.log().substr(shown), "frames: ") >= 2; },
                                   std::chrono::seconds(30), std::chrono::milliseconds(100)))
        << again.log().substr(shown);
    EXPECT_EQ(dialogLinesSince(again.log(), 0, kDialogOpens, kWinBox), 0u) << again.log();
    EXPECT_FALSE(showsWinIcon(display, "game_window_puzzle_visited_again.png")) << again.log();
    const std::string restarted = gameWindow(display);
    on(display, "xdotool windowfocus --sync " + restarted + " key Alt_L+F4");
    ASSERT_TRUE(again.endsWithin(15000)) << again.log();
    EXPECT_EQ(again.exitStatus(), 0) << again.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
    EXPECT_EQ(again.log().find("ERROR"), std::string::npos) << again.log();
}

namespace {

// main_menu.xml: the gallery's centred picture (200 x 150) at 412, 586, its
// caption from 112 down; the row's "next" arrow at 559, 752 (the gallery
// test's frames). The card's pale rim runs round its edge, 8 units in at
// most.
const int kTileX = 412, kTileY = 586;
const char kGalleryNext[] = "730 752";

// The dark hollows that a pale shape closes round, inside the card's rim and
// above its caption, of at least 20 pixels each: a padlock has two (the
// shackle's arch and the keyhole).
int closedHollows(const PixelPicture& shot) {
    const int left = 171 + kTileX + 10, top = kTileY + 10, width = 180, height = 100;
    std::vector<int> seen(static_cast<size_t>(width) * height, 0);  // 0 unvisited, 1 pale, 2 dark
    auto dark = [&](int x, int y) {
        const unsigned char* texel = shot.at(left + x, top + y);
        return texel[0] + texel[1] + texel[2] < 390;
    };
    int hollows = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
                // The first pass fills what is open to the edge; the second
                // counts what is left.
                if ((pass == 0) != edge || seen[y * width + x] || !dark(x, y)) continue;
                int size = 0;
                std::vector<std::pair<int, int>> stack{{x, y}};
                seen[y * width + x] = 2;
                while (!stack.empty()) {
                    const auto [cx, cy] = stack.back();
                    stack.pop_back();
                    ++size;
                    for (const auto& [dx, dy] : {std::make_pair(1, 0), std::make_pair(-1, 0), std::make_pair(0, 1),
                                                 std::make_pair(0, -1)}) {
                        const int nx = cx + dx, ny = cy + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || seen[ny * width + nx] || !dark(nx, ny))
                            continue;
                        seen[ny * width + nx] = 2;
                        stack.push_back({nx, ny});
                    }
                }
                if (pass == 1 && size >= 20) ++hollows;
            }
        }
    }
    return hollows;
}

}  // namespace

// The main menu's puzzles picture once the puzzles are unlocked and one is
// won: centred by the row's arrow, it shows its own picture, no padlock, and
// a tap on it opens the play menu on the puzzles.
TEST(GameWindowPuzzles, TheMainMenusPuzzlesPictureShowsNoPadlockOnceOneIsWon) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess setup(kGame, display.name(), "", "", true);
    makeSandboxWithTheSave(display, setup, true);
    if (HasFatalFailure()) return;

    GameProcess game(kGame, display.name(), "", setup.home(), true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string stands = "gallery \"MainMenu.gallery.\" stands at item ";
    ASSERT_TRUE(game.waitForLine(stands + "0", 30000)) << game.log();
    // The arrow steps one item a press; at the last it stays.
    ASSERT_TRUE(clickUntilLogged(display, game, kGalleryNext, stands + "2")) << game.log();

    const std::string picture = std::string(PK_DATA_DIR) + "/resolution/1024x768/play_menu/gallery_puzzles.png";
    const std::string shot = screenshotShowing(display, "game_window_puzzles_tile.png", kTileX + 97, kTileY + 77,
                                               pictureTexel(picture, 97, 77));
    expectNear(pictureTexel(shot, 171 + kTileX + 97, kTileY + 77), pictureTexel(picture, 97, 77), "the puzzles picture");
    const PixelPicture seen(shot);
    ASSERT_GT(seen.width, 0) << shot;
    EXPECT_EQ(closedHollows(seen), 0) << "a padlock on the puzzles picture: " << shot;

    click(display, std::to_string(171 + kTileX + 100) + " " + std::to_string(kTileY + 75));
    ASSERT_TRUE(game.waitForLine("play menu: \"PuzzlesMenu\" shown on the right", 30000)) << game.log();
    const std::string window = gameWindow(display);
    on(display, "xdotool windowfocus --sync " + window + " key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}
