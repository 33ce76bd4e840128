// The social boxes and the planet's first hint in the built game, with a
// stand-in for xdg-open first on PATH that writes down every address it is
// given. After a reaction on the landscape screen, the result screen's share
// opens the share box with the Facebook toggle on and the networks this
// store lacks hidden; its "yes" shares, which on the desktop ends in the
// failed login without any window or browser. The planet, opened from the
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

TEST(GameWindowSocial, TheResultsShareShowsFacebookOnAndYesEndsWithoutALoginWindow) {
    REQUIRE_GAME();
    RecordingOpener opener;
    ASSERT_TRUE(opener.ready());
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    playAReactionToItsResult(display, game);
    if (HasFatalFailure()) return;

    std::string box = openShareBox(display, "social_share_box.png");
    ASSERT_TRUE(showsTick(box, kFacebookMarkX, kFacebookMarkY)) << "no share box with Facebook on\n" << game.log();
    // The box has faded in fully: its "yes" and "no" buttons are the
    // shared button picture.
    box = screenshotShowing(display, "social_share_box.png", 212 + 80 + 20, 160 + 356 + 10,
                            pictureTexel(kButtonPicture, 20, 10));
    expectNear(pictureTexel(box, 171 + 212 + 80 + 20, 160 + 356 + 10), pictureTexel(kButtonPicture, 20, 10),
               "the box's yes button");
    EXPECT_TRUE(showsTick(box, kFacebookMarkX, kFacebookMarkY));
    EXPECT_FALSE(showsTick(box, kTwitterMarkX, kFacebookMarkY)) << "this store has no Twitter";
    EXPECT_EQ(count(game.log(), kFailedLogin), 0u);

    click(display, kShareYes);
    ASSERT_TRUE(game.waitForLine(kFailedLogin, 30000)) << game.log();
    const std::string after = waitForFacebookTick(display, "social_share_answered.png", false, 30);
    EXPECT_FALSE(showsTick(after, kFacebookMarkX, kFacebookMarkY)) << "the share box stayed";
    EXPECT_FALSE(game.finished(0)) << game.log();
    // No window beside the game's, and nothing handed to a browser.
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
