// The built game started as a player would, on an X display of its own: its
// window opens on the splash, loads behind it, shows the main menu letterboxed
// into a wide screen, opens the play menu from it and the first episode from
// there, and ends with status 0 on left Alt+F4, through the main menu's exit
// box and when its window is closed while it is still loading; the menu's
// update button shows while the settings carry an address and hands it to the
// system's opener. Screenshots are taken with ImageMagick's import and kept in
// the build folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CopiedResourceRoot.h"
#include "GameDisplay.h"
#include "GameProcess.h"
#include "PlayLog.h"
#include "GameWindowSession.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "kit/DeleteWindow.h"
#include "utils/Base64.h"
#include "utils/ShellOutput.h"
#include "kit/WindowHarness.h"

// Last: Xlib's macros clash with names in the headers above.


TEST(GameWindow, OpensOnTheSplashReachesTheMainMenuAndEndsOnLeftAltF4) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    {
        // The shipped splash goes as soon as loading ends, which may come
        // before a screenshot: a long minimum holds it up for this one.
        CopiedResourceRoot root;
        ASSERT_FALSE(root.path().empty());
        ASSERT_TRUE(root.replace("aspect/1024x768/win_splash.xml", "timeout=\"0\"", "timeout=\"1000\""));
        GameProcess game(kGame, display.name(), root.path());
        ASSERT_TRUE(game.waitForLine("splash: first frame drawn", 30000)) << game.log();
        const std::string splash = screenshot(display, "game_window_splash.png", 100, 40);
        expectLetterbox(splash, kSplashPicture, 100, 40, 4);
        expectLetterbox(splash, kSplashPicture, 900, 740, 4);
        // The name has a picture of its own, at 112,290 of the design and
        // drawn at its size over the stretched background.
        const std::string title = std::string(PK_DATA_DIR) + "/resolution/1024x768/splash/splash_title.png";
        expectNear(pictureTexel(splash, 171 + 112 + 143, 290 + 76), pictureTexel(title, 143, 76), "the name");
    }

    GameProcess game(kGame, display.name());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("screen change to \"MainMenu\" finished", 30000)) << game.log();
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 30000)) << game.log();
    const std::string menu = screenshotOfPicture(display, "game_window_main_menu.png", kMenuPicture, 60, 300, 4);
    expectLetterbox(menu, kMenuPicture, 60, 300, 4);
    expectLetterbox(menu, kMenuPicture, 980, 520, 4);

    const std::string window = gameWindow(display);
    ASSERT_FALSE(window.empty());
    on(display, "xdotool windowfocus --sync " + window);
    // Left Alt with Enter is not a shell key. (xdotool cannot press right
    // Alt alone here: it always adds the left one.)
    on(display, "xdotool key Alt_L+Return");
    EXPECT_FALSE(game.finished(500)) << "left Alt+Enter ended the game";
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

// The main menu's play button opens the play menu with the main game's
// sub-screen in its right pane; "back" returns to the main menu; from the
// play menu again, the sub-screen's play button opens the first episode's
// group screen.
TEST(GameWindow, PlayOpensThePlayMenuWhoseMainGameOpensTheFirstEpisode) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string window = gameWindow(display);
    ASSERT_FALSE(window.empty());

    clickMainMenuPlay(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"PlayMenu\" finished", 30000)) << game.log();
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    // The sky at the top of the main game's picture, clear of its title.
    const std::vector<int> sky = pictureTexel(kMainGamePicture, (360 - 320) / 2, (200 - 96) / 2);
    const std::string menu = screenshotShowing(display, "game_window_play_menu.png", 360, 200, sky);
    expectNear(pictureTexel(menu, 171 + 360, 200), sky, "the main game's picture at 360,200");
    expectNear(pictureTexel(menu, 100, 384), {0, 0, 0, -1}, "the letterbox bar");

    clickPlayMenuBack(display);
    ASSERT_TRUE(waitForCount(game, "screen change to \"MainMenu\" finished", 2, 30000)) << game.log();
    const std::string back =
        screenshotOfPicture(display, "game_window_main_menu_again.png", kMenuPicture, 60, 300, 4);
    expectLetterbox(back, kMenuPicture, 60, 300, 4);

    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 2, 30000)) << game.log();
    clickMainGamePlay(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 30000)) << game.log();
    // The sky of the group screen's background, drawn at twice its size.
    const std::string groups = screenshotOfPicture(display, "game_window_groups.png", kGroupsPicture, 100, 200, 2);
    expectLetterbox(groups, kGroupsPicture, 100, 200, 2);
    expectLetterbox(groups, kGroupsPicture, 900, 150, 2);
    ASSERT_TRUE(sendDeleteWindow(display.name(), window));
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

// The helpers of both play loops. Positions come from the game's debug log
// and the layouts' button frames. Play passes through the play menu, whose
// main game's sub-screen starts the episode.
void clickPlay(const PrivateDisplay& display, GameProcess& game) {
    const size_t shown = count(game.log(), kMainGameShown);
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, shown + 1, 30000)) << game.log();
    clickMainGamePlay(display);
}
// A new player's way from the main menu to the first episode's group screen;
// mark is the log offset before the play button was pressed.
void openFirstEpisode(const PrivateDisplay& display, GameProcess& game, size_t& mark, int groupsLimitMs) {
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    mark = game.log().size();
    clickPlay(display, game);
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", groupsLimitMs)) << game.log();
}
void clickResultBack(const PrivateDisplay& display) { click(display, kResultContinue); }
// The result screen's button answers once the screen has come in: pressed
// until the group screen is back; the log offset from before the first press.
size_t backFromResult(const PrivateDisplay& display, GameProcess& game) {
    const size_t mark = game.log().size();
    const auto back = waiting::deadline(std::chrono::seconds(60));
    do clickResultBack(display);
    while (!waitForLineSince(game, mark, "screen change to \"Groups\" finished", 1500) &&
           std::chrono::steady_clock::now() < back);
    return mark;
}

void closeWithAltF4(const PrivateDisplay& display, GameProcess& game) {
    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}

// The first playable loop on the portrait screens, as a player plays it: the
// main menu's play button, the first episode's group, one element dropped
// onto another, the reaction, its result, back to the groups with the new
// group there, and again after a restart of the same player.
TEST(GameWindow, ThePortraitPlayerMakesANewElementAndFindsItAfterARestart) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    CopiedResourceRoot root;
    ASSERT_FALSE(root.path().empty());
    ASSERT_TRUE(root.usePortraitScreens()) << "the shipped layouts.xml no longer names the landscape screens";
    GameProcess game(kGame, display.name(), root.path(), "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    size_t mark = game.log().size();
    clickPlay(display, game);
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 30000)) << game.log();

    Arranged arranged;
    ASSERT_TRUE(waitForArrangement(game, mark, [](const Arranged& a) { return a.groups.size() == 1; }, arranged))
        << game.log();
    mark = game.log().size();
    click(display, centre(arranged.groups.begin()->second));
    ASSERT_TRUE(waitForArrangement(game, mark, [](const Arranged& a) { return a.elements.size() >= 2; }, arranged))
        << game.log();
    std::string first, second;
    // Its group is looked for on the group screen, where the result's
    // continue leads only after a find that the planet does not picture
    // (the pair picked passes over such finds).
    ASSERT_TRUE(shownPair(arranged, arranged, first, second))
        << "no reaction of two shown elements makes a find off the planet";
    screenshot(display, "game_loop_groups.png", 100, 200);
    dragCentreToCentre(display, arranged.elements[first], arranged.elements[second]);
    ASSERT_TRUE(game.waitForLine("screen change to \"Reaction\" finished", 30000)) << game.log();
    screenshot(display, "game_loop_reaction.png", 512, 300);
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) << game.log();
    // The result opens with a white flash and slides its group picture in;
    // then the new element's card stands out from the result screen's
    // background beside it (a box may dim both).
    std::vector<int> card, beside;
    const auto shown = waiting::deadline(std::chrono::seconds(20));
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const std::string result = screenshot(display, "game_loop_result.png", 400, 700);
        card = pictureTexel(result, 171 + 512 - 140, 260);
        beside = pictureTexel(result, 171 + 100, 500);
    } while (std::chrono::steady_clock::now() < shown &&
             card[0] + card[1] + card[2] <= beside[0] + beside[1] + beside[2] + 90);
    EXPECT_GT(card[0] + card[1] + card[2], beside[0] + beside[1] + beside[2] + 90)
        << "no result card where the result screen shows it";

    mark = game.log().size();
    ASSERT_TRUE(continueFromResult(display, game, "")) << game.log().substr(mark);
    ASSERT_TRUE(waitForArrangement(game, mark, [](const Arranged& a) { return a.groups.size() >= 2; }, arranged))
        << "the new element's group is not on the group screen\n" << game.log().substr(mark);
    screenshot(display, "game_loop_groups_again.png", 100, 200);
    closeWithAltF4(display, game);

    // The same player starts again: both groups are there.
    GameProcess again(kGame, display.name(), root.path(), game.home(), true);
    ASSERT_TRUE(again.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << again.log();
    clickPlay(display, again);
    ASSERT_TRUE(waitForArrangement(again, 0, [](const Arranged& a) { return a.groups.size() >= 2; }, arranged))
        << again.log();
    EXPECT_EQ(count(again.log(), "screen change to \"Groups\" finished"), 1u);
    closeWithAltF4(display, again);
}

// The shipped landscape loop: the first episode's "Basics" opened on both
// sides, an element of the left pane dropped onto one of the right pane, the
// reaction, its result with the new group's picture dropped in, back to both
// grids with the new group on each, and again after a restart. The result
// has a picture on the planet, so the planet has news when the player leaves
// the result screen: the screen hides itself and its layout takes the player
// back to the game.
TEST(GameWindow, TheLandscapePlayerCombinesAcrossThePanesAndFindsTheNewGroupAfterARestart) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    size_t mark = 0;
    openFirstEpisode(display, game, mark, 30000);
    if (HasFatalFailure()) return;

    const std::string basics = "Basics";
    Arranged leftGrid, rightGrid;
    ASSERT_TRUE(waitForPanes(game, mark,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.groups.count(basics) && r.groups.count(basics);
                             },
                             leftGrid, rightGrid))
        << game.log();
    const std::string grids =
        screenshotOfPicture(display, "landscape_loop_grids.png", kGroupsPicture, 100, 200, 2);
    expectLetterbox(grids, kGroupsPicture, 100, 200, 2);

    Arranged left, right;
    mark = game.log().size();
    click(display, centre(leftGrid.groups[basics]));
    ASSERT_TRUE(waitForPanes(game, mark, [](const Arranged& l, const Arranged&) { return l.elements.size() >= 2; },
                             left, right))
        << game.log().substr(mark);
    click(display, centre(rightGrid.groups[basics]));
    ASSERT_TRUE(waitForPanes(game, mark,
                             [](const Arranged& l, const Arranged& r) {
                                 return l.elements.size() >= 2 && r.elements.size() >= 2;
                             },
                             left, right))
        << game.log().substr(mark);
    screenshot(display, "landscape_loop_open.png", 100, 200);
    left.groups = leftGrid.groups;
    right.groups = rightGrid.groups;
    std::string first, second, found;
    const std::set<std::string> planet = planetLayerNames();
    ASSERT_TRUE(shownPair(left, right, first, second, &found, &planet))
        << "no reaction between the two panes adds a group and an element of the planet";
    const GroupTile tile = groupTile(found);
    ASSERT_FALSE(tile.sheet.empty()) << found << " is not in the group sheets";
    dragCentreToCentre(display, left.elements[first], right.elements[second]);
    ASSERT_TRUE(game.waitForLine("screen change to \"Reaction\" finished", 30000)) << game.log();
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 30000)) << game.log();
    // The group's picture drops in from above into the row "groups" (112,
    // 370, 800 x 140), one picture of 128, drawn at its own size, centred in
    // it: a point inside its corner shows the sheet's texel there once it
    // has landed.
    // The picture is drawn filtered: its texel there is compared with the
    // mean of the sheet's 5 x 5 texels about it, as the plates are textured.
    std::vector<int> expected(4, -1);
    {
        const std::string mean = shellOutput("convert '" + tile.sheet + "' -crop 5x5+" + std::to_string(tile.x + 22) +
                                             "+" + std::to_string(tile.y + 22) +
                                             " +repage -scale 1x1 -format '%[fx:int(255*r+.5)] "
                                             "%[fx:int(255*g+.5)] %[fx:int(255*b+.5)]' info:");
        std::istringstream(mean) >> expected[0] >> expected[1] >> expected[2];
    }
    std::vector<int> seen;
    std::string result;
    const auto landing = waiting::deadline(std::chrono::seconds(20));
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        result = screenshot(display, "landscape_loop_result.png", 400, 700);
        seen = pictureTexel(result, 171 + 448 + 24, 376 + 24);
    } while (std::chrono::steady_clock::now() < landing &&
             (std::abs(seen[0] - expected[0]) > 12 || std::abs(seen[1] - expected[1]) > 12 ||
              std::abs(seen[2] - expected[2]) > 12));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(seen[c], expected[c], 12) << "the dropped-in picture of " << found << ", channel " << c;

    mark = game.log().size();
    const size_t groupsShown = count(game.log(), "screen change to \"Groups\" finished");
    ASSERT_TRUE(continueFromResult(display, game, "")) << game.log().substr(mark);
    // An element new to the planet shows the planet first; a tap on it leads
    // back to the game (taps during its intro only end the intro).
    if (game.waitForLine("screen change to \"Planet\" finished", 20000)) {
        for (int tap = 0; tap < 6 && !waitForCount(game, "screen change to \"Groups\" finished", groupsShown + 1, 4000);
             ++tap)
            click(display, "683 300");
    }
    ASSERT_TRUE(waitForPanes(game, mark,
                             [](const Arranged& l, const Arranged& r) {
                                 return l.groups.size() >= 2 && r.groups.size() >= 2;
                             },
                             left, right))
        << "the new group is not on both grids\n" << game.log().substr(mark);
    EXPECT_TRUE(left.groups.count(found) && right.groups.count(found)) << found;
    screenshot(display, "landscape_loop_grids_again.png", 100, 200);
    closeWithAltF4(display, game);

    GameProcess restarted(kGame, display.name(), "", game.home(), true);
    ASSERT_TRUE(restarted.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << restarted.log();
    clickPlay(display, restarted);
    ASSERT_TRUE(waitForPanes(restarted, 0,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.groups.count(found) && r.groups.count(found);
                             },
                             left, right))
        << restarted.log();
    closeWithAltF4(display, restarted);
}

// A reaction between the two open panes whose result lies in a group the
// grids already show and is no picture of the planet: the way back from its
// result leads straight to the group screen, with the right group still open
// (the first game's tutorial takes the left side back to its grid, to point
// at the group of the new element).
TEST(GameWindow, TheGroupsThePlayerOpenedStayOpenThroughAReactionAndItsResult) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    size_t mark = 0;
    openFirstEpisode(display, game, mark, 30000);
    if (HasFatalFailure()) return;
    Arranged left, right;
    openBasicsOnBothLandscapePanes(display, game, left, right);
    if (HasFatalFailure()) return;

    const std::map<std::string, std::string> groups = elementGroups();
    const std::set<std::string> planet = planetLayerNames();
    std::string first, second;
    std::ifstream table(std::string(PK_DATA_DIR) + "/data/games/main_game_1/reactions.csv");
    std::string row;
    while (first.empty() && std::getline(table, row)) {
        std::istringstream fields(row);
        std::string a, b, result;
        if (!std::getline(fields, a, ',') || !std::getline(fields, b, ',') || !std::getline(fields, result, ','))
            continue;
        const auto group = groups.find(result);
        if (group == groups.end() || !left.groups.count(group->second) || planet.count(result)) continue;
        if (!left.elements.count(a) || !right.elements.count(b)) std::swap(a, b);
        if (!left.elements.count(a) || !right.elements.count(b)) continue;
        first = a;
        second = b;
    }
    ASSERT_FALSE(first.empty()) << "no reaction between the panes stays in the shown groups and off the planet";
    dragCentreToCentre(display, left.elements[first], right.elements[second]);
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 60000)) << game.log();
    mark = backFromResult(display, game);
    ASSERT_NE(game.log().find("screen change to \"Groups\" finished", mark), std::string::npos) << game.log();
    Arranged leftAfter, rightAfter;
    EXPECT_TRUE(waitForPanes(game, mark, [](const Arranged&, const Arranged& r) { return r.elements.size() >= 2; },
                             leftAfter, rightAfter))
        << "the right pane went back to its grid\n" << game.log().substr(mark);
    EXPECT_TRUE(rightAfter.groups.empty()) << game.log().substr(mark);
    screenshot(display, "landscape_panes_after_reaction.png", 100, 200);
    closeWithAltF4(display, game);
}

// With no pictures to show the loader starts on the first frame; closing the
// window then must stop it before the application goes.
TEST(GameWindow, ClosingTheWindowWhileLoadingEndsCleanly) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    CopiedResourceRoot root;
    ASSERT_FALSE(root.path().empty());
    ASSERT_TRUE(root.write("data/splash.xml", "<Splashes/>"));
    // A long minimum keeps the splash up until the close arrives, however
    // fast loading is.
    ASSERT_TRUE(root.replace("aspect/1024x768/win_splash.xml", "timeout=\"0\"", "timeout=\"10\""));
    {
        GameProcess game(kGame, display.name(), root.path());
        ASSERT_TRUE(game.waitForLine("splash: first frame drawn", 30000)) << game.log();
        const std::string window = gameWindow(display);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(sendDeleteWindow(display.name(), window));
        ASSERT_TRUE(game.endsWithin(15000)) << game.log();
        EXPECT_EQ(game.exitStatus(), 0) << game.log();
        EXPECT_EQ(game.log().find("splash: hidden"), std::string::npos) << "the close came too late to test loading";
    }
}

namespace {

// A point near the left edge of a button whose frame starts at the design
// point, where the button's picture shows no caption.
const int kButtonEdgeX = 6, kButtonEdgeY = 32;

// Whether the window shows a button's picture at that design point.
bool showsButtonAt(const PrivateDisplay& display, const std::string& name, int designX, int designY) {
    const std::string shot = screenshot(display, name, designX + kButtonEdgeX, designY + kButtonEdgeY);
    const std::vector<int> seen = pictureTexel(shot, 171 + designX + kButtonEdgeX, designY + kButtonEdgeY);
    const std::vector<int> button = pictureTexel(kButtonPicture, kButtonEdgeX, kButtonEdgeY);
    for (int c = 0; c < 3; ++c)
        if (std::abs(seen[c] - button[c]) > 8) return false;
    return true;
}

}  // namespace

// The exit button (main_menu.xml: 412, 420, 200 x 64) asks first: the
// standard box (message_box.xml at 212, 199; "left", the yes button, at 80,
// 276) shows, and its yes ends the game with status 0. Without an update
// address in the settings the menu shows no update button (412, 510).
TEST(GameWindow, ExitAsksInABoxAndItsYesEndsTheGame) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string menu = screenshot(display, "game_window_menu_without_update.png", 60, 300);
    expectLetterbox(menu, kMenuPicture, 412 + kButtonEdgeX, 510 + kButtonEdgeY, 4);

    click(display, std::to_string(171 + 412 + 100) + " " + std::to_string(420 + 32));
    bool boxShown = false;
    for (int attempt = 0; attempt < 40 * waiting::kScale && !boxShown; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        boxShown = showsButtonAt(display, "game_window_exit_box.png", 212 + 80, 199 + 276);
    }
    ASSERT_TRUE(boxShown) << "no exit box with its yes button\n" << game.log();
    EXPECT_FALSE(game.finished(0)) << "the exit button asks before it ends the game";

    click(display, std::to_string(171 + 212 + 80 + 100) + " " + std::to_string(199 + 276 + 32));
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}

// With an address under "social_net_update_url" in the player's settings the
// update button (412, 510, 200 x 64) shows, and a click hands the address to
// the system's opener: here a stand-in for xdg-open first on PATH that writes
// what it was given. When the opener ran and failed (no browser on the
// desktop), the address shows in a box (message_box.xml at 212, 199, its
// middle button at 200, 276) for the player to open by hand.
TEST(GameWindow, TheUpdateButtonHandsItsAddressToTheOpenerAndABoxShowsItWhenTheOpenerFails) {
    REQUIRE_GAME();
    const std::string address = "https://example.com/pellix/update?from=menu";
    for (const int ending : {0, 3}) {
        SCOPED_TRACE(ending);
        PrivateDisplay display;
        ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
        RecordingOpener opener(ending);
        ASSERT_TRUE(opener.ready());
        GameProcess game(kGame, display.name(), "", "", false, "social_net_update_url " + address + "\n");
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
        EXPECT_TRUE(showsButtonAt(display, "game_window_menu_with_update.png", 412, 510)) << "no update button";

        click(display, std::to_string(171 + 412 + 100) + " " + std::to_string(510 + 32));
        EXPECT_EQ(opener.firstAddress(), address) << game.log();
        if (ending != 0) {
            ASSERT_TRUE(game.waitForLine("link not opened; its address is shown in a box", 30000)) << game.log();
            const std::vector<int> button = pictureTexel(kButtonPicture, 100, 10);
            const std::string box =
                screenshotShowing(display, "game_window_link_not_opened.png", 212 + 200 + 100, 199 + 276 + 10, button);
            expectNear(pictureTexel(box, 171 + 212 + 200 + 100, 199 + 276 + 10), button, "the box's button");
        }
        closeWithAltF4(display, game);
        if (ending == 0) EXPECT_EQ(game.log().find("link not opened"), std::string::npos) << game.log();
    }
}

// The game server (our stub on 127.0.0.1, signing with the sandbox's salt)
// has granted 200 mana. Once the window is back in focus the game asks for
// the reward and shows it in the reward box (message_box_shop_bonus.xml at
// 212, 144): the mana's icon on the first position (bonus_content at 60, 132;
// pos_1 at 24, centred on its one slot) and "middle", the dismiss button, at
// 200, 388. The button closes the box, and the player has the 200 mana once.
TEST(GameWindow, TheServersManaRewardShowsInTheRewardBoxAndIsGivenOnce) {
    REQUIRE_GAME();
    httptest::EchoServer server("", "", {"--salt", "window_test_salt"});
    ASSERT_TRUE(server.ok());
    const auto put = HttpTransport::exchange(OFX_HTTP_PUT, server.url("/control/reply?cmd=reward&status=200"), {},
                                             "200", std::chrono::seconds(5), std::chrono::seconds(5));
    ASSERT_EQ(put.status, 200);
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true,
                     "config_secret_key window_test_salt\ninitgame_params_mana 50\ngame_server_stats_url " +
                         server.url("/st/stats.php") + "\n");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();

    const std::string window = gameWindow(display);
    ASSERT_FALSE(window.empty());
    on(display, "xdotool windowunmap --sync " + window);
    ASSERT_TRUE(game.waitForLine("focus: lost", 10000)) << game.log();
    on(display, "xdotool windowmap --sync " + window);
    ASSERT_TRUE(game.waitForLine("reward box: pos_1 mana 200", 20000)) << game.log();

    const int boxX = 212, boxY = 144;
    bool shown = false;
    for (int attempt = 0; attempt < 40 * waiting::kScale && !shown; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        shown = showsButtonAt(display, "game_window_reward_box.png", boxX + 200, boxY + 388);
    }
    ASSERT_TRUE(shown) << "no reward box with its dismiss button\n" << game.log();
    // The icon's middle is the middle of the 64 x 64 mana picture, drawn at
    // its own size. The box can still be fading in when its button shows
    // (on a loaded machine), so the icon is waited for as well.
    const std::string manaPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/shop/mana.png";
    const std::string shot = screenshotShowing(display, "game_window_reward_box.png", boxX + 60 + 24 + 32,
                                               boxY + 132 + 114, pictureTexel(manaPicture, 32, 32));
    expectNear(pictureTexel(shot, 171 + boxX + 60 + 24 + 32, boxY + 132 + 114), pictureTexel(manaPicture, 32, 32),
               "the mana icon");

    click(display, std::to_string(171 + boxX + 200 + 100) + " " + std::to_string(boxY + 388 + 32));
    bool closed = false;
    for (int attempt = 0; attempt < 40 * waiting::kScale && !closed; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        closed = !showsButtonAt(display, "game_window_reward_box_closed.png", boxX + 200, boxY + 388);
    }
    EXPECT_TRUE(closed) << "the dismiss button closes the box";
    closeWithAltF4(display, game);

    std::ifstream in(game.home() + "/data/PellixKavrin/config.txt");
    std::stringstream encoded;
    encoded << in.rdbuf();
    const std::string settings = "\n" + base64Decode(encoded.str());
    EXPECT_NE(settings.find("\ninitgame_params_mana 250\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\nsocial_net_reward_mana_total 200\n"), std::string::npos) << settings;
    EXPECT_EQ(count(game.log(), "reward box: pos_1 mana"), 1u) << game.log();
}

namespace {

// The play menu's shop button (play_menu.xml: 24, 600, 200 x 64); the shop's
// bank button (shop.xml: 800, 680) and "back" (24, 680), the same place on
// both shop screens. The mana tag's lightning (32 x 48, drawn 36 high and so
// 24 wide, shop/panel.xml) stands at the left of the tag, which the debug
// log places; its middle is the picture's middle.
void clickPlayMenuShop(const PrivateDisplay& display) { click(display, "295 632"); }
void clickShopBank(const PrivateDisplay& display) { click(display, "1071 712"); }
void clickShopBack(const PrivateDisplay& display) { click(display, "295 712"); }
const std::string kLightningPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/shop/lightning.png";

// The design point of the lightning's middle on the screen, from the log
// line that places the tag; false until the line is there.
bool lightningMiddle(GameProcess& game, const std::string& screen, int& x, int& y) {
    const std::string marker = "shop \"" + screen + "\": mana tag at ";
    const std::string log = game.log();
    const size_t at = log.rfind(marker);
    if (at == std::string::npos) return false;
    float tagX = 0.0f, tagY = 0.0f;
    if (std::sscanf(log.c_str() + at + marker.size(), "%f,%f", &tagX, &tagY) != 2) return false;
    // The tag is 36 high with a 36-unit line: the icon stands centred on
    // 0.8 of the text's height, 3.6 units down.
    x = static_cast<int>(tagX) + 12;
    y = static_cast<int>(tagY + 3.6f) + 18;
    return true;
}

// Whether the screen shows the lightning's middle there, retried while a
// loaded machine has not yet shown the frame.
bool showsLightning(const PrivateDisplay& display, GameProcess& game, const std::string& screen,
                    const std::string& shotName) {
    const std::vector<int> reference = pictureTexel(kLightningPicture, 16, 24);
    for (int attempt = 0; attempt < 120 * waiting::kScale; ++attempt) {
        int x = 0, y = 0;
        if (lightningMiddle(game, screen, x, y)) {
            const std::string shot = screenshot(display, shotName, x, y);
            const std::vector<int> seen = pictureTexel(shot, 171 + x, y);
            bool near = seen.size() == 4;
            for (int c = 0; near && c < 3; ++c) near = std::abs(seen[c] - reference[c]) <= 12;
            if (near) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

}  // namespace

// As a player: the main menu's play button, the play menu's shop button
// opens "Shop" with the player's mana beside the lightning; its bank button
// opens "ShopMoney", which shows the same tag; "back" returns to the shop
// and again to the play menu.
TEST(GameWindow, ThePlayMenusShopShowsTheManaAndItsBankOpensTheMoneyShop) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();

    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    clickPlayMenuShop(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Shop\" finished", 30000)) << game.log();
    EXPECT_TRUE(showsLightning(display, game, "Shop", "game_window_shop.png")) << game.log();

    clickShopBank(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"ShopMoney\" finished", 30000)) << game.log();
    EXPECT_TRUE(showsLightning(display, game, "ShopMoney", "game_window_shop_money.png")) << game.log();

    clickShopBack(display);
    ASSERT_TRUE(waitForCount(game, "screen change to \"Shop\" finished", 2, 30000)) << game.log();
    clickShopBack(display);
    ASSERT_TRUE(waitForCount(game, "screen change to \"PlayMenu\" finished", 2, 30000)) << game.log();
    closeWithAltF4(display, game);
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

namespace {

// Waits until an arrow with the text has been placed after `from`.
bool waitForArrow(GameProcess& game, size_t from, const std::string& text, Arrow& found) {
    const auto end = waiting::deadline(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < end) {
        for (const Arrow& arrow : arrowsSince(game.log(), from))
            if (arrow.text == text) found = arrow;
        if (!found.text.empty()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool inside(const Arrow& arrow, const std::vector<int>& frame) {
    return arrow.x >= frame[0] && arrow.x <= frame[0] + frame[2] && arrow.y >= frame[1] && arrow.y <= frame[1] + frame[3];
}

std::string describe(const std::vector<int>& frame) {
    return std::to_string(frame[0]) + "," + std::to_string(frame[1]) + " " + std::to_string(frame[2]) + "x" +
           std::to_string(frame[3]);
}

// The player's settings as the store's device keeps them (Base64).
std::string playerSettings(const std::string& home) {
    std::ifstream file(home + "/data/PellixKavrin/config.txt");
    std::stringstream text;
    text << file.rdbuf();
    return base64Decode(text.str());
}

}  // namespace

// A new player's first episode on the landscape screen: the tutorial points
// at the first group on the left grid (and at the goal counter), then at the
// same group on the right grid, then at the first element and, once it is
// picked, at the second; the drag makes the reaction, and back from its
// result the arrow points at the group of the new element; tapping it ends
// the tutorial, which is stored and does not come back after a restart.
TEST(GameWindow, TheFirstGameTutorialLeadsANewPlayerThroughTheFirstReaction) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    size_t mark = 0;
    openFirstEpisode(display, game, mark, 60000);
    if (HasFatalFailure()) return;

    // The first reaction of the episode, as the tutorial's condition names it.
    const std::string basics = "Basics", house = "house";
    Arranged leftGrid, rightGrid;
    ASSERT_TRUE(waitForPanes(game, mark,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.groups.count(basics) && r.groups.count(basics);
                             },
                             leftGrid, rightGrid))
        << game.log();
    Arrow arrow;
    ASSERT_TRUE(waitForArrow(game, mark, "TUTORIAL_TAP_GROUP_TO_EXPAND_L", arrow)) << game.log().substr(mark);
    EXPECT_TRUE(inside(arrow, leftGrid.groups[basics])) << arrow.x << "," << arrow.y << " not on the left grid's "
                                                        << basics << " at " << describe(leftGrid.groups[basics]);
    Arrow goal;
    EXPECT_TRUE(waitForArrow(game, mark, "TUTORIAL_GOAL", goal)) << game.log().substr(mark);
    screenshot(display, "tutorial_left_group.png", 100, 200);

    mark = game.log().size();
    click(display, centre(leftGrid.groups[basics]));
    arrow = Arrow();
    ASSERT_TRUE(waitForArrow(game, mark, "TUTORIAL_TAP_GROUP_TO_EXPAND_R", arrow)) << game.log().substr(mark);
    EXPECT_TRUE(inside(arrow, rightGrid.groups[basics])) << arrow.x << "," << arrow.y << " not on the right grid's "
                                                         << basics << " at " << describe(rightGrid.groups[basics]);
    screenshot(display, "tutorial_right_group.png", 100, 200);

    mark = game.log().size();
    click(display, centre(rightGrid.groups[basics]));
    Arranged left, right;
    ASSERT_TRUE(waitForPanes(game, mark,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.elements.count(house) && r.elements.count(house);
                             },
                             left, right))
        << game.log().substr(mark);
    arrow = Arrow();
    ASSERT_TRUE(waitForArrow(game, mark, "TUTORIAL_TAP_ELEMENT", arrow)) << game.log().substr(mark);
    // The last arrow placed so far points at the first element, on the left.
    std::vector<int> leftHouse = left.elements[house];
    const auto onLeft = waiting::deadline(std::chrono::seconds(30));
    while (!inside(arrow, leftHouse) && std::chrono::steady_clock::now() < onLeft) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        waitForArrow(game, mark, "TUTORIAL_TAP_ELEMENT", arrow);
        leftHouse = paneArrangedSince(game.log(), mark, "left").elements[house];
    }
    EXPECT_TRUE(inside(arrow, leftHouse)) << arrow.x << "," << arrow.y << " not on the left " << house << " at "
                                          << describe(leftHouse);
    screenshot(display, "tutorial_first_element.png", 100, 200);

    // Picked: the arrow moves on to the second element, on the right.
    mark = game.log().size();
    click(display, centre(leftHouse));
    const std::vector<int> rightHouse = right.elements[house];
    bool onRight = false;
    const auto moved = waiting::deadline(std::chrono::seconds(60));
    while (!onRight && std::chrono::steady_clock::now() < moved) {
        for (const Arrow& placed : arrowsSince(game.log(), mark))
            if (placed.text == "TUTORIAL_TAP_ELEMENT" && inside(placed, rightHouse)) onRight = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(onRight) << "no element arrow on the right " << house << " at " << describe(rightHouse) << "\n"
                         << game.log().substr(mark);
    screenshot(display, "tutorial_second_element.png", 100, 200);

    dragCentreToCentre(display, leftHouse, rightHouse);
    ASSERT_TRUE(game.waitForLine("screen change to \"Reaction\" finished", 60000)) << game.log();
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 60000)) << game.log();
    mark = backFromResult(display, game);
    ASSERT_TRUE(waitForPanes(game, mark,
                             [&](const Arranged& l, const Arranged&) { return l.groups.count(basics) != 0; },
                             leftGrid, rightGrid))
        << game.log().substr(mark);
    arrow = Arrow();
    ASSERT_TRUE(waitForArrow(game, mark, "TUTORIAL_NOTE_NEW_ELEMENT", arrow)) << game.log().substr(mark);
    EXPECT_TRUE(inside(arrow, leftGrid.groups[basics])) << arrow.x << "," << arrow.y << " not on " << basics;
    screenshot(display, "tutorial_new_element.png", 100, 200);

    click(display, centre(leftGrid.groups[basics]));
    ASSERT_TRUE(game.waitForLine("tutorial y_tutorial complete", 60000)) << game.log().substr(mark);
    const auto stored = waiting::deadline(std::chrono::seconds(60));
    while (playerSettings(game.home()).find("tutorial_complete 1") == std::string::npos &&
           std::chrono::steady_clock::now() < stored)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(playerSettings(game.home()).find("tutorial_complete 1"), std::string::npos);
    closeWithAltF4(display, game);

    GameProcess restarted(kGame, display.name(), "", game.home(), true);
    ASSERT_TRUE(restarted.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << restarted.log();
    clickPlay(display, restarted);
    ASSERT_TRUE(restarted.waitForLine("screen change to \"Groups\" finished", 60000)) << restarted.log();
    ASSERT_TRUE(waitForPanes(restarted, 0,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.groups.count(basics) && r.groups.count(basics);
                             },
                             left, right))
        << restarted.log();
    screenshot(display, "tutorial_after_restart.png", 100, 200);
    EXPECT_TRUE(arrowsSince(restarted.log(), 0).empty()) << restarted.log();
    closeWithAltF4(display, restarted);
}

namespace {

// Opens the first episode's basic group on both panes and drops the first
// element onto the second; returns when the group screen is back from the
// reaction's result. A side still open from an earlier reaction (the first
// game's tutorial takes only the left side back to its grid) is used as it
// is; `from` is the log offset from which the panes' frames count.
void reactInBasics(const PrivateDisplay& display, GameProcess& game, const std::string& first,
                   const std::string& second, size_t& from) {
    const std::string basics = "Basics";
    size_t mark = game.log().size();
    Arranged leftGrid, rightGrid, left, right;
    ASSERT_TRUE(waitForPanes(game, from,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.groups.count(basics) && (r.groups.count(basics) || r.elements.count(second));
                             },
                             leftGrid, rightGrid))
        << game.log().substr(from);
    const std::string log = game.log();
    const size_t rightElement = log.rfind("Landscape arrangement: right element ");
    const size_t rightGroup = log.rfind("Landscape arrangement: right group ");
    const bool rightOpen =
        rightElement != std::string::npos && (rightGroup == std::string::npos || rightElement > rightGroup);
    click(display, centre(leftGrid.groups[basics]));
    ASSERT_TRUE(waitForPanes(game, mark, [&](const Arranged& l, const Arranged&) { return l.elements.count(first) != 0; },
                             left, right))
        << game.log().substr(mark);
    if (!rightOpen) click(display, centre(rightGrid.groups[basics]));
    ASSERT_TRUE(waitForPanes(game, mark,
                             [&](const Arranged& l, const Arranged& r) {
                                 return l.elements.count(first) && r.elements.count(second);
                             },
                             left, right))
        << game.log().substr(mark);
    dragCentreToCentre(display, left.elements[first], right.elements[second]);
    ASSERT_TRUE(game.waitForLine("screen change to \"ReactionResult\" finished", 60000)) << game.log();
    from = backFromResult(display, game);
    ASSERT_NE(game.log().find("screen change to \"Groups\" finished", from), std::string::npos) << game.log();
}

}  // namespace

// The edition's own tutorial runs on the play screen, which the layouts
// also register as "GroupsKavrin": once the player has made a criminal, the
// arrow with the first police text stands at the status bar's police points.
TEST(GameWindow, AfterTheFirstCriminalTheArrowPointsAtThePolicePoints) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    size_t mark = 0;
    openFirstEpisode(display, game, mark, 60000);
    if (HasFatalFailure()) return;
    size_t panes = 0;
    reactInBasics(display, game, "fire", "water", panes);  // darkness
    if (HasFatalFailure()) return;
    mark = game.log().size();
    reactInBasics(display, game, "person", "darkness", panes);  // a criminal
    if (HasFatalFailure()) return;
    Arrow arrow;
    ASSERT_TRUE(waitForArrow(game, mark, "TUT_POLICE_KAVRIN_POINTS_1", arrow)) << game.log();
    // The counter stands at (440, 8) of the status bar, 56 x 48: the arrow
    // points up at it from just below its middle.
    const int left = 171 + 440, top = 8;
    EXPECT_GE(arrow.x, left);
    EXPECT_LE(arrow.x, left + 56);
    EXPECT_GE(arrow.y, top + 24);
    EXPECT_LE(arrow.y, top + 48);
    screenshot(display, "tutorial_police_points.png", 100, 200);
    // Showing a tutorial arrow is no error.
    EXPECT_EQ(count(game.log(), "OF_ERROR"), 0u) << game.log();
    closeWithAltF4(display, game);
}
