// A new player in the built game, on a display of its own: the play menu's
// main game shows the first episode's tile inviting a click and the others
// locked; on the shipped landscape screen three failed drops bring the arrow
// at the toolbar's hints; after a reaction the toolbar's "log" lists it; the
// toolbar's shop button shows the mana, lights its tap picture while held
// and opens "Shop"; a used pair hint takes one off its count. Screenshots
// are kept in the build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameWindowSession.h"

namespace {

const std::string kImages = std::string(PK_DATA_DIR) + "/resolution/1024x768/";

int brightness(const std::vector<int>& texel) { return texel[0] + texel[1] + texel[2]; }

// The tiles of main_game_menu.xml in the play menu's pane at 320, 96: the
// episode N's tile at 20 + 165 (N - 1), 250 (150 x 120), its padlock's middle
// at 75, 72; an unlocked episode's play button covers 10, 44 to 140, 108.
int tileX(int episode) { return 320 + 20 + 165 * (episode - 1); }
const int kTileY = 96 + 250;

// The toolbar of groups_landscape.xml along the bottom (y 708): "log" at 452
// (120 x 52), the shop button at 672 (64 x 52, its tap picture 150 x 84
// centred on it, so 16 units of it show above the toolbar), the hint offers
// "hint" at 740 (180 x 60).
const int kToolbarY = 708;
const int kLogX = 452, kShopX = 672, kHintsX = 740;
// The first row of the right pane's log: the pane at 517, 64, the list at 28,
// 72 in it.
const int kRowX = 517 + 28, kRowY = 64 + 72;

// The last hint arrow placed after `from`.
bool hintArrowSince(const std::string& log, size_t from, Arrow& found) {
    for (const Arrow& arrow : arrowsSince(log, from))
        if (arrow.id == "tutorial_arrow_hint") found = arrow;
    return !found.id.empty();
}

// "Basics" opened on both panes; the element frames of each.
void openBasicsOnBothPanes(const PrivateDisplay& display, GameProcess& game, Arranged& left, Arranged& right) {
    const std::string basics = "Basics";
    const size_t mark = game.log().size();
    Arranged leftGrid, rightGrid;
    ASSERT_TRUE(waitForPanes(game, 0,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.groups.count(basics) && r.groups.count(basics);
                             },
                             leftGrid, rightGrid))
        << game.log();
    click(display, centre(leftGrid.groups[basics]));
    ASSERT_TRUE(waitForPanes(game, mark, [](const Arranged& l, const Arranged&) { return l.elements.count("house"); },
                             left, right))
        << game.log().substr(mark);
    click(display, centre(rightGrid.groups[basics]));
    ASSERT_TRUE(waitForPanes(game, mark,
                             [](const Arranged& l, const Arranged& r) {
                                 return l.elements.count("house") && r.elements.count("water") &&
                                        r.elements.count("house");
                             },
                             left, right))
        << game.log().substr(mark);
}

// Drops the left pane's element onto the right pane's; waits (a while at
// most) for a frame that placed the tutorials' arrows again after it.
void drop(const PrivateDisplay& display, GameProcess& game, const Arranged& left, const Arranged& right,
          const std::string& first, const std::string& second) {
    const size_t placed = count(game.log(), "Tutorial arrow: ");
    dragCentreToCentre(display, left.elements.at(first), right.elements.at(second));
    waitForCount(game, "Tutorial arrow: ", placed + 1, 10000);
}

// From the reaction's result back to the group screen: the result's
// "continue" (652, 660, 260 x 64) answers once the screen has come in; an
// element new to the planet shows the planet first, left by its toolbar's
// "back" (planet.xml: 16, 712, 120 x 52), where the tutorial points.
void backToGroups(const PrivateDisplay& display, GameProcess& game) {
    const size_t shown = count(game.log(), "screen change to \"Groups\" finished");
    const auto end = waiting::deadline(std::chrono::seconds(60));
    while (!waitForCount(game, "screen change to \"Groups\" finished", shown + 1, 1500) &&
           std::chrono::steady_clock::now() < end) {
        if (game.log().find("screen change to \"Planet\" finished") != std::string::npos)
            click(display, "247 738");
        else
            click(display, "818 692");
    }
    ASSERT_TRUE(waitForCount(game, "screen change to \"Groups\" finished", shown + 1, 1000)) << game.log();
}

}  // namespace

TEST(GameWindowHints, ANewPlayersTilesHintArrowReactionLogAndShopButton) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();

    // The main game's tiles (the play menu crossfades in): the second to
    // fourth episodes show the padlock; the first shows its play button,
    // which pulses between full and 0.55 opacity.
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    const std::vector<int> lock = pictureTexel(kImages + "play_menu/lock.png", 16, 16);
    const std::string tiles =
        screenshotShowing(display, "game_window_episode_tiles.png", tileX(2) + 75, kTileY + 72, lock);
    for (int episode = 2; episode <= 4; ++episode)
        expectNear(pictureTexel(tiles, 171 + tileX(episode) + 75, kTileY + 72), lock,
                   "the padlock of episode " + std::to_string(episode));
    EXPECT_FALSE(nearTexel(pictureTexel(tiles, 171 + tileX(1) + 75, kTileY + 72), lock, 40))
        << "the first episode's tile shows a padlock";
    const int playX = 171 + tileX(1) + 16, playY = kTileY + 76;
    // The darkest and brightest looks seen: a loaded machine takes its
    // screenshots at any phase of the pulse, the first one included.
    int darkest = brightness(pictureTexel(tiles, playX, playY));
    int brightest = darkest;
    for (int attempt = 0; attempt < 60 * waiting::kScale && brightest - darkest <= 40; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::string shot = screenshot(display, "game_window_episode_tiles_pulse.png", tileX(1) + 16, kTileY + 76);
        const int look = brightness(pictureTexel(shot, playX, playY));
        darkest = std::min(darkest, look);
        brightest = std::max(brightest, look);
    }
    EXPECT_GT(brightest - darkest, 40) << "the first episode's play button does not pulse";

    clickMainGamePlay(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 60000)) << game.log();
    Arranged left, right;
    openBasicsOnBothPanes(display, game, left, right);
    if (HasFatalFailure()) return;

    // Three drops that make nothing; the arrow waits for the third.
    const size_t mark = game.log().size();
    Arrow arrow;
    drop(display, game, left, right, "money", "water");
    drop(display, game, left, right, "house", "water");
    EXPECT_FALSE(hintArrowSince(game.log(), mark, arrow)) << "an arrow after two failed drops\n"
                                                          << game.log().substr(mark);
    drop(display, game, left, right, "law", "water");
    const auto placed = waiting::deadline(std::chrono::seconds(30));
    while (!hintArrowSince(game.log(), mark, arrow) && std::chrono::steady_clock::now() < placed)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(arrow.text, "HINT_DLG_USE_HINT") << game.log().substr(mark);
    // Down at the middle of "hint", its tip just inside the top.
    EXPECT_EQ(arrow.x, 171 + kHintsX + 90);
    EXPECT_GE(arrow.y, kToolbarY);
    EXPECT_LE(arrow.y, kToolbarY + 30);
    // The arrow's picture (64 x 64, its tip at the bottom middle) swaying
    // up and down by 6 units: its shaft stands above the tip.
    const std::vector<int> arrowPicture = pictureTexel(kImages + "tutorial/arrow_down.png", 32, 32);
    const std::string hinted = screenshotShowing(display, "game_window_hint_arrow.png", arrow.x - 171, arrow.y - 32,
                                                 arrowPicture);
    expectNear(pictureTexel(hinted, arrow.x, arrow.y - 32), arrowPicture, "the hint arrow");

    // The tutorial's own reaction; then the log lists it.
    drop(display, game, left, right, "house", "house");
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 60000)) << game.log();
    backToGroups(display, game);
    if (HasFatalFailure()) return;
    click(display, std::to_string(171 + kLogX + 60) + " " + std::to_string(kToolbarY + 30));
    // The right pane crossfades to its log: the reaction's row at the top
    // (reaction_item.xml), its "plus" between the two sources in sight, the
    // cards fitted into their slots.
    const std::vector<int> plus = pictureTexel(kImages + "reaction_log/plus.png", 12, 12);
    const std::string logShot =
        screenshotShowing(display, "game_window_reaction_log.png", kRowX + 116, kRowY + 62, plus);
    expectNear(pictureTexel(logShot, 171 + kRowX + 116, kRowY + 62), plus, "the row's plus");
    expectNear(pictureTexel(logShot, 171 + kRowX + 244, kRowY + 58),
               pictureTexel(kImages + "reaction_log/equals.png", 12, 8), "the row's equals");
    // Above the plus, between the first two cards.
    const std::vector<int> backing = pictureTexel(logShot, 171 + kRowX + 116, kRowY + 20);
    for (int slotX : {4, 132, 260})
        EXPECT_FALSE(nearTexel(pictureTexel(logShot, 171 + kRowX + slotX + 48, kRowY + 14), backing, 30))
            << "no card in the slot at " << slotX;

    // The shop button: the mana beside the lightning; held, its tap picture
    // lights the strip above it; released, the shop.
    const int shopX = 171 + kShopX;
    const std::string toolbar = screenshot(display, "game_window_toolbar.png", kShopX + 32, kToolbarY + 26);
    EXPECT_TRUE(regionShows(toolbar, shopX, kToolbarY + 4, 64, 52, pictureTexel(kImages + "shop/lightning.png", 16, 24),
                            12))
        << "no lightning on the shop button";
    const int unlit = brightness(pictureTexel(toolbar, shopX + 32, kToolbarY - 6));
    on(display, "xdotool mousemove --sync " + std::to_string(shopX + 32) + " " + std::to_string(kToolbarY + 30) +
                    " mousedown 1");
    int lit = unlit;
    for (int attempt = 0; attempt < 40 * waiting::kScale && lit < unlit + 60; ++attempt) {
        const std::string held = screenshot(display, "game_window_shop_button_held.png", kShopX + 32, kToolbarY + 26);
        lit = brightness(pictureTexel(held, shopX + 32, kToolbarY - 6));
    }
    on(display, "xdotool mouseup 1");
    EXPECT_GE(lit, unlit + 60) << "no tap picture while the shop button is held";
    ASSERT_TRUE(game.waitForLine("screen change to \"Shop\" finished", 30000)) << game.log();
    screenshot(display, "game_window_shop_from_toolbar.png", 100, 200);

    const std::string window = gameWindow(display);
    on(display, "xdotool windowfocus --sync " + window + " key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

// The toolbar's hint offers count what the player has: a used pair hint
// opens its two groups and takes one off its count; the element hint, which
// spends nothing, shows no count at all.
TEST(GameWindowHints, AUsedHintTakesOneOffItsShownCount) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    openLandscapeGroups(display, game);
    if (HasFatalFailure()) return;
    // "hint" at 740: the offer "2" with its button at 21, 4 (48 x 48) and its
    // count at 60, 34 (30 x 22); "hint1" at 920, where a count would stand at
    // the same place.
    const int countX = 171 + kHintsX + 60, countY = kToolbarY + 34;
    const int hint1X = 171 + 920 + 60;
    const std::string before = screenshot(display, "game_window_hint_counts.png", 100, 200);
    // The counts are written in yellow (FFE066).
    EXPECT_TRUE(regionShows(before, countX, countY, 30, 22, {255, 224, 102, -1}, 40)) << "no count of the pair hint";
    EXPECT_FALSE(regionShows(before, hint1X, countY, 30, 22, {255, 224, 102, -1}, 40))
        << "the element hint shows a count, but using it spends none";
    // Light cannot run out on this build: the status bar shows no light
    // meter (its count of reactions, white, at 560, 6 of the bar) that
    // would stand full for ever.
    EXPECT_FALSE(regionShows(before, 171 + 560, 6, 80, 36, {255, 255, 255, -1}, 30)) << "a light meter";
    const size_t mark = game.log().size();
    click(display, std::to_string(171 + kHintsX + 45) + " " + std::to_string(kToolbarY + 28));
    Arranged left, right;
    ASSERT_TRUE(waitForPanes(game, mark,
                             [](const Arranged& l, const Arranged& r) {
                                 return !l.elements.empty() && !r.elements.empty();
                             },
                             left, right))
        << "the pair hint opened no groups\n" << game.log().substr(mark);
    // The count is written anew on a later frame than the one that opened the groups.
    auto changed = [&](const std::string& after) {
        int differing = 0;
        for (int y = countY; y < countY + 22; y += 2)
            for (int x = countX; x < countX + 30; x += 2)
                differing += nearTexel(pictureTexel(before, x, y), pictureTexel(after, x, y), 24) ? 0 : 1;
        return differing > 3;
    };
    EXPECT_TRUE(waiting::waitUntil(
        [&] { return changed(screenshot(display, "game_window_hint_counts_used.png", 100, 200)); },
        std::chrono::seconds(10), std::chrono::milliseconds(100)))
        << "the pair hint's count did not change after its use";
}
