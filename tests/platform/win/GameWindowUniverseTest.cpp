// The series' showcase in the built game, driven with xdotool: the main
// menu's shipped featured banner slides in and a click on it shows its
// game's page without opening a link (the loopback game server's start
// reply sends the shipped list); back on the menu, the showcase
// button opens the hub, whose first tile's store button hands its address
// to the system's opener (a stand-in for xdg-open first on PATH that writes
// what it was given). A loopback game server logs the statistics of the
// three clicks. Screenshots are kept in the build folder.

#include "GameWindowSession.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "kit/DeleteWindow.h"

namespace {

const std::string kShowcasePictures = std::string(PK_DATA_DIR) + "/resolution/1024x768/";

// main_menu.xml: the featured banner at 24, 420 (its band at 0, 400, the
// banner at 24, 20 in it; featured/castr_banner.png,
// 320 x 128; its row 100 is plain right of the motif), the showcase button
// at 40, 330 (160 x 64).
const int kBannerX = 24 + 180, kBannerY = 420 + 100;
const char kShowcaseButton[] = "291 362";
// universe_game.xml: the game's logo at 312, 16 (400 x 96), the back button
// at 24, 680 (200 x 64).
const int kLogoX = 312 + 30, kLogoY = 16 + 48;
const char kBackButton[] = "295 712";
// universe.xml: the first tile at 30, 120; its banner at 6, 0 (288 x 144)
// and its store button "but2" at 6, 152 (120 x 44).
const int kTileBannerX = 30 + 6 + 200, kTileBannerY = 120 + 110;
const char kFirstStoreButton[] = "267 294";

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

bool serverLogged(const httptest::EchoServer& server, const std::string& event) {
    const auto end = waiting::deadline(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < end) {
        const std::vector<std::string> events = loggedEvents(server);
        if (std::find(events.begin(), events.end(), event) != events.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

}  // namespace

TEST(GameWindowUniverse, TheBannerShowsItsGameAndTheHubsStoreButtonReachesTheOpener) {
    REQUIRE_GAME();
    Config defaults;
    defaults.setDefaults();
    httptest::EchoServer server("", "", {"--salt", defaults.getString(ConfigKey::config_secret_key)});
    ASSERT_TRUE(server.ok());
    // The game server's start reply replaces the banner list (an empty one
    // would empty it): here it sends the shipped list.
    std::ifstream shipped(std::string(PK_DATA_DIR) + "/featured/feature.xml");
    const std::string list((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    ASSERT_NE(list.find("<banner "), std::string::npos);
    const auto put = HttpTransport::exchange(OFX_HTTP_PUT, server.url("/control/reply?cmd=start_game&status=200"),
                                             {}, list, std::chrono::seconds(5), std::chrono::seconds(5));
    ASSERT_EQ(put.status, 200);
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";

    RecordingOpener opener;
    ASSERT_TRUE(opener.ready());
    GameProcess game(kGame, display.name(), "", "", false,
                     "game_server_stats_url " + server.url("/st/stats.php") + "\n");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();

    // The banner pauses, then slides in from the left edge and stays.
    const std::vector<int> banner = pictureTexel(kShowcasePictures + "featured/castr_banner.png", 180, 100);
    const std::string menu = screenshotShowing(display, "game_window_universe_banner.png", kBannerX, kBannerY, banner);
    expectNear(pictureTexel(menu, 171 + kBannerX, kBannerY), banner, "the featured banner");

    // Its id names the third game, so its page shows and no link opens.
    click(display, std::to_string(171 + kBannerX) + " " + std::to_string(kBannerY));
    ASSERT_TRUE(game.waitForLine("screen change to \"UniverseGameLayout\" finished", 30000)) << game.log();
    const std::vector<int> logo = pictureTexel(kShowcasePictures + "universe/logo_3.png", 30, 48);
    const std::string page = screenshotShowing(display, "game_window_universe_page.png", kLogoX, kLogoY, logo);
    expectNear(pictureTexel(page, 171 + kLogoX, kLogoY), logo, "the third game's logo");
    EXPECT_TRUE(serverLogged(server, "STAT_BANNER_CLICK")) << game.log();
    EXPECT_TRUE(serverLogged(server, "STAT_OPEN_GAME_UNIVERSE")) << game.log();

    const size_t menusBefore = count(game.log(), "screen change to \"MainMenu\" finished");
    click(display, kBackButton);
    ASSERT_TRUE(waitForCount(game, "screen change to \"MainMenu\" finished", menusBefore + 1, 30000)) << game.log();
    click(display, kShowcaseButton);
    ASSERT_TRUE(game.waitForLine("screen change to \"Universe\" finished", 30000)) << game.log();
    const std::vector<int> tile = pictureTexel(kShowcasePictures + "universe/banner_1.png", 200, 110);
    const std::string hub =
        screenshotShowing(display, "game_window_universe_hub.png", kTileBannerX, kTileBannerY, tile);
    expectNear(pictureTexel(hub, 171 + kTileBannerX, kTileBannerY), tile, "the first game's tile");

    click(display, kFirstStoreButton);
    // The first address: the banner's own link was never opened.
    EXPECT_EQ(opener.firstAddress(), "https://games.pellix.example/morv/store") << game.log();
    EXPECT_TRUE(serverLogged(server, "STAT_UNIVERSE_BANNER_CLICK")) << game.log();

    ASSERT_TRUE(sendDeleteWindow(display.name(), gameWindow(display)));
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}
