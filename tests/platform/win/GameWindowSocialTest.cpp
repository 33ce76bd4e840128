// The social boxes and the planet's first hint in the built game, with a
// stand-in for xdg-open first on PATH that writes down every address it is
// given. With the shipped settings no network can be shared to, so after a
// reaction the result screen shows no share button and nothing reaches a
// window or a browser (the login window's own test gives the settings a
// network's sign-in). The planet, opened from the
// group screen's toolbar, points the hint at its back button once its first
// tutorial has waited. Screenshots are kept in the build folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "GameWindowSession.h"
#include "ShareBox.h"

namespace {

const char kSocialPlanetShown[] = "screen change to \"Planet\" finished";
const char kFailedLogin[] = "the facebook login needs a web browser inside the game";

// Milliseconds since 1970 of the console line's stamp ("YYYY-MM-DD
// HH:MM:SS.mmm: ...") of the first line at or after `from` that holds the
// text; -1 when there is none.
long long stampOfLine(const std::string& log, size_t from, const std::string& text) {
    const size_t at = log.find(text, from);
    if (at == std::string::npos) return -1;
    const size_t start = log.rfind('\n', at);
    std::tm t{};
    int ms = 0;
    if (std::sscanf(log.c_str() + (start == std::string::npos ? 0 : start + 1), "%d-%d-%d %d:%d:%d.%d", &t.tm_year,
                    &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min, &t.tm_sec, &ms) != 7)
        return -1;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<long long>(timegm(&t)) * 1000 + ms;
}

// The first arrow with the id placed after `from`, once there is one.
bool waitForArrowWithId(GameProcess& game, size_t from, const std::string& id, Arrow& found) {
    return waiting::waitUntil(
        [&] {
            for (const Arrow& arrow : arrowsSince(game.log(), from))
                if (arrow.id == id) {
                    found = arrow;
                    return true;
                }
            return false;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(50));
}

}  // namespace

TEST(GameWindowSocial, WithoutANetworkToShareToTheResultScreenShowsNoShare) {
    REQUIRE_GAME();
    RecordingOpener opener;
    ASSERT_TRUE(opener.ready());
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    playAReactionToItsResult(display, game);
    if (HasFatalFailure()) return;

    // reaction_result_landscape.xml: "continue" at 652, 660 and the share
    // button at 112, 660 (260 x 64 each). Once the screen has come in, the
    // one shows the shared button picture and the other does not.
    const std::vector<int> button = pictureTexel(kButtonPicture, 20, 10);
    const std::string shot = screenshotShowing(display, "social_no_share.png", 652 + 20, 660 + 10, button);
    expectNear(pictureTexel(shot, 171 + 652 + 20, 660 + 10), button, "the continue button");
    EXPECT_FALSE(nearTexel(pictureTexel(shot, 171 + 112 + 20, 660 + 10), button, 8)) << "a share button in " << shot;

    // A click where the share button would stand opens nothing: the game
    // takes its clicks in turn, so the "continue" pressed after it leaves the
    // screen only once that click has been dealt with, and a box would have
    // kept the screen from taking it.
    const size_t mark = game.log().size();
    click(display, kResultShare);
    ASSERT_TRUE(continueFromResult(display, game, "")) << game.log().substr(mark);
    EXPECT_EQ(dialogLinesSince(game.log(), mark, kDialogOpens, "message_box_share_reaction"), 0u)
        << game.log().substr(mark);
    EXPECT_EQ(count(game.log(), kFailedLogin), 0u);
    EXPECT_EQ(on(display, "xdotool search --onlyvisible --name '.' | wc -l"), "1");
    EXPECT_EQ(opener.addressesSoFar(), "") << "an address was handed to a browser";
}

TEST(GameWindowSocial, ThePlanetFromTheToolbarPointsItsHintAtTheBackButton) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    openLandscapeGroups(display, game);
    if (HasFatalFailure()) return;

    const size_t mark = game.log().size();
    // groups_landscape.xml: the toolbar at y 708, its "planet" button at
    // 296, 4 (60 x 52).
    click(display, std::to_string(171 + 296 + 30) + " " + std::to_string(708 + 26));
    ASSERT_TRUE(game.waitForLine(kSocialPlanetShown, 30000)) << game.log();
    Arrow hint;
    ASSERT_TRUE(waitForArrowWithId(game, mark, "back_popup", hint)) << game.log().substr(mark);
    EXPECT_EQ(hint.text, "PLANET_HINT1");

    // The first tutorial hands over when its wait is over. The wait counts
    // frame time, which the planet's first frames stretch on a loaded
    // machine, so only the order is read here (the wait itself is the
    // tutorial's own test, on a frame clock).
    const long long started = stampOfLine(game.log(), mark, "tutorial tut_planet_1 started on Planet");
    const long long listening = stampOfLine(game.log(), mark, "tutorial tut_planet_2 started on Planet");
    const long long pointed = stampOfLine(game.log(), mark, "Tutorial arrow: back_popup");
    ASSERT_GT(started, 0) << game.log().substr(mark);
    ASSERT_GT(listening, 0) << game.log().substr(mark);
    EXPECT_GE(pointed, std::max(started, listening));

    // planet.xml: the toolbar at y 708, "back" at 16, 4 (120 x 52). The
    // arrow's tip rests on the button's frame.
    const int backX = 171 + 16, backY = 708 + 4;
    EXPECT_GE(hint.x, backX - 4);
    EXPECT_LE(hint.x, backX + 120 + 4);
    EXPECT_GE(hint.y, backY - 4);
    EXPECT_LE(hint.y, backY + 52 + 4);

    // The arrow's picture (64 x 64, its tip at a corner; it bobs by 6) in
    // its own yellow beside the tip.
    const std::vector<int> yellow = pictureTexel(
        std::string(PK_DATA_DIR) + "/resolution/1024x768/tutorial/arrow_down_left.png", 30, 40);
    std::string shot;
    const auto end = waiting::deadline(std::chrono::seconds(30));
    bool seen = false;
    do {
        shot = screenshot(display, "social_planet_hint.png", 300, 300);
        seen = regionShows(shot, hint.x - 72, hint.y - 80, 144, 160, yellow, 12);
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (!seen && std::chrono::steady_clock::now() < end);
    EXPECT_TRUE(seen) << "no arrow near " << hint.x << "," << hint.y << " in " << shot;
}
