// The built game reports its runs to the analytics service: a loopback
// collector over TLS, knowing the game's key and secret, stands in for it.

#include "GameWindowSession.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/FileText.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "promo/AnalyticsCollector.h"
#include "utils/Base64.h"

namespace {

using namespace std::chrono_literals;

// The collector's certificate for one test.
struct CollectorCertificate {
    // makeTrustedCertificate leaves dir empty when it fails, which the test turns into a skip; the
    // destructor removes the folder either way.
    CollectorCertificate() : dir(analyticstest::makeTrustedCertificate()) {}
    ~CollectorCertificate() { analyticstest::removeCertificate(dir); }
    std::string dir;
};

// What arrived, in order: "init" or the event's id or category, and the
// session of each event.
struct Arrivals {
    std::vector<std::string> names;
    std::vector<std::string> sessions;
    bool allAccepted = true;
};

// Each logged request clears allAccepted unless its status is "200" and auth_ok is "true". A path
// ending in "/init" adds only a name, so sessions is not index-aligned with names. Any other
// request's body is read as a JSON array whose first element gives the name, event_id first and
// category when that is empty.
Arrivals arrivals(const httptest::EchoServer& collector) {
    const httptest::Json log = httptest::Json::parse(
        HttpTransport::exchange(OFX_HTTP_GET, collector.url("/control/log", "https"), {}, "", 5s, 5s).body);
    Arrivals seen;
    for (const auto& request : log.items) {
        if (request["status"].text != "200" || request["auth_ok"].text != "true") seen.allAccepted = false;
        const std::string& path = request["path"].text;
        // The size check keeps compare from starting before the path's first character on paths
        // shorter than "/init".
        if (path.size() >= 5 && path.compare(path.size() - 5, 5, "/init") == 0) {
            seen.names.push_back("init");
            continue;
        }
        const httptest::Json event = httptest::Json::parse(request["body"].text)[0];
        seen.names.push_back(event["event_id"].text.empty() ? event["category"].text : event["event_id"].text);
        seen.sessions.push_back(event["session_id"].text);
    }
    return seen;
}

// seen keeps the last fetch even when the wait runs out, so a caller can still read what did
// arrive.
bool waitForArrivals(const httptest::EchoServer& collector, size_t count, Arrivals& seen) {
    return waiting::waitUntil(
        [&] {
            seen = arrivals(collector);
            return seen.names.size() >= count;
        },
        60s, 50ms);
}

// The player's settings file of the sandbox, decoded.
std::string playerSettings(const std::string& home) {
    return base64Decode(readFileText(home + "/data/PellixKavrin/config.txt"));
}

TEST(GameWindowAnalytics, ARunSendsInitFirstStartAndUserSignedAndTheNextRunNoFirstStart) {
    REQUIRE_GAME();
    CollectorCertificate certificate;
    if (certificate.dir.empty()) GTEST_SKIP() << "the openssl tool could not make a certificate";
    Config defaults;
    defaults.setDefaults();
    // The collector is given the game's own default key and secret, so requests the game signs
    // with them come back with auth_ok "true".
    std::unique_ptr<httptest::EchoServer> server =
        analyticstest::startCollector(certificate.dir, defaults.getString(ConfigKey::analytics_game_key),
                                      defaults.getString(ConfigKey::analytics_secret_key));
    httptest::EchoServer& collector = *server;
    ASSERT_TRUE(collector.ok());
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    // This line is appended after GameProcess's own analytics_sandbox_host line, which points at
    // the closed port.
    const std::string settings = "analytics_sandbox_host " + collector.authority() + "\n";

    Arrivals first;
    std::string home;
    {
        GameProcess game(kGame, display.name(), "", "", false, settings);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(waitForArrivals(collector, 3, first)) << game.log();
        // Only the first three arrivals are compared, because more may already have come by the
        // time the wait returns.
        EXPECT_EQ(std::vector<std::string>(first.names.begin(), first.names.begin() + 3),
                  (std::vector<std::string>{"init", "player:first_start", "user"}));
        EXPECT_TRUE(first.allAccepted);
        // The first start is kept once the settings are saved.
        ASSERT_TRUE(waiting::waitUntil(
            [&] { return playerSettings(game.home()).find("first_start_time") != std::string::npos; }, 60s, 50ms))
            << game.log();
        home = game.home();
        // The sandbox stays for the second run.
        std::system(("cp -a '" + home + "' '" + home + "-again'").c_str());
    }
    home += "-again";

    Arrivals both;
    {
        GameProcess again(kGame, display.name(), "", home, false);
        ASSERT_TRUE(again.started());
        // The wait is for two past the first run's count: with 3 names from the first run, it
        // waits for 5.
        ASSERT_TRUE(waitForArrivals(collector, first.names.size() + 2, both)) << again.log();
    }
    std::system(("rm -rf '" + home + "'").c_str());
    // With first at 3 names and both at 5, second holds both[3] and both[4].
    const std::vector<std::string> second(both.names.begin() + static_cast<long>(first.names.size()),
                                          both.names.end());
    ASSERT_GE(second.size(), 2u);
    EXPECT_EQ(second[0], "init");
    EXPECT_EQ(second[1], "user");
    EXPECT_EQ(std::count(both.names.begin(), both.names.end(), "player:first_start"), 1);
    EXPECT_TRUE(both.allAccepted);
    ASSERT_FALSE(first.sessions.empty());
    // The second run's latest session is compared with the first run's first, so the two runs must
    // differ.
    EXPECT_NE(both.sessions.back(), first.sessions.front()) << "a new session each run";
}

} // namespace
