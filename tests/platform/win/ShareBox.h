#pragma once
// The result screen's share in the built game (landscape): reaching it,
// where its button and the share box's are, the tick that shows the Facebook
// toggle on, and opening the box as a player does.

#include "GameWindowSession.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

const char kResultShown[] = "screen change to \"ReactionResult\" finished";

// message_box_share_reaction.xml, a 600 x 448 box at 212, 160: the network
// toggles at 60, 236 in it (240 x 56 each, their "ON" and "OFF" marks 56 x
// 56 at the toggle's left), "yes" at 80, 356 (200 x 64). In window pixels.
const int kFacebookMarkX = 171 + 212 + 60, kFacebookMarkY = 160 + 236;
[[maybe_unused]] const int kTwitterMarkX = kFacebookMarkX + 240;
const char kShareYes[] = "563 548";
// reaction_result_landscape.xml: the share button fills "share_container"
// (112, 660, 260 x 64).
const char kResultShare[] = "413 692";
// The green of the tick that only "ON" (interface/check_on.png) shows.
const std::vector<int> kTickGreen = {47, 138, 60, 255};

inline bool showsTick(const std::string& shot, int x, int y) { return regionShows(shot, x, y, 56, 56, kTickGreen, 12); }

// Captures until the frame shows (or, with `shown` false, no longer shows)
// the tick in the Facebook toggle; the last capture.
inline std::string waitForFacebookTick(const PrivateDisplay& display, const std::string& name, bool shown, int seconds) {
    std::string shot;
    const auto end = waiting::deadline(std::chrono::seconds(seconds));
    do {
        shot = screenshot(display, name, 300, 300);
        if (showsTick(shot, kFacebookMarkX, kFacebookMarkY) == shown) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < end);
    return shot;
}

// From the main menu to the landscape result screen of a reaction between
// the panes' "Basics" that adds a group; ends with a failure when it does
// not get there.
inline void playAReactionToItsResult(const PrivateDisplay& display, GameProcess& game) {
    openLandscapeGroups(display, game);
    if (::testing::Test::HasFatalFailure()) return;
    Arranged left, right;
    openBasicsOnBothLandscapePanes(display, game, left, right);
    if (::testing::Test::HasFatalFailure()) return;
    std::string first, second;
    ASSERT_TRUE(shownPair(left, right, first, second)) << "no reaction between the panes adds a group";
    dragCentreToCentre(display, left.elements[first], right.elements[second]);
    ASSERT_TRUE(game.waitForLine(kResultShown, 30000)) << game.log();
}

// The share button clicked until the share box shows the Facebook toggle
// on (the screen takes clicks once it has come in); the last capture.
inline std::string openShareBox(const PrivateDisplay& display, const std::string& name) {
    std::string box;
    for (int attempt = 0; attempt < 6; ++attempt) {
        click(display, kResultShare);
        box = waitForFacebookTick(display, name, true, 10);
        if (showsTick(box, kFacebookMarkX, kFacebookMarkY)) break;
    }
    return box;
}

}  // namespace
