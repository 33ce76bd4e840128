// The full-screen promotion in the built game: our loopback promotion server
// answers with one promotion whose pictures it serves, the settings show the
// box at every return from a reaction after the first in a game, and a
// stand-in for xdg-open first on PATH writes what it is given. Two reactions
// played in the landscape game bring the box up with the promotion's
// background and logo; its middle button opens the promotion's link, and the
// statistics server logs the box shown and clicked.

#include "GameWindowSession.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "PromoServerScript.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace {

const std::string kPromoFiles = std::string(PK_TESTS_DIR) + "/promo/fixtures/files";

// Every "event" the statistics server has logged.
std::vector<std::string> loggedEvents(const httptest::EchoServer& server) {
    using namespace std::chrono_literals;
    const httptest::Json log =
        httptest::Json::parse(HttpTransport::exchange(OFX_HTTP_GET, server.url("/control/log"), {}, "", 5s, 5s).body);
    std::vector<std::string> events;
    for (const auto& request : log.items)
        for (const auto& pair : request["params"].items)
            if (pair[0].text == "event") events.push_back(pair[1].text);
    return events;
}

bool waitForEvent(const httptest::EchoServer& server, const std::string& event) {
    return waiting::waitUntil(
        [&] {
            const std::vector<std::string> events = loggedEvents(server);
            return std::find(events.begin(), events.end(), event) != events.end();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(100));
}

// Both panes' "Basics" opened, a reaction between them that adds a group
// played, and its result left by its "Continue" button. The first result is
// followed back to the groups (through the planet when the find has a
// picture there); leaving the second brings the box up at once, above
// whatever screen comes next.
void playOneReaction(const PrivateDisplay& display, GameProcess& game, bool backToTheGroups) {
    Arranged left, right;
    openBasicsOnBothLandscapePanes(display, game, left, right);
    if (::testing::Test::HasFatalFailure()) return;
    std::string first, second;
    ASSERT_TRUE(shownPair(left, right, first, second)) << "no reaction between the panes adds a group";
    const size_t results = count(game.log(), "screen change to \"ReactionResult\" finished");
    dragCentreToCentre(display, left.elements[first], right.elements[second]);
    ASSERT_TRUE(waitForCount(game, "screen change to \"ReactionResult\" finished", results + 1, 30000)) << game.log();
    const size_t groupsShown = count(game.log(), "screen change to \"Groups\" finished");
    const size_t planets = count(game.log(), "screen change to \"Planet\" finished");
    ASSERT_TRUE(continueFromResult(display, game, "")) << game.log();
    if (!backToTheGroups) return;
    if (waitForCount(game, "screen change to \"Planet\" finished", planets + 1, 20000)) {
        for (int tap = 0; tap < 6 && !waitForCount(game, "screen change to \"Groups\" finished", groupsShown + 1, 4000);
             ++tap)
            click(display, "683 300");
    }
    ASSERT_TRUE(waitForCount(game, "screen change to \"Groups\" finished", groupsShown + 1, 30000)) << game.log();
}

TEST(GameWindowPromo, TwoReactionsBringTheFullscreenPromotionWhoseButtonOpensItsLink) {
    REQUIRE_GAME();
    Config defaults;
    defaults.setDefaults();
    httptest::EchoServer stats("", "", {"--salt", defaults.getString(ConfigKey::config_secret_key)});
    ASSERT_TRUE(stats.ok());
    httptest::EchoServer promos("", "", {"--files", kPromoFiles},
                                std::string(PK_TESTS_DIR) + "/promo/fixtures/promo_server.py");
    ASSERT_TRUE(promos.ok());
    promoserver::scriptAnswer(promos, "fullscreen_answer.json");

    char folder[] = "/tmp/pk-promo-opener-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string bin = folder, opened = bin + "/opened.txt";
    std::ofstream(bin + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened << "'\n";
    ASSERT_EQ(chmod((bin + "/xdg-open").c_str(), 0755), 0);
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";

    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    GameProcess game(kGame, display.name(), "", "", true,
                     "game_server_promo_url " + promos.url("/") + "\n" + "game_server_stats_url " +
                         stats.url("/st/stats.php") + "\n" + "count_element_to_show_promo_after_reaction 1\n");
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    // The box shows only a promotion whose pictures are both on disk when it
    // opens: asked for is not enough, a loaded machine may store them after
    // the reactions are played.
    const std::string notStored = promoserver::waitForStoredContent(game, promos, {"/bg.png", "/logo.png"}, 60000);
    ASSERT_EQ(notStored, "") << "the promotion's pictures were not stored\n" << game.log();

    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    clickMainGamePlay(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 30000)) << game.log();

    playOneReaction(display, game, true);
    if (HasFatalFailure()) return;
    playOneReaction(display, game, false);
    if (HasFatalFailure()) return;

    // The box: the background stretched over the design (its flat teal at
    // 50,100) and the logo's orange disc in the middle of its frame. The
    // screen before it can still be fading out over the box when its
    // background shows (on a loaded machine), so the logo is waited for too.
    screenshotShowing(display, "promo_fullscreen_box.png", 50, 100, {31, 138, 138, 255});
    const std::string box = screenshotShowing(display, "promo_fullscreen_box.png", 512, 220, {240, 138, 36, 255});
    expectNear(pictureTexel(box, 171 + 50, 100), {31, 138, 138, -1}, "the promotion's background");
    expectNear(pictureTexel(box, 171 + 512, 220), {240, 138, 36, -1}, "the promotion's logo");
    ASSERT_TRUE(waitForEvent(stats, "promo_2_0_fullscreen_promo_shown")) << game.log();

    click(display, std::to_string(171 + 512) + " 676");
    std::string given;
    waiting::waitUntil(
        [&] {
            std::ifstream in(opened);
            std::getline(in, given);
            return !given.empty();
        },
        std::chrono::seconds(20), std::chrono::milliseconds(100));
    EXPECT_EQ(given, "https://example.com/promo/game?from=fullscreen") << game.log();
    EXPECT_TRUE(waitForEvent(stats, "promo_2_0_fullscreen_promo_click")) << game.log();
    std::system(("rm -rf '" + bin + "'").c_str());
}

}  // namespace
