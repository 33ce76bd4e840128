/*
 * Drives GameAnalytics through events sent by name and through its frame update, checking the path
 * and body pairs it queues, the client stamp and signature added at send time, and the retry, lock
 * and host rules that govern sending. Each test gets a fresh temporary folder of services whose
 * config holds the collector keys, plus a scriptable device that supplies the advertising id and
 * the platform. Tests that need the network start a loopback TLS collector, point the sandbox host
 * at it and read its request log through control requests. They skip when no certificate or
 * collector is available.
 */
#include "promo/GameAnalytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "promo/AnalyticsCollector.h"
#include "core/FileText.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "core/ScriptableDevice.h"
#include "core/TestServices.h"
#include "core/ofxHttpUtils.h"
#include "utils/HmacSha256.h"
#include "../utils/Waiting.h"

namespace {

using namespace std::chrono_literals;

// The same key is stored as both game key and sandbox key, so the expected init path and the
// collector's checks are built from this one value.
constexpr char kGameKey[] = "0123456789abcdef0123456789abcdef";
// Shared with the collector, which checks each request's Authorization header against an HMAC of
// the body under this secret; the header test computes the same value directly.
constexpr char kSecret[] = "00112233445566778899aabbccddeeff00112233";

// One certificate for the whole program, made before the first https request.
class AnalyticsCertificate : public testing::Environment {
public:
    // An empty folder name makes startCollector return false, so every network test skips instead
    // of failing.
    static std::string dir;
    void SetUp() override { dir = analyticstest::makeTrustedCertificate(); }
    void TearDown() override { analyticstest::removeCertificate(dir); }
};
std::string AnalyticsCertificate::dir;
// Registered during static initialisation, so gtest runs SetUp once before the first test and
// TearDown after the last; gtest owns the environment object from here on.
testing::Environment* const analyticsCertificate = testing::AddGlobalTestEnvironment(new AnalyticsCertificate);

// The services, a device and a settings store in a folder of its own, with
// the analytics keys of the collector.
class GameAnalyticsFixture : public ::testing::Test {
protected:
    // mkdtemp fills in the XXXXXX of pattern in place, and the services use that folder for both
    // of their roots, so no setting written by one test is seen by the next.
    void SetUp() override {
        char pattern[] = "/tmp/pk_analyticsXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
        m_services = std::make_unique<TestServices>(m_folder, m_folder);
        Config& config = m_services->initConfig();
        config.setString(ConfigKey::analytics_game_key, kGameKey);
        config.setString(ConfigKey::analytics_sandbox_key, kGameKey);
        config.setString(ConfigKey::analytics_secret_key, kSecret);
        // The advertising id becomes the session id as given and, upper-cased, the user id of the
        // first run, as the first test shows.
        m_device->texts["getAdvertisingId"] = "9f1c2e3a-0000-4000-8000-00000000abcd";
        m_device->texts["getPlatform"] = "linux";
    }
    // The services are released before their folder is deleted.
    void TearDown() override {
        m_services.reset();
        std::system(("rm -rf '" + m_folder + "'").c_str());
    }

    Config& config() { return m_services->config(); }

    // A collector on 127.0.0.1 over TLS; the sandbox host points at it.
    bool startCollector(int64_t serverTs = 0) {
        if (AnalyticsCertificate::dir.empty()) return false;
        m_collector = analyticstest::startCollector(AnalyticsCertificate::dir, kGameKey, kSecret, serverTs);
        if (!m_collector->ok()) return false;
        config().setString(ConfigKey::analytics_sandbox_host, m_collector->authority());
        return true;
    }
    // Reaches the collector's control endpoints over https with 5 s limits and returns only the
    // answer body; used to script refusals and to read the log.
    std::string control(int method, const std::string& target, const std::string& body = std::string()) {
        return HttpTransport::exchange(method, m_collector->url(target, "https"), {}, body, 5s, 5s).body;
    }
    // The log is a JSON array with one entry per request received, in arrival order, holding path,
    // body, status, auth_ok and problems.
    httptest::Json collectorLog() { return httptest::Json::parse(control(OFX_HTTP_GET, "/control/log")); }

    // Frames of 16 ms until the condition holds (20 s at most).
    bool framesUntil(GameAnalytics& analytics, const std::function<bool()>& done) {
        return waiting::waitUntil(
            [&] {
                analytics.update(16.0);
                return done();
            },
            20s);
    }

    std::string m_folder;
    std::unique_ptr<TestServices> m_services;
    ScriptableDevice::Install m_device;
    std::unique_ptr<httptest::EchoServer> m_collector;
};

// Queued and logged event bodies are JSON arrays, so callers index [0] for the first event.
httptest::Json parsed(const std::string& body) { return httptest::Json::parse(body); }

// A first run queues init, a player:first_start design event valued at the launch time, and a user
// event; a second run with another advertising id queues only init and user, and counts session 2.
TEST_F(GameAnalyticsFixture, AFirstRunQueuesInitFirstStartAndUserInThatOrderAndTheFirstStartOnce) {
    {
        GameAnalytics analytics;
        analytics.start();
        // The launch event queues first start and user; start alone leaves only the init, as the
        // no-host test shows with its single queued item.
        sendEventByName(event_application_launch, nullptr);
        const auto queued = analytics.queued();
        ASSERT_EQ(queued.size(), 3u);
        // Init goes to /v2/<game key>/init with a fixed body, and events go to eventsPath().
        EXPECT_EQ(queued[0].first, std::string("/v2/") + kGameKey + "/init");
        EXPECT_EQ(queued[0].second, R"({"v":2,"platform":"linux","os_version":"","sdk_version":"rest api v2"})");
        const httptest::Json first = parsed(queued[1].second)[0];
        EXPECT_EQ(queued[1].first, analytics.eventsPath());
        EXPECT_EQ(first["category"].text, "design");
        EXPECT_EQ(first["event_id"].text, "player:first_start");
        // The first start value is the services' clock at launch. The same value is saved as
        // first_start_time, which is why the second run queues no first start.
        EXPECT_EQ(first["value"].text, std::to_string(TestServices::kNow));
        const httptest::Json user = parsed(queued[2].second)[0];
        EXPECT_EQ(user["category"].text, "user");
        EXPECT_EQ(user["user_id"].text, "9F1C2E3A-0000-4000-8000-00000000ABCD");
        EXPECT_EQ(user["platform"].text, "linux");
        EXPECT_EQ(user["session_num"].text, "1");
        EXPECT_EQ(user["session_id"].text, "9f1c2e3a-0000-4000-8000-00000000abcd");
        EXPECT_EQ(config().getUInt(ConfigKey::first_start_time), TestServices::kNow);
    }
    // The next run: the same user, a new session, no first start.
    m_device->texts["getAdvertisingId"] = "11111111-2222-4333-8444-555555555555";
    GameAnalytics analytics;
    analytics.start();
    sendEventByName(event_application_launch, nullptr);
    const auto queued = analytics.queued();
    // Only init and user are queued, because first_start_time is already set.
    ASSERT_EQ(queued.size(), 2u);
    const httptest::Json user = parsed(queued[1].second)[0];
    EXPECT_EQ(user["category"].text, "user");
    EXPECT_EQ(user["user_id"].text, "9F1C2E3A-0000-4000-8000-00000000ABCD");
    EXPECT_EQ(user["session_id"].text, "11111111-2222-4333-8444-555555555555");
    EXPECT_EQ(user["session_num"].text, "2");
}

// The count is the reaction's to raise (it is saved with the game); each
// discovery tells it as it stands.
TEST_F(GameAnalyticsFixture, DiscoveriesTellTheCountAndTheExitTellsTheSessionLength) {
    // The count is set after start and is reported but never raised by the analytics, so both
    // discoveries report 41 and the saved count stays 41.
    GameAnalytics analytics;
    analytics.start();
    config().setInt(ConfigKey::reactions_count, 41);
    sendEventByName(event_element_discovered, nullptr);
    sendEventByName(event_element_discovered, nullptr);
    // The session length is measured on the services' clock, so moving it forward 125 s gives a
    // session_end length of 125.
    m_services->now += 125;
    sendEventByName(event_application_exit, nullptr);
    const auto queued = analytics.queued();
    // Init, two counts and the session end; no launch was sent, so there is no first start or user
    // event.
    ASSERT_EQ(queued.size(), 4u);
    EXPECT_EQ(parsed(queued[1].second)[0]["event_id"].text, "player:reactions_count");
    EXPECT_EQ(parsed(queued[1].second)[0]["value"].text, "41");
    EXPECT_EQ(parsed(queued[2].second)[0]["value"].text, "41");
    EXPECT_EQ(config().getUInt(ConfigKey::reactions_count), 41u);
    const httptest::Json end = parsed(queued[3].second)[0];
    EXPECT_EQ(end["category"].text, "session_end");
    EXPECT_EQ(end["length"].text, "125");
    EXPECT_EQ(queued[3].first, analytics.eventsPath());
}

TEST_F(GameAnalyticsFixture, OnlyTheFirstEventOfAnEventsBodyGetsTheClientStampAndInitNone) {
    GameAnalytics analytics;
    analytics.start();
    // Events bodies gain the stamp in their first element only; the init body
    // goes as it is.
    const httptest::Json two = parsed(
        analytics.bodyToSend(analytics.eventsPath(), R"([ {"category":"user"}, {"category":"design"} ])"));
    ASSERT_EQ(two.items.size(), 2u);
    EXPECT_EQ(two[0]["category"].text, "user");
    // No server answer has set an offset yet, so the stamp is the services' clock as it stands.
    EXPECT_EQ(two[0]["client_ts"].text, "1700000000");
    EXPECT_EQ(two[1]["client_ts"].kind, httptest::Json::NUL);
    EXPECT_EQ(parsed(analytics.bodyToSend(analytics.eventsPath(), "[ {} ]"))[0]["client_ts"].text, "1700000000");
    const std::string init = R"({"v":2,"platform":"linux"})";
    // An init body is returned byte for byte.
    EXPECT_EQ(analytics.bodyToSend(std::string("/v2/") + kGameKey + "/init", init), init);
    const std::string sent = analytics.bodyToSend(analytics.eventsPath(), "[ {} ]");
    // The signature is the RFC 4231 HMAC of exactly the bytes sent.
    const auto headers = analytics.headersFor(sent);
    EXPECT_EQ(headers.at("Authorization"), hmacSha256Base64(kSecret, sent));
    EXPECT_EQ(headers.at("Content-Length"), std::to_string(sent.size()));
    EXPECT_EQ(headers.at("Content-Type"), "application/json");
}

// The collector reports a clock 500 s behind. After launch, one discovery and exit, the analytics
// learn an offset of 500, and every event sent is stamped kNow - 500.
TEST_F(GameAnalyticsFixture, TheCollectorAcceptsARunSignedInOrderAndTheServerClockSetsTheStamps) {
    if (!startCollector(TestServices::kNow - 500)) GTEST_SKIP() << "no openssl tool or collector";
    ofxHttpUtils http;
    GameAnalytics analytics(&http);
    analytics.start();
    sendEventByName(event_application_launch, nullptr);
    sendEventByName(event_element_discovered, nullptr);
    sendEventByName(event_application_exit, nullptr);
    // The run is drained when the queue is empty and nothing is in flight; the frames send each
    // request in turn.
    ASSERT_TRUE(framesUntil(analytics, [&] { return analytics.queued().empty() && !analytics.isInFlight(); }));
    // A server clock 500 s behind gives an offset of +500, and the stamps subtract it.
    EXPECT_EQ(analytics.serverOffset(), 500);

    const httptest::Json log = collectorLog();
    // One request per queued item, in queue order; the collector records for each its status, the
    // result of the signature check and any problems it found in the body.
    ASSERT_EQ(log.items.size(), 5u);
    const std::vector<std::string> expected = {"init", "player:first_start", "user", "player:reactions_count",
                                               "session_end"};
    for (size_t i = 0; i < log.items.size(); ++i) {
        const httptest::Json& request = log[i];
        EXPECT_EQ(request["status"].text, "200") << i;
        EXPECT_EQ(request["auth_ok"].kind, httptest::Json::BOOL);
        EXPECT_EQ(request["auth_ok"].text, "true") << i;
        EXPECT_TRUE(request["problems"].items.empty()) << i << " " << request["problems"][0].text;
        // The init request has no event array, so only its path is checked, after the loop.
        if (i == 0) continue;
        const httptest::Json event = parsed(request["body"].text)[0];
        // Design events carry event_id; the user and session_end events carry only a category.
        const std::string name = event["event_id"].text.empty() ? event["category"].text : event["event_id"].text;
        EXPECT_EQ(name, expected[i]);
        // Stamped with the server's clock, which runs 500 s behind.
        EXPECT_EQ(event["client_ts"].text, std::to_string(TestServices::kNow - 500)) << i;
    }
    EXPECT_EQ(log[0]["path"].text, std::string("/v2/") + kGameKey + "/init");
}

// A scripted 400 on the first send leaves the init at the front of the queue. After
// kDelayAfterFailure of frame time it is sent again unchanged and, once accepted, leaves the
// queue.
TEST_F(GameAnalyticsFixture, ARefusedRequestStaysInFrontAndComesAgainAfterFifteenSeconds) {
    if (!startCollector()) GTEST_SKIP() << "no openssl tool or collector";
    // Only the first request is refused; the retry below is answered 200.
    control(OFX_HTTP_PUT, "/control/script", "400");
    ofxHttpUtils http;
    GameAnalytics analytics(&http);
    analytics.start();
    sendEventByName(event_application_launch, nullptr);
    // A single frame starts the init request.
    analytics.update(16.0);
    ASSERT_TRUE(analytics.isInFlight());
    // No frames meanwhile, so the delay the answer sets stays as it is.
    ASSERT_TRUE(waiting::waitUntil([&] { return !analytics.isInFlight(); }, 20s));
    EXPECT_EQ(collectorLog().items.size(), 1u);
    // Three items: the refused init plus the first start and user events queued by the launch.
    EXPECT_EQ(analytics.queued().size(), 3u);
    EXPECT_DOUBLE_EQ(analytics.delay(), GameAnalytics::kDelayAfterFailure);

    // 14.9 s of frames: still waiting, nothing new went out.
    analytics.update(14900.0);
    EXPECT_FALSE(analytics.isInFlight());
    analytics.update(100.0);
    EXPECT_TRUE(analytics.isInFlight());
    // Once the init is accepted the queue drops to two items, with the first start next in front.
    ASSERT_TRUE(framesUntil(analytics, [&] { return analytics.queued().size() == 2 && !analytics.isInFlight(); }));
    const httptest::Json log = collectorLog();
    ASSERT_EQ(log.items.size(), 2u);
    // The retry repeats both the path and the exact body bytes that were stamped and signed the
    // first time.
    EXPECT_EQ(log[0]["path"].text, log[1]["path"].text);
    EXPECT_EQ(log[0]["body"].text, log[1]["body"].text);
    EXPECT_EQ(log[1]["status"].text, "200");
    EXPECT_EQ(parsed(analytics.queued().front().second)[0]["event_id"].text, "player:first_start");
}

// While the queue lock is held, update does not wait but still counts the frame against the delay.
// A client with no usable https host sends nothing.
TEST_F(GameAnalyticsFixture, TheFrameNeverWaitsForTheLockAndNoHostSendsNothing) {
    ofxHttpUtils http;
    GameAnalytics analytics(&http);
    analytics.start();
    std::mutex step;
    std::condition_variable changed;
    int stage = 0;
    // The holder thread takes the queue lock, signals stage 1 and blocks until stage 2, so the
    // lock is held across exactly one update on the main thread.
    std::thread holder([&] {
        ScopedLock hold(analytics.queueLock());
        std::unique_lock<std::mutex> lock(step);
        stage = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return stage == 2; });
    });
    {
        std::unique_lock<std::mutex> lock(step);
        changed.wait(lock, [&] { return stage == 1; });
    }
    analytics.update(16.0);  // returns although the lock is held
    {
        std::lock_guard<std::mutex> lock(step);
        stage = 2;
    }
    changed.notify_all();
    holder.join();
    // The delay, counted down by the 16 ms frame while nothing could be sent, now reads -16.
    EXPECT_DOUBLE_EQ(analytics.delay(), -16.0);

    // No sandbox host is set: the init stays queued and nothing is in flight.
    analytics.update(16.0);
    EXPECT_FALSE(analytics.isInFlight());
    EXPECT_EQ(analytics.queued().size(), 1u);
    // An http scheme, another scheme, or a host given with a path and no scheme are all refused:
    // each new client keeps its init and puts nothing in flight.
    for (const char* scheme : {"http://127.0.0.1:9", "ftp://127.0.0.1:9", "127.0.0.1:9/v2"}) {
        config().setString(ConfigKey::analytics_sandbox_host, scheme);
        GameAnalytics other(&http);
        other.start();
        other.update(16.0);
        EXPECT_FALSE(other.isInFlight()) << scheme;
        EXPECT_EQ(other.queued().size(), 1u) << scheme;
    }
}

// With no host nothing leaves the queue: a long session keeps the init and
// the newest events only.
TEST_F(GameAnalyticsFixture, AQueueThatNeverEmptiesKeepsTheInitAndTheNewestEvents) {
    ofxHttpUtils http;
    GameAnalytics analytics(&http);
    analytics.start();
    // Three times the cap in discoveries, each followed by a frame. Nothing is ever sent, so the
    // queue fills and then drops its oldest events.
    for (int i = 0; i < 3 * static_cast<int>(GameAnalytics::kMaxQueued); ++i) {
        // Each reaction raises the count before its discovery is told.
        config().setUInt(ConfigKey::reactions_count, static_cast<uint32_t>(i + 1));
        sendEventByName(event_element_discovered, nullptr);
        analytics.update(16.0);
    }
    const auto queued = analytics.queued();
    // The queue is held at kMaxQueued, with the init still first and the newest event last.
    ASSERT_EQ(queued.size(), GameAnalytics::kMaxQueued);
    EXPECT_NE(queued.front().first.find("/init"), std::string::npos);
    EXPECT_EQ(queued.back().first, analytics.eventsPath());
    // The last one queued is the newest count.
    EXPECT_EQ(parsed(queued.back().second)[0]["value"].text, std::to_string(3 * GameAnalytics::kMaxQueued));
    // kMaxQueued - 1 events are kept after the init, so with k the cap the counts kept run from 2k
    // + 2 to 3k; for k = 100 that is 202 to 300, and the second item holds 202.
    EXPECT_EQ(parsed(queued[1].second)[0]["value"].text, std::to_string(2 * GameAnalytics::kMaxQueued + 2));
    EXPECT_FALSE(analytics.isInFlight());
}

TEST_F(GameAnalyticsFixture, AnAnswerToAClientGoneAtExitReachesNobody) {
    if (!startCollector()) GTEST_SKIP() << "no openssl tool or collector";
    ofxHttpUtils http;
    {
        GameAnalytics analytics(&http);
        analytics.start();
        // One frame puts the init in flight, and leaving the block destroys the analytics before
        // the answer can arrive.
        analytics.update(16.0);
        ASSERT_TRUE(analytics.isInFlight());
    }
    // The answer arrives at the closed gate; the sanitizers see any use.
    ASSERT_TRUE(waiting::waitUntil([&] { return collectorLog().items.size() == 1; }, 20s));
    // The shared http client is stopped once the collector has logged the request, while the test
    // is still running.
    http.stop();
}

} // namespace
