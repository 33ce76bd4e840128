// The main menu's gallery in the built game, driven with xdotool on a
// display of its own: a drag and a fling settle on an item and the page dots
// follow, the row's arrow steps it, a tap on the centred picture opens the
// play menu on that picture's sub-screen, and a second run of the same player
// starts on the same item. From the play menu the quests, puzzles and main
// game entries show their sub-screens; the main game's "show_reset" slides
// its reset buttons in, and a reset asks first and a NO changes nothing.
// Screenshots are kept in the build folder.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GameWindowSession.h"
#include "kit/DeleteWindow.h"

namespace {

// main_menu.xml: the gallery at 0, 586 (1024 x 150), its centred picture at
// 512, 661; the dot row centred under it at y 738: "prev" (28 wide), then a
// 14-wide dot per item, 6 apart, the dot of item i centred at 492 + 20 i, 752.
const char kCentreItem[] = "683 661";
const char kPrevArrow[] = "636 752";
int dotX(int item) { return 492 + 20 * item; }
const int kDotY = 752;
const std::string kDotOn = std::string(PK_DATA_DIR) + "/resolution/1024x768/play_menu/dot_on.png";
const std::string kReset = std::string(PK_DATA_DIR) + "/resolution/1024x768/play_menu/reset.png";

std::string stands(int item) { return "gallery \"MainMenu.gallery.\" stands at item " + std::to_string(item); }
std::string shown(const std::string& screen) { return "play menu: \"" + screen + "\" shown on the right"; }

// The item whose dot is lit, or -1 when none or several are.
int litDot(const PrivateDisplay& display, const std::string& name) {
    const std::string shot = screenshot(display, name, dotX(0), kDotY);
    const std::vector<int> gold = pictureTexel(kDotOn, 7, 7);
    int lit = -1;
    for (int item = 0; item < 3; ++item) {
        const std::vector<int> seen = pictureTexel(shot, 171 + dotX(item), kDotY);
        bool same = true;
        for (int c = 0; c < 3; ++c) same = same && std::abs(seen[c] - gold[c]) <= 8;
        if (!same) continue;
        if (lit != -1) return -1;
        lit = item;
    }
    return lit;
}

// Waits until the dot of the item is lit (the frame may lag the log line).
bool waitForLitDot(const PrivateDisplay& display, const std::string& name, int item) {
    return waiting::waitUntil([&] { return litDot(display, name) == item; }, std::chrono::seconds(10),
                              std::chrono::milliseconds(250));
}

// A press at the centred picture, moves of `step` pixels `moves` times, a
// last one-pixel move (so the release carries almost no speed when asked)
// and the release.
void drag(const PrivateDisplay& display, int step, int moves, bool gentle) {
    int x = 683;
    std::string command = "xdotool mousemove --sync " + std::to_string(x) + " 661 mousedown 1";
    for (int i = 0; i < moves; ++i) {
        x += step;
        command += (gentle ? " sleep 0.05 mousemove --sync " : " mousemove ") + std::to_string(x) + " 661";
    }
    if (gentle) command += " sleep 0.1 mousemove --sync " + std::to_string(x - 1) + " 661 sleep 0.1";
    on(display, command + " mouseup 1");
}

}  // namespace

TEST(GameWindowGallery, TheGallerySnapsItsDotsFollowAndItOpensThePlayMenuOnItsItem) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess first(kGame, display.name());
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << first.log();
    ASSERT_TRUE(first.waitForLine(stands(0), 30000)) << first.log();
    EXPECT_TRUE(waitForLitDot(display, "game_window_gallery_first.png", 0));

    // A slow drag of 160 units ends near the second item and snaps to it.
    drag(display, -20, 8, true);
    ASSERT_TRUE(first.waitForLine(stands(1), 30000)) << first.log();
    EXPECT_TRUE(waitForLitDot(display, "game_window_gallery_dragged.png", 1));

    // A fling glides past the last item and comes back to it.
    drag(display, -60, 3, false);
    ASSERT_TRUE(first.waitForLine(stands(2), 30000)) << first.log();
    EXPECT_TRUE(waitForLitDot(display, "game_window_gallery_flung.png", 2));

    click(display, kPrevArrow);
    ASSERT_TRUE(waitForCount(first, stands(1), 2, 30000)) << first.log();
    EXPECT_TRUE(waitForLitDot(display, "game_window_gallery_prev.png", 1));

    // The centred picture is the quests'.
    click(display, kCentreItem);
    ASSERT_TRUE(first.waitForLine("screen change to \"PlayMenu\" finished", 30000)) << first.log();
    ASSERT_TRUE(first.waitForLine(shown("QuestsMenu"), 30000)) << first.log();
    const std::string window = gameWindow(display);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(sendDeleteWindow(display.name(), window));
    ASSERT_TRUE(first.endsWithin(15000)) << first.log();
    EXPECT_EQ(first.exitStatus(), 0) << first.log();

    GameProcess again(kGame, display.name(), "", first.home());
    ASSERT_TRUE(again.started());
    ASSERT_TRUE(again.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << again.log();
    ASSERT_TRUE(again.waitForLine("gallery \"MainMenu.gallery.\" stands at item", 30000)) << again.log();
    EXPECT_EQ(count(again.log(), stands(0)), 0u) << again.log();
    EXPECT_TRUE(waitForLitDot(display, "game_window_gallery_restarted.png", 1));
    const std::string restarted = gameWindow(display);
    ASSERT_TRUE(sendDeleteWindow(display.name(), restarted));
    ASSERT_TRUE(again.endsWithin(15000)) << again.log();
    EXPECT_EQ(again.exitStatus(), 0) << again.log();
    EXPECT_EQ(first.log().find("ERROR"), std::string::npos) << first.log();
    EXPECT_EQ(again.log().find("ERROR"), std::string::npos) << again.log();
}

// play_menu.xml's column at 24, 112: the entries of the main game, the quests
// and the puzzles 84 apart (260 x 72). main_game_menu.xml in the pane at 320,
// 96: "show_reset" at 460, 472 and the first episode's reset button at 120,
// 380 (48 x 48). The standard box (212, 199) has its NO at 320, 276.
TEST(GameWindowGallery, TheEpisodeMenusShowAndTheMainGameAsksBeforeAReset) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();

    click(display, "325 232");
    ASSERT_TRUE(game.waitForLine(shown("QuestsMenu"), 30000)) << game.log();
    click(display, "325 316");
    ASSERT_TRUE(game.waitForLine(shown("PuzzlesMenu"), 30000)) << game.log();
    click(display, "325 148");
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 2, 30000)) << game.log();

    // The reset button is out of sight until "show_reset" slides it in.
    const int resetX = 320 + 120 + 24, resetY = 96 + 380 + 24;
    const std::vector<int> red = pictureTexel(kReset, 24, 24);
    auto showsReset = [&](const std::string& name) {
        const std::vector<int> seen = pictureTexel(screenshot(display, name, resetX, resetY), 171 + resetX, resetY);
        for (int c = 0; c < 3; ++c)
            if (std::abs(seen[c] - red[c]) > 8) return false;
        return true;
    };
    EXPECT_FALSE(showsReset("game_window_reset_hidden.png"));
    click(display, std::to_string(171 + 320 + 460 + 100) + " " + std::to_string(96 + 472 + 32));
    const bool slidIn = waiting::waitUntil([&] { return showsReset("game_window_reset_shown.png"); },
                                           std::chrono::seconds(10), std::chrono::milliseconds(250));
    ASSERT_TRUE(slidIn) << game.log();

    const size_t asked = game.log().size();
    click(display, std::to_string(171 + resetX) + " " + std::to_string(resetY));
    ASSERT_TRUE(game.waitForLine("episode menu asks \"MESSAGEBOX_RESET_CONFIRM\"", 30000)) << game.log();
    ASSERT_TRUE(waitForDialogInput(game, asked)) << game.log().substr(asked);
    screenshot(display, "game_window_reset_box.png", 212 + 320 + 6, 199 + 276 + 32);
    // The answer is given before the box is down.
    ASSERT_TRUE(clickUntilDialogCloses(display, game, asked,
                                       std::to_string(171 + 212 + 320 + 100) + " " + std::to_string(199 + 276 + 32)))
        << game.log().substr(asked);
    EXPECT_EQ(count(game.log(), "starts anew"), 0u) << game.log();
    EXPECT_EQ(count(game.log(), "screen change to \"Groups\""), 0u) << game.log();
    // The box's dimming fades out after the box is down.
    EXPECT_TRUE(waiting::waitUntil([&] { return showsReset("game_window_reset_after_no.png"); },
                                   std::chrono::seconds(10), std::chrono::milliseconds(100)));

    const std::string window = gameWindow(display);
    ASSERT_TRUE(sendDeleteWindow(display.name(), window));
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}
