// The built game reports its statistics to the game server: a loopback server
// that knows the salt the game signs with stands in for it.

#include "GameWindowSession.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"

namespace {

// The statistics the server has logged, in order, and whether every request
// was correctly signed.
struct LoggedStatistics {
    // Event names in the order the server logged them; a request with several "event" parameters
    // adds each one.
    std::vector<std::string> events;
    // Starts true, so an empty log counts as signed; any request whose sig_ok is not exactly
    // "true" clears it.
    bool allSigned = true;
};

// Fetches the server's whole log on every call, so the result covers every request since the
// server started, not just new ones.
LoggedStatistics loggedStatistics(const httptest::EchoServer& server) {
    using namespace std::chrono_literals;
    const httptest::Json log =
        httptest::Json::parse(HttpTransport::exchange(OFX_HTTP_GET, server.url("/control/log"), {}, "", 5s, 5s).body);
    LoggedStatistics seen;
    for (const auto& request : log.items) {
        if (request["sig_ok"].text != "true") seen.allSigned = false;
        for (const auto& pair : request["params"].items)
            if (pair[0].text == "event") seen.events.push_back(pair[1].text);
    }
    return seen;
}

bool waitForStatistic(const httptest::EchoServer& server, const std::string& event, LoggedStatistics& seen) {
    const auto end = waiting::deadline(std::chrono::seconds(60));
    while (std::chrono::steady_clock::now() < end) {
        // Overwritten on each poll, so after a timeout it holds the last fetch, which the caller
        // can still inspect.
        seen = loggedStatistics(server);
        if (std::find(seen.events.begin(), seen.events.end(), event) != seen.events.end()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

TEST(GameWindowStatistics, TheLaunchTheMenuAndThePlayClickReachTheGameServerSigned) {
    REQUIRE_GAME();
    Config defaults;
    defaults.setDefaults();
    // The server checks signatures against the default configuration's secret key; the game is
    // given only a stats address, so it keeps that default key.
    httptest::EchoServer server("", "", {"--salt", defaults.getString(ConfigKey::config_secret_key)});
    ASSERT_TRUE(server.ok());
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", false,
                     "game_server_stats_url " + server.url("/st/stats.php") + "\n");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();

    LoggedStatistics seen;
    ASSERT_TRUE(waitForStatistic(server, "STAT_MAIN_MENU_DIDAPPEAR", seen)) << game.log();
    // Guards the call to front() below, which would be undefined on an empty vector.
    ASSERT_FALSE(seen.events.empty());
    EXPECT_EQ(seen.events.front(), "STAT_APPLICATION_LAUNCH");

    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForStatistic(server, "STAT_PLAY_CLICK", seen)) << game.log();
    EXPECT_TRUE(seen.allSigned);
    // Exactly one of each, so a repeated send of the same statistic also fails.
    for (const char* event : {"STAT_APPLICATION_LAUNCH", "STAT_MAIN_MENU_DIDAPPEAR", "STAT_PLAY_CLICK"})
        EXPECT_EQ(std::count(seen.events.begin(), seen.events.end(), event), 1) << event;
}

} // namespace
