/*
 * Drives the game-server client over real HTTP against a local test server, checking how queries
 * are built and signed, where they are sent, and how replies come back. The fixture installs a
 * scriptable device and TestServices with settings and a mana good. It then starts a
 * GameServerSession, whose members m_client, m_http and m_salt and whose log and reply helpers the
 * tests use. Replies change the delegate, the settings and the goods only once main-thread tasks
 * run, through runMainThreadTasks or pumpUntil. A reward's message box waits for the scheduler's
 * next update.
 */
#include "core/Networking.h"

#include "core/BackgroundWriter.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DeviceQueries.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GameServerSession.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "core/ScriptableDevice.h"
#include "core/ofxHttpUtils.h"
#include "core/TestServices.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <tinyxml.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// A reference MD5, lowercase hex, computed separately with OpenSSL to check sign against.
std::string opensslMd5Hex(const std::string& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// Records each delegate callback with its text and the thread it ran on; config tells a settings
// reply from a start-game reply. progress is what startGameProgress hands the client when it
// builds the start query.
class RecordingDelegate : public NetworkingDelegate {
public:
    struct Call {
        bool config;
        std::string text;
        std::thread::id thread;
    };
    void onConfigReceived(std::string text) override { calls.push_back({true, text, std::this_thread::get_id()}); }
    void onStartGameResponse(std::string body) override {
        calls.push_back({false, body, std::this_thread::get_id()});
    }
    uint32_t startGameProgress() override { return progress; }
    std::vector<Call> calls;
    uint32_t progress = 0;
};

// Subscribes itself to one event name for its lifetime. For each event it records the number
// parameter (0 when there is none), the sender and the thread.
class EventRecorder : public EventListener {
public:
    explicit EventRecorder(const char* name) : m_name(name) { EventManager::instance()->addListener(name, this); }
    ~EventRecorder() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        values.push_back(static_cast<uint32_t>(event->parameter.asNumber().value_or(0)));
        senders.push_back(event->sender);
        threads.push_back(std::this_thread::get_id());
        return false;
    }
    std::vector<uint32_t> values;
    std::vector<void*> senders;
    std::vector<std::thread::id> threads;

private:
    const char* m_name;
};

// The program's services with a settings store and the good "mana", a device
// with awkward identity texts, the client on its own HTTP queue, and the
// game server on 127.0.0.1 knowing the built-in salt.
class NetworkingTest : public ::testing::Test, protected GameServerSession {
protected:
    // Lets the session's helpers run the services' main-thread queue.
    void runMainThreadTasks() override { m_services->runMainThreadTasks(); }
    void SetUp() override {
        // The device is installed first and removed last, so it outlives both the services and the
        // session.
        auto device = std::make_unique<ScriptableDevice>();
        m_device = device.get();
        giveAwkwardIdentity(*m_device);
        installDevice(std::move(device));

        m_services = std::make_unique<TestServices>("/res", "/save");
        m_services->initConfig();
        // goods points at the fixture's TestGoods, so mana() sees what rewards grant.
        m_services->goods = &m_goods;

        // An ASSERT in SetUp stops the test when the session cannot start.
        ASSERT_TRUE(startSession(config(), m_services->getMainThreadQueue(), m_services->scheduler));
    }

    // Takes things down in the reverse of SetUp's order: the session, then the services, then the
    // device.
    void TearDown() override {
        endSession();
        m_services.reset();
        installDevice(nullptr);
    }

    Config& config() { return *m_services->getConfig(); }
    uint32_t mana() { return m_goods.countGood("mana"); }

    ScriptableDevice* m_device = nullptr;
    TestGoods m_goods{"mana"};
    std::unique_ptr<TestServices> m_services;
};

// Turns a log entry's "params" array of [name, value] items into ordered pairs, as the server
// decoded them.
Pairs params(const httptest::Json& entry) {
    Pairs out;
    for (const auto& pair : entry["params"].items) out.emplace_back(pair[0].text, pair[1].text);
    return out;
}

TEST_F(NetworkingTest, EveryQueryIsSignedAndCarriesItsParametersDecodableByTheServer) {
    // The delegate reports the game-start progress.
    RecordingDelegate delegate;
    delegate.progress = 3;
    m_client->setDelegate(&delegate);

    httptest::RecordingListener statListener;
    HttpForm form;
    form.method = OFX_HTTP_GET;
    form.action = "?cmd=stat&event=a%20b";
    form.listener = &statListener;

    // Bounds taken on both sides of the requests let the start query's timestamp be checked
    // without knowing its exact value.
    const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
    m_client->requestConfig();
    m_client->setToken();
    m_client->requestReward();
    // send takes a ready form with its own action and listener, and its query carries only what
    // the action names.
    m_client->send(form);
    // From the loader thread the game start is composed on the main thread,
    // so it goes out after the others.
    std::thread([this] { m_client->startGame(); }).join();
    httptest::Json log = waitForLog(5);
    const uint32_t after = static_cast<uint32_t>(std::time(nullptr));
    ASSERT_EQ(log.items.size(), 5u);

    // The common parameters, in order, that follow cmd. Values come back decoded, so the space and
    // the & in the udid survive the trip.
    const Pairs base = {{"udid", "id with space&x=1"},
                        {"version", "3.1.61+beta"},
                        {"platform", "linux"},
                        {"store", "steam"},
                        {"game_type", getGameTypeName(*getDevice())},
                        {"game_id", "PellixKavrin"}};
    auto with = [&base](const std::string& command, Pairs tail) {
        Pairs all{{"cmd", command}};
        all.insert(all.end(), base.begin(), base.end());
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };

    // sig_ok is the server's own check of each query's signature.
    for (const auto& entry : log.items) EXPECT_EQ(entry["sig_ok"].text, "true") << entry["query"].text;

    // Queries of different listeners go out side by side, so each is found
    // by its command. The settings query goes to the settings address, the
    // rest to the statistics one.
    auto query = [&log](const std::string& command) {
        for (const auto& entry : log.items) {
            const Pairs pairs = params(entry);
            // Only the first match counts. A missing command gives an empty path and no pairs, so
            // the comparisons below fail instead of crashing.
            if (!pairs.empty() && pairs[0].second == command) return std::make_pair(entry["path"].text, pairs);
        }
        return std::make_pair(std::string(), Pairs());
    };
    EXPECT_EQ(query("get_config"), std::make_pair(std::string("/cfg/stats.php"), with("get_config", {})));
    EXPECT_EQ(query("set_token"),
              std::make_pair(std::string("/st/stats.php"), with("set_token", {{"token", "tok/en+=="}})));
    EXPECT_EQ(query("reward"), std::make_pair(std::string("/st/stats.php"), with("reward", {})));
    EXPECT_EQ(query("stat"), std::make_pair(std::string("/st/stats.php"), Pairs{{"cmd", "stat"}, {"event", "a b"}}));

    ASSERT_EQ(query("start_game").first, "/st/stats.php");
    Pairs start = query("start_game").second;
    // start_game carries cmd, six base pairs and nine of its own, 16 in all. Index 10 is
    // timestamp, coming after token (7), lang (8) and region (9).
    ASSERT_EQ(start.size(), 16u);
    const uint32_t stamp = static_cast<uint32_t>(std::stoul(start[10].second));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // The stamp is checked against the bounds and then masked, so the remaining pairs compare
    // exactly.
    start[10].second = "T";
    EXPECT_EQ(start, with("start_game", {{"token", "tok/en+=="},
                                         {"lang", ""},
                                         {"region", "RU"},
                                         {"timestamp", "T"},
                                         {"timezone", "+03:00"},
                                         {"tags", ""},
                                         {"progress", "3"},
                                         {"device", "PC \xc3\xa9 #1"},
                                         {"scr", "1366x768"}}));

    // The form keeps its own listener.
    ASSERT_TRUE(statListener.waitFor(1));
    EXPECT_EQ(statListener.calls()[0].response.status, 200);
}

TEST_F(NetworkingTest, SignatureIsTheMd5OfQueryAndSaltSettingAndAWrongSaltIsRefused) {
    const std::string query = "?cmd=reward&udid=abc";
    // Changing a single character of the query, or the command, changes the signature.
    EXPECT_EQ(m_client->sign(query), "&sig=" + opensslMd5Hex(query + m_salt));
    EXPECT_NE(m_client->sign("?cmd=reward&udid=abd"), m_client->sign(query));
    EXPECT_NE(m_client->sign("?cmd=start_game&udid=abc"), m_client->sign(query));

    // sign reads the salt from config_secret_key at signing time, so changing the setting changes
    // the next signature.
    config().setString(ConfigKey::config_secret_key, "AAAAAAAAAAAAAAAA");
    EXPECT_EQ(m_client->sign(query), "&sig=" + opensslMd5Hex(query + "AAAAAAAAAAAAAAAA"));

    // The server refuses the query, so its reward is not granted.
    storeReply("reward", 200, "500");
    m_client->requestReward();
    // The salt is restored before the settings query, so that query is signed correctly.
    config().setString(ConfigKey::config_secret_key, m_salt);
    RecordingDelegate delegate;
    m_client->setDelegate(&delegate);
    m_client->requestConfig();
    ASSERT_TRUE(pumpUntil([&] { return !delegate.calls.empty(); }));
    // The two queries have listeners of their own and may reach the server
    // in either order.
    httptest::Json log = waitForLog(2);
    ASSERT_EQ(log.items.size(), 2u);
    for (const auto& entry : log.items) {
        const bool reward = params(entry)[0].second == "reward";
        EXPECT_EQ(entry["sig_ok"].text, reward ? "false" : "true") << entry["query"].text;
    }
    EXPECT_EQ(config().getUInt(ConfigKey::social_net_reward_mana_total), 0u);
    EXPECT_EQ(mana(), 0u);
}

TEST_F(NetworkingTest, RepliesReachTheDelegateOnTheMainThreadAsTheyCame) {
    RecordingDelegate delegate;
    // The body mixes CRLF, a bare LF and a control byte, to show that it reaches the delegate
    // unchanged.
    const std::string banners = "line one\r\nline two\n\x01 end";
    storeReply("start_game", 200, banners);

    // Before the delegate is set, replies are dropped. The reward after it
    // shows when the settings reply has been handled.
    storeReply("reward", 200, "5");
    m_client->requestConfig();
    m_client->requestReward();
    // Both answers are handed over and dropped before the delegate comes.
    ASSERT_TRUE(pumpUntil([&] {
        // Waits until both requests are done and the reward of 5 has been applied.
        return m_http->queueIsIdle() && config().getUInt(ConfigKey::social_net_reward_mana_total) == 5;
    }));
    // One more run hands over any task still queued, so the settings reply is dropped before the
    // delegate is set.
    m_services->runMainThreadTasks();
    m_client->setDelegate(&delegate);

    // An empty body with status 200 still gives a delegate call, with empty text.
    storeReply("get_config", 200, "");
    m_client->requestConfig();
    m_client->startGame();
    // A reply of another status than 200 is no settings text at all.
    storeReply("reward", 500, "");
    m_client->requestReward();
    m_client->requestConfig();
    ASSERT_TRUE(pumpUntil([&] { return delegate.calls.size() >= 3; }));
    // Exactly three calls: two settings replies and the start reply. The failed reward reaches no
    // delegate.
    ASSERT_EQ(delegate.calls.size(), 3u);
    // The start reply travels beside the settings downloads, so it may come
    // between them or after them; the settings replies keep their order.
    std::vector<RecordingDelegate::Call> configs, others;
    for (const auto& call : delegate.calls) (call.config ? configs : others).push_back(call);
    ASSERT_EQ(configs.size(), 2u);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(configs[0].text, "");
    EXPECT_EQ(others[0].text, banners);
    // Every call ran on the test's own thread, the one that runs the main-thread tasks.
    for (const auto& call : delegate.calls) EXPECT_EQ(call.thread, std::this_thread::get_id());
}

TEST_F(NetworkingTest, AFailedSettingsDownloadGivesAnEmptyTextAndOtherFailuresNothing) {
    RecordingDelegate delegate;
    m_client->setDelegate(&delegate);
    // Requests sent to a local port that refuses connections all fail.
    const std::string refused = "http://127.0.0.1:" + std::to_string(httptest::refusingPort()) + "/x/stats.php";
    config().setString(ConfigKey::game_server_stats_url, refused);
    m_client->requestReward();
    m_client->startGame();
    // Only the settings failure produces a delegate call, with empty text. The failed reward and
    // the failed start give none.
    config().setString(ConfigKey::game_server_config_url, refused);
    m_client->requestConfig();
    ASSERT_TRUE(pumpUntil([&] { return !delegate.calls.empty(); }));
    // An extra run lets any late task show up before the count is checked.
    m_services->runMainThreadTasks();
    ASSERT_EQ(delegate.calls.size(), 1u);
    EXPECT_TRUE(delegate.calls[0].config);
    EXPECT_EQ(delegate.calls[0].text, "");
}

TEST_F(NetworkingTest, RewardGrantsTheGrowthOnceOnTheMainThreadAndShowsItTheNextFrame) {
    EventRecorder rewards(event_mana_reward_received);
    std::vector<RewardBundle> shown;
    std::vector<std::string> texts;
    m_client->setRewardPresenter([&](const RewardBundle& bundle, const std::string& textKey) {
        shown.push_back(bundle);
        texts.push_back(textKey);
    });
    // The last known total is 200, so a reply of 250 is a growth of 50, which is granted.
    config().setUInt(ConfigKey::social_net_reward_mana_total, 200);
    const uint32_t start = mana();

    rewardReply("250");
    // Nothing changes on the worker.
    EXPECT_EQ(mana(), start);
    EXPECT_EQ(config().getUInt(ConfigKey::social_net_reward_mana_total), 200u);
    m_services->runMainThreadTasks();

    EXPECT_EQ(mana(), start + 50);
    // The 50 is also kept as a pending amount in mana_temp until the box is shown.
    EXPECT_EQ(config().getInt(ConfigKey::social_net_reward_mana_temp), 50);
    EXPECT_EQ(config().getUInt(ConfigKey::social_net_reward_mana_total), 250u);
    ASSERT_EQ(rewards.values, std::vector<uint32_t>{50});
    // The event's sender is the client itself.
    EXPECT_EQ(rewards.senders[0], static_cast<void*>(m_client.get()));
    EXPECT_EQ(rewards.threads[0], std::this_thread::get_id());
    EXPECT_TRUE(shown.empty());

    // The box appears on the next scheduler update, and presenting it clears the pending amount to
    // 0.
    m_services->scheduler.update(16.0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(texts[0], "SERVER_REWARD_BONUS_MESSAGEBOX");
    EXPECT_EQ(shown[0].stat, "serverreward");
    // applyOnShow is false because the mana was already granted; showing the box must not add it
    // again.
    EXPECT_FALSE(shown[0].applyOnShow);
    ASSERT_EQ(shown[0].items.size(), 1u);
    EXPECT_EQ(shown[0].items[0].good, "mana");
    EXPECT_EQ(shown[0].items[0].amount, 50);
    EXPECT_TRUE(shown[0].items[0].amountShown);
    EXPECT_EQ(config().getInt(ConfigKey::social_net_reward_mana_temp), 0);
    // Presenting did not add the mana again, and the box shows once.
    EXPECT_EQ(mana(), start + 50);
    m_services->scheduler.update(16.0);
    EXPECT_EQ(shown.size(), 1u);

    // The same total again grants nothing.
    rewardReply("250");
    m_services->runMainThreadTasks();
    EXPECT_EQ(mana(), start + 50);
    EXPECT_EQ(rewards.values.size(), 1u);
}

TEST_F(NetworkingTest, RewardRepliesThatAreNoGrowthOrNoPlainNumberChangeNothing) {
    EventRecorder rewards(event_mana_reward_received);
    config().setUInt(ConfigKey::social_net_reward_mana_total, 200);
    const uint32_t start = mana();
    // Each case changes nothing. There are replies with no growth (200, 150, 0), an empty text,
    // and texts that are not plain decimals (abc, 250abc, -1, +250, a leading space, a trailing
    // newline). There is also one above the 32-bit range (4294967296), and a growing number with a
    // status other than 200.
    struct Case {
        const char* body;
        int status;
    } cases[] = {
        {"200", 200}, {"150", 200}, {"0", 200},  {"", 200},           {"abc", 200},         {"250abc", 200},
        {"-1", 200},  {"+250", 200}, {" 250", 200}, {"250\n", 200}, {"4294967296", 200}, {"300", 500},
    };
    for (const Case& c : cases) {
        rewardReply(c.body, c.status);
        m_services->runMainThreadTasks();
        m_services->scheduler.update(16.0);
        EXPECT_EQ(mana(), start) << c.body;
        EXPECT_EQ(config().getUInt(ConfigKey::social_net_reward_mana_total), 200u) << c.body;
        EXPECT_EQ(config().getInt(ConfigKey::social_net_reward_mana_temp), 0) << c.body;
    }
    EXPECT_TRUE(rewards.values.empty());
    // No box is left waiting on the scheduler for the client.
    EXPECT_FALSE(m_services->scheduler.isScheduled(m_client.get()));
}

TEST_F(NetworkingTest, RewardsBeforeTheNextFrameShowOneBoxAndWaitForAPresenter) {
    config().setUInt(ConfigKey::social_net_reward_mana_total, 200);
    const uint32_t start = mana();

    rewardReply("250");
    // Two grants come before a frame, 50 and then 50 more, so 100 is granted and pending in all.
    rewardReply("300");
    m_services->runMainThreadTasks();
    EXPECT_EQ(mana(), start + 100);
    // No presenter yet: the amount stays pending in the settings.
    m_services->scheduler.update(16.0);
    EXPECT_EQ(config().getInt(ConfigKey::social_net_reward_mana_temp), 100);

    std::vector<int32_t> shown;
    m_client->setRewardPresenter(
        [&](const RewardBundle& bundle, const std::string&) { shown.push_back(bundle.items.at(0).amount); });
    // 310 adds 10 to the pending 100, and the single box shows 110.
    rewardReply("310");
    m_services->runMainThreadTasks();
    m_services->scheduler.update(16.0);
    EXPECT_EQ(shown, std::vector<int32_t>{110});
    EXPECT_EQ(mana(), start + 110);
    EXPECT_EQ(config().getInt(ConfigKey::social_net_reward_mana_temp), 0);
}

TEST_F(NetworkingTest, AGrowthPastTheSignedRangeIsPresentedCappedAtTheLargestAmount) {
    std::vector<int32_t> shown;
    m_client->setRewardPresenter(
        [&](const RewardBundle& bundle, const std::string&) { shown.push_back(bundle.items.at(0).amount); });
    // The growth is the reply minus the stored total, added to the pending amount and capped at
    // 2147483647. 4294967295 from 0 is capped. 2147483649 - 1 is one past the cap. 2147483000 +
    // 1000 is over. 2147483647 fits exactly, 7 + 2147483640 reaches it exactly, and 6 + 2147483640
    // stays one below.
    const struct {
        uint32_t total;
        int32_t pendingBefore;
        const char* body;
        int32_t shown;
    } cases[] = {
        {0, 0, "4294967295", 2147483647},
        {1, 0, "2147483649", 2147483647},
        {0, 2147483000, "1000", 2147483647},
        {0, 0, "2147483647", 2147483647},
        {0, 7, "2147483640", 2147483647},
        {0, 6, "2147483640", 2147483646},
    };
    for (const auto& c : cases) {
        shown.clear();
        config().setUInt(ConfigKey::social_net_reward_mana_total, c.total);
        config().setInt(ConfigKey::social_net_reward_mana_temp, c.pendingBefore);
        rewardReply(c.body);
        m_services->runMainThreadTasks();
        // The pending setting holds the capped value before the box is shown.
        EXPECT_EQ(config().getInt(ConfigKey::social_net_reward_mana_temp), c.shown) << c.body;
        m_services->scheduler.update(16.0);
        EXPECT_EQ(shown, std::vector<int32_t>{c.shown}) << c.body;
        // The stored total is the reply's full number, not reduced by the cap.
        EXPECT_EQ(config().getUInt(ConfigKey::social_net_reward_mana_total), std::stoul(c.body)) << c.body;
    }
}

TEST_F(NetworkingTest, AnEmptyAddressSendsNothingAndIsLoggedOnce) {
    httptest::RecordingListener statListener;
    HttpForm form;
    form.method = OFX_HTTP_GET;
    form.action = "?cmd=stat&event=x";
    form.listener = &statListener;

    // Standard output is captured so the log lines about empty addresses can be counted.
    testing::internal::CaptureStdout();
    config().setString(ConfigKey::game_server_config_url, "");
    m_client->requestConfig();
    // Two settings requests with an empty address log the message only once.
    m_client->requestConfig();
    // The statistics address still works; its query follows the dropped ones.
    m_client->requestReward();
    // Waiting for the reward query before clearing the statistics address shows that the other
    // address still works.
    httptest::Json log = waitForLog(1);
    config().setString(ConfigKey::game_server_stats_url, "");
    // From here on, the reward, token, form and settings requests all go nowhere.
    m_client->requestReward();
    m_client->setToken();
    m_client->send(form);
    m_client->requestConfig();
    const std::string output = testing::internal::GetCapturedStdout();

    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(params(log[0])[0].second, "reward");
    // The server's log, read again after the dropped requests, still holds one entry.
    EXPECT_EQ(serverLog().items.size(), 1u);
    auto count = [&output](const std::string& text) {
        size_t n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"game_server_config_url\" is empty"), 1u) << output;
    EXPECT_EQ(count("\"game_server_stats_url\" is empty"), 1u) << output;
}

TEST_F(NetworkingTest, AReplyAfterTheClientIsGoneReachesNobody) {
    RecordingDelegate delegate;
    m_client->setDelegate(&delegate);
    httptest::SilentSocket silent;
    // The settings request goes to a socket where it stays unanswered until the HTTP queue is
    // stopped.
    config().setString(ConfigKey::game_server_config_url, "http://" + silent.authority() + "/stats.php");
    m_client->requestConfig();
    // A reply already handed to the main thread is dropped as well.
    rewardReply("999");
    // The client is destroyed before main-thread tasks run, so neither the queued reward nor the
    // stopped request's failure may reach the delegate or the settings.
    m_client.reset();
    // Stopping finishes the request in flight: its failure reaches the relay.
    m_http->stop();
    m_services->runMainThreadTasks();
    EXPECT_TRUE(delegate.calls.empty());
    // 999 was never granted, so the total stays at 0.
    EXPECT_EQ(config().getUInt(ConfigKey::social_net_reward_mana_total), 0u);
}

} // namespace
