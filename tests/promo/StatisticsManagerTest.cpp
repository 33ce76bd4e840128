/*
 * Tests the statistics queue against a scripted test HTTP server, where each test builds a manager
 * in a fresh temporary folder, adds statistics with sendEvent or queueRequest, drives frames with
 * update and checks what the server logged and what is still queued. QueueHost answers the
 * manager's host questions from plain fields, so a test can change language, element count, game
 * name or goods after the manager exists. SetUp installs a LocalFilesDevice, test services and a
 * session; TearDown destroys the manager before ending the session and dropping the server,
 * services and device, then deletes the folder. Helpers read a pair either from the still-encoded
 * query text or from the server's decoded log.
 */
#include "promo/StatisticsManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/BackgroundWriter.h"
#include "promo/StatisticsQueueFile.h"
#include "core/Device.h"
#include "core/GameServerSession.h"
#include "core/LocalFilesDevice.h"
#include "core/TestServices.h"
#include "utils/StringUtils.h"

namespace {

using namespace std::chrono_literals;

// Answers the queue's few questions from fields.
struct QueueHost : StatisticsHost {
    // False by default, so no "lang" pair is sent; the first signing case keeps it off and the
    // second turns it on.
    bool hasLanguage = false;
    std::string language = "EN";
    uint32_t opened = 0;
    std::string game;
    // The close event carries these goods as its amount, which the focus test expects to be
    // URL-encoded twice.
    std::string goods = "{}";

    // The code is written even when false is returned; only the return value decides whether
    // "lang" is sent.
    bool currentLanguage(std::string& code) override {
        code = language;
        return hasLanguage;
    }
    uint32_t openedElementCount() override { return opened; }
    std::string currentGameName() override { return game; }
    std::string goodsJson() override { return goods; }
    // The remaining answers are fixed empty, zero or false values, so nothing these tests check
    // depends on them.
    int launchSource() override { return 0; }
    bool currentGameProgress(uint32_t&, uint32_t&) override { return false; }
    uint32_t discoveredElementCount() override { return 0; }
    std::string socialUserId(const std::string&) override { return std::string(); }
    bool gameTypeOf(const EventParameter&, std::string&) override { return false; }
    bool goodNameOf(const EventParameter&, std::string&) override { return false; }
    bool bonusPackJsonOf(const EventParameter&, std::string&) override { return false; }
    bool achievementNameOf(const EventParameter&, std::string&) override { return false; }
    bool senderGoodName(void*, std::string&) override { return false; }
    bool senderScreenName(void*, std::string&) override { return false; }
    bool senderGameEpisode(void*, std::string&) override { return false; }
};

// The value of the query pair, as it stands in the text (still encoded).
std::string rawValue(const std::string& query, const std::string& name) {
    const std::string key = "&" + name + "=";
    const size_t at = query.find(key);
    if (at == std::string::npos) return "<none>";
    const size_t start = at + key.size();
    // Example: in "?cmd=stat&event=STAT_B&amount=" the key "&event=" starts the value after itself
    // and ends at the next '&', giving "STAT_B"; the last pair runs to the end of the text.
    const size_t end = query.find('&', start);
    return query.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string eventOf(const HttpForm& form) { return rawValue(form.action, "event"); }

// The server log's value of a pair of one request.
std::string loggedParam(const httptest::Json& request, const std::string& name) {
    for (const auto& pair : request["params"].items)
        if (pair[0].text == name) return pair[1].text;
    return "<none>";
}

std::vector<std::string> loggedEvents(const httptest::Json& log) {
    std::vector<std::string> events;
    for (const auto& request : log.items) events.push_back(loggedParam(request, "event"));
    return events;
}

// Gets the client, test server, control calls and log waiting from GameServerSession; each test
// starts with its own empty data folder.
class StatisticsQueueTest : public ::testing::Test, public GameServerSession {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the pattern must be a writable array rather than a
        // literal.
        char pattern[] = "/tmp/pk_statistics_XXXXXX";
        m_folder = mkdtemp(pattern);
        std::filesystem::create_directories(m_folder + "/res");
        std::filesystem::create_directories(m_folder + "/data");
        // Ownership passes to installDevice; the raw pointer is kept only so tests can set the
        // device's texts and numbers.
        m_device = new LocalFilesDevice();
        installDevice(std::unique_ptr<Device>(m_device));
        m_services = std::make_unique<TestServices>(m_folder + "/res", m_folder + "/data");
        Config& config = m_services->initConfig();
        // A failed session start stops the test before any manager is made.
        ASSERT_TRUE(startSession(config, m_services->mainThread, m_services->scheduler));
    }
    void TearDown() override {
        // The manager goes first, while the session and services it was built on still exist.
        m_manager.reset();
        endSession();
        m_server.reset();
        m_services.reset();
        installDevice(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    void runMainThreadTasks() override { m_services->runMainThreadTasks(); }

    // The previous manager is destroyed first, so two managers never share the queue file. start()
    // loads any queue file, which is why tests read queuedForms right after this call.
    StatisticsManager& makeManager() {
        m_manager.reset();
        auto host = std::make_unique<QueueHost>();
        // The raw pointer is taken before the move so tests can change host fields later.
        m_host = host.get();
        m_manager = std::make_unique<StatisticsManager>(m_client.get(), std::move(host));
        m_manager->start();
        return *m_manager;
    }

    // Waits (without running frames) until the condition holds; false after 20 s.
    static bool waitUntil(const std::function<bool()>& done) {
        // Polls every 2 ms against the steady clock, so clock changes cannot stretch or cut the 20
        // s limit.
        const auto limit = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }
    // One frame that sends the front, then its answer. The answer can arrive
    // on the HTTP worker before this thread looks at the in-flight flag, so
    // what was sent is read from the server's log by the callers.
    void sendFrontAndWait(double elapsedMs = 0.0) {
        m_manager->update(elapsedMs);
        ASSERT_TRUE(waitUntil([&] { return !m_manager->isInFlight(); })) << "no answer arrived";
    }

    // Sets how the server answers a command: "hold" keeps the answer back until release, "500"
    // answers with that status.
    void script(const std::string& command, const std::string& steps) {
        control(OFX_HTTP_PUT, "/control/script?cmd=" + command, steps);
    }
    void release(const std::string& command) { control(OFX_HTTP_GET, "/control/release?cmd=" + command); }

    std::string queueFile() { return m_folder + "/data/statistics.xml"; }
    std::string readQueueFile() {
        // Flushes pending background writes first, otherwise the file may still hold an older
        // queue.
        flushSavedDocuments();
        std::ifstream in(queueFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string m_folder;
    LocalFilesDevice* m_device = nullptr;
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<StatisticsManager> m_manager;
    QueueHost* m_host = nullptr;
};

TEST_F(StatisticsQueueTest, AStatisticCarriesTheCommonParametersInOrderSignedWithTheAmountEncoded) {
    struct Case {
        bool language;
        std::string extra;
        int initialType;
        std::string amount;
        std::vector<std::string> names;
        std::string gameType;
        std::string rawAmount;
    };
    // The pairs every statistic carries, in the order the server must receive them.
    const std::vector<std::string> common = {"cmd",     "udid",    "version",  "platform", "store",
                                             "game_type", "game_id", "timestamp", "timezone", "mana",
                                             "mana_buy", "elements", "episode", "session"};
    // Inserts the extras one after another from index at: with({"lang"}, 7) puts "lang" after
    // "game_id" and before "timestamp".
    auto with = [&](std::vector<std::string> extra, size_t at) {
        std::vector<std::string> names = common;
        for (auto& name : extra) names.insert(names.begin() + static_cast<long>(at++), name);
        return names;
    };
    std::vector<std::string> plain = common;
    plain.insert(plain.end(), {"event", "amount"});
    std::vector<std::string> full = with({"lang"}, 7);
    // The extra device parameter goes after the common pairs and before "event" and "amount".
    full.insert(full.end(), {"extra_key", "event", "amount"});
    // Initial game type 4 yields "PAID" and 1 yields "FREE_PAID"; the second amount "a b&c" must
    // travel as "a%20b%26c".
    const std::vector<Case> cases = {
        {false, "", 4, "", plain, "PAID", ""},
        {true, "extra_key=v1", 1, "a b&c", full, "FREE_PAID", "a%20b%26c"},
    };

    // A space and '&' in the UDID check that values are encoded and cannot split into extra pairs;
    // the log shows them decoded.
    m_device->texts["getUDID"] = "id with space&x=1";
    m_device->texts["getTimezone"] = "+03:00";
    Config& config = m_services->config();
    config.setUInt(ConfigKey::initgame_params_mana, 12);
    config.setUInt(ConfigKey::initgame_params_mana_buy, 3);
    config.setUInt(ConfigKey::social_net_session_number, 7);
    // Only the low 32 bits of the clock travel.
    m_services->now = (int64_t{1} << 32) + 5;

    // The server log keeps growing across cases, so each case waits for one more entry and reads
    // the last.
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gameType);
        m_device->texts["getExtraStatParams"] = c.extra;
        m_device->numbers["getInitialGameType"] = c.initialType;
        StatisticsManager& manager = makeManager();
        m_host->hasLanguage = c.language;
        m_host->opened = 7;
        m_host->game = "main game/1";
        manager.sendEvent("STAT_TEST", c.amount);
        sendFrontAndWait();

        const httptest::Json request = waitForLog(++sent).items.back();
        EXPECT_EQ(request["sig_ok"].text, "true");
        std::vector<std::string> names;
        for (const auto& pair : request["params"].items) names.push_back(pair[0].text);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(loggedParam(request, "cmd"), "stat");
        EXPECT_EQ(loggedParam(request, "udid"), "id with space&x=1");
        EXPECT_EQ(loggedParam(request, "timezone"), "+03:00");
        EXPECT_EQ(loggedParam(request, "game_type"), c.gameType);
        EXPECT_EQ(loggedParam(request, "timestamp"), "5");
        EXPECT_EQ(loggedParam(request, "mana"), "12");
        EXPECT_EQ(loggedParam(request, "mana_buy"), "3");
        EXPECT_EQ(loggedParam(request, "session"), "7");
        EXPECT_EQ(loggedParam(request, "elements"), "7");
        EXPECT_EQ(loggedParam(request, "episode"), "main game/1");
        EXPECT_EQ(loggedParam(request, "lang"), c.language ? "EN" : "<none>");
        EXPECT_EQ(loggedParam(request, "amount"), c.amount);
        // The signed query ends in the amount exactly as it was encoded.
        const std::string query = request["query"].text;
        // Everything before "&sig=" is the signed part; its end must be the amount pair in its
        // encoded form.
        const std::string signedPart = query.substr(0, query.rfind("&sig="));
        const std::string ending = "&amount=" + c.rawAmount;
        EXPECT_EQ(signedPart.substr(signedPart.size() - ending.size()), ending);
        // The episode "main game/1" must appear with its space and slash encoded.
        EXPECT_NE(query.find("&episode=main%20game%2F1&"), std::string::npos) << query;
        EXPECT_TRUE(manager.queuedForms().empty());
    }
}

TEST_F(StatisticsQueueTest, OnlyStatus200RemovesTheFrontAndTheNextGoes300MsLater) {
    StatisticsManager& manager = makeManager();
    // The first request is held, so STAT_A stays in flight while frames pass.
    script("stat", "hold");
    manager.sendEvent("STAT_A", "");
    manager.sendEvent("STAT_B", "");
    manager.update(0.0);
    waitForLog(1);
    // However many frames pass, nothing else goes while the front is out.
    for (int frame = 0; frame < 20; ++frame) manager.update(1000.0);
    EXPECT_TRUE(manager.isInFlight());
    release("stat");
    ASSERT_TRUE(waitUntil([&] { return !manager.isInFlight(); }));
    ASSERT_EQ(manager.queuedForms().size(), 1u);
    EXPECT_EQ(eventOf(manager.queuedForms()[0]), "STAT_B");

    // 299 ms is one short of the 300 ms delay set by the 200 answer.
    manager.update(299.0);
    EXPECT_FALSE(manager.isInFlight());
    // The extra 1 ms completes the 300 ms, so STAT_B goes now.
    sendFrontAndWait(1.0);
    EXPECT_TRUE(manager.queuedForms().empty());
    EXPECT_EQ(loggedEvents(waitForLog(2)), (std::vector<std::string>{"STAT_A", "STAT_B"}));
}

TEST_F(StatisticsQueueTest, AFailedOrUnansweredRequestStaysAtTheFrontAndIsRetried15SecondsLater) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Each case leaves the request failed or unanswered; either way the front must stay.
    const std::vector<Case> cases = {
        {"status 500", [&] { script("stat", "500"); }},
        {"refused connection",
         [&] {
             // A port that refuses connections, so the request fails without any answer from the
             // server.
             m_services->config().setString(ConfigKey::game_server_stats_url,
                                            "http://127.0.0.1:" + std::to_string(httptest::refusingPort()) +
                                                "/st/stats.php");
         }},
        // The client gives up after its receive limit (2 s here).
        {"no answer", [&] { script("stat", "hold"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets the URL each case, because the refused-connection case changed it.
        m_services->config().setString(ConfigKey::game_server_stats_url, m_server->url("/st/stats.php"));
        StatisticsManager& manager = makeManager();
        manager.sendEvent("STAT_KEPT", "");
        manager.sendEvent("STAT_LATER", "");
        c.arrange();
        sendFrontAndWait();
        // Frees any held request so it cannot answer during a later case.
        release("stat");
        ASSERT_EQ(manager.queuedForms().size(), 2u);
        EXPECT_EQ(eventOf(manager.queuedForms()[0]), "STAT_KEPT");
        const uint64_t sent = manager.sentCount();
        // 14999 ms is one short of the 15 s retry delay.
        manager.update(14999.0);
        EXPECT_FALSE(manager.isInFlight());
        EXPECT_EQ(manager.sentCount(), sent);
        // The answer may come before the test looks (a refused connection
        // is answered at once), so what is counted is the sending itself; a
        // frame that finds the lock taken sends at the next one.
        manager.update(1.0);
        ASSERT_TRUE(waitUntil([&] {
            // Calls update again while nothing has been sent, covering a frame that found the lock
            // taken.
            if (manager.sentCount() == sent) manager.update(0.0);
            return manager.sentCount() == sent + 1;
        })) << "the same front goes again";
        ASSERT_TRUE(waitUntil([&] { return !manager.isInFlight(); }));
    }
}

TEST_F(StatisticsQueueTest, TheFrameNeverWaitsForTheLockAndTheDelayStillCountsDown) {
    StatisticsManager& manager = makeManager();
    manager.sendEvent("STAT_A", "");
    manager.sendEvent("STAT_B", "");
    // STAT_A's answer leaves STAT_B queued behind a 300 ms delay.
    sendFrontAndWait();  // the answer sets a 300 ms delay

    std::mutex gate;
    std::condition_variable changed;
    bool held = false;
    bool done = false;
    // Holds the manager's queue lock on another thread until the main thread sets done.
    std::thread holder([&] {
        manager.queueLock().lock();
        {
            std::lock_guard<std::mutex> guard(gate);
            held = true;
        }
        changed.notify_all();
        std::unique_lock<std::mutex> wait(gate);
        changed.wait(wait, [&] { return done; });
        manager.queueLock().unlock();
    });
    {
        std::unique_lock<std::mutex> wait(gate);
        // Frames start only once the lock is certainly held.
        changed.wait(wait, [&] { return held; });
    }
    // 10 frames of 100 ms make 1000 ms, well past the 300 ms delay. If update waited for the lock,
    // this loop would never end, because the holder only lets go after done is set below.
    for (int frame = 0; frame < 10; ++frame) manager.update(100.0);
    {
        std::lock_guard<std::mutex> guard(gate);
        done = true;
    }
    changed.notify_all();
    holder.join();

    EXPECT_FALSE(manager.isInFlight()) << "nothing can be sent while another thread holds the lock";
    // A zero-length frame sends at once, which shows the delay was counted down while the lock was
    // held.
    manager.update(0.0);
    EXPECT_TRUE(manager.isInFlight()) << "the delay ran out while the lock was held";
    ASSERT_TRUE(waitUntil([&] { return !manager.isInFlight(); }));
}

TEST_F(StatisticsQueueTest, TheCapDropsTheOldestAndAnAnswerRemovesOnlyTheRequestItWasFor) {
    StatisticsManager& manager = makeManager();
    script("stat", "hold");
    manager.sendEvent("STAT_FIRST", "");
    manager.update(0.0);
    waitForLog(1);
    // STAT_FIRST plus 100 more makes 101, so the cap of 100 drops the oldest, the in-flight
    // STAT_FIRST.
    for (int i = 1; i <= 100; ++i) manager.sendEvent("STAT_" + std::to_string(i), "");
    std::vector<HttpForm> forms = manager.queuedForms();
    ASSERT_EQ(forms.size(), 100u);
    EXPECT_EQ(eventOf(forms.front()), "STAT_1") << "the oldest went";
    EXPECT_EQ(eventOf(forms.back()), "STAT_100") << "the newest is last";

    // The dropped request is answered with 200: the unsent STAT_1 stays.
    release("stat");
    ASSERT_TRUE(waitUntil([&] { return !manager.isInFlight(); }));
    forms = manager.queuedForms();
    ASSERT_EQ(forms.size(), 100u);
    EXPECT_EQ(eventOf(forms.front()), "STAT_1");
}

TEST_F(StatisticsQueueTest, LoadingTheFileAppliesNoCap) {
    std::vector<HttpForm> forms(150);
    for (size_t i = 0; i < forms.size(); ++i) {
        // Forms are written straight to the file, bypassing sendEvent and its cap.
        forms[i].method = 1;
        // The action starts with '?', so eventOf still finds "&event=" in it.
        forms[i].action = "?cmd=stat&event=STAT_" + std::to_string(i) + "&amount=";
    }
    // 150 forms, half again the cap, must all survive loading.
    std::ofstream(queueFile()) << statisticsQueueText(forms);
    StatisticsManager& manager = makeManager();
    const std::vector<HttpForm> loaded = manager.queuedForms();
    ASSERT_EQ(loaded.size(), 150u);
    EXPECT_EQ(eventOf(loaded.front()), "STAT_0");
    EXPECT_EQ(eventOf(loaded.back()), "STAT_149");
}

// The file as Python's xml.etree reads it: one line per form.
// The file once the writer has written it.
std::string readWithPython(const std::string& path) {
    flushSavedDocuments();
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "root = E.parse(sys.argv[1]).getroot()\n"
        "print(root.tag)\n"
        "for form in root:\n"
        "    kids = [c.tag for c in form]\n"
        "    ids = [i.text or '' for i in form.find('IDs')]\n"
        "    vals = [v.text or '' for v in form.find('Values')]\n"
        "    print(form.tag, repr(form.get('name')), form.get('method'), kids, ids, vals,"
        " form.find('Action').text)\n";
    const std::string scriptPath = path + ".py";
    std::ofstream(scriptPath) << script;
    // stderr is merged, so a parse error appears in the output and fails the line checks.
    FILE* pipe = popen(("/usr/bin/python3 " + scriptPath + " " + path + " 2>&1").c_str(), "r");
    std::string out;
    char buffer[4096];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pipe) pclose(pipe);
    return out;
}

TEST_F(StatisticsQueueTest, LosingFocusQueuesTheGoodsAndKeepsTheFileWrittenUntilFocusReturns) {
    StatisticsManager& manager = makeManager();
    m_host->goods = "{\"mana\":5,\"gold\":2}";
    manager.sendEvent("STAT_FIRST", "x");
    // While the app has focus, a new statistic does not create the file.
    EXPECT_FALSE(std::filesystem::exists(queueFile())) << "with focus the queue lives in memory";

    // Closing queues STAT_APPLICATION_CLOSE with the goods as its amount and writes the whole
    // queue to the file.
    manager.onApplicationClose();
    const std::string goods = urlEncode(urlEncode(m_host->goods));
    std::istringstream lines(readWithPython(queueFile()));
    std::string line;
    std::vector<std::string> read;
    while (std::getline(lines, line)) read.push_back(line);
    ASSERT_EQ(read.size(), 3u) << readWithPython(queueFile());
    EXPECT_EQ(read[0], "Queue");
    // The first form is STAT_FIRST: empty name, no IDs or Values for a GET, and the query in
    // Action.
    EXPECT_EQ(read[1].rfind("Form '' 1 ['IDs', 'Values', 'Action'] [] [] ?cmd=stat&udid=", 0), 0u) << read[1];
    const std::string closing = "&event=STAT_APPLICATION_CLOSE&amount=" + goods;
    EXPECT_EQ(read[2].substr(read[2].size() - closing.size()), closing) << read[2];

    // Every change rewrites it: the answer that removes STAT_FIRST...
    sendFrontAndWait();
    // The answer's thread hands the file over after it has let go of the queue.
    EXPECT_TRUE(waitUntil([&] { return readQueueFile().find("STAT_FIRST") == std::string::npos; }));
    // ...and a new statistic.
    manager.sendEvent("STAT_B", "");
    EXPECT_NE(readQueueFile().find("STAT_B"), std::string::npos);

    // Focus is back, so the queue lives only in memory again.
    manager.stopSaving();
    manager.sendEvent("STAT_C", "");
    EXPECT_EQ(readQueueFile().find("STAT_C"), std::string::npos) << "back in focus nothing is written";
}

TEST_F(StatisticsQueueTest, ARestartLoadsTheFileAndSendsInFileOrderWithPostFormsIntact) {
    StatisticsManager& first = makeManager();
    first.sendEvent("STAT_A", "");
    HttpForm purchase;
    purchase.method = OFX_HTTP_POST;
    // The ticket value is stored as given, already encoded, and must come back unchanged.
    purchase.addFormField("ticket", "t%2B1");
    purchase.addFormField("price", "1.99");
    first.queueRequest("STAT_INAPP_BUY", "pack", purchase);
    first.sendEvent("STAT_C", "");
    // Writes A, the purchase, C and the close event to the file in that order.
    first.onApplicationClose();
    flushSavedDocuments();

    // makeManager destroys the first manager, and the new one loads the four forms from the file.
    StatisticsManager& second = makeManager();
    const std::vector<HttpForm> loaded = second.queuedForms();
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(loaded[1].method, OFX_HTTP_POST);
    EXPECT_EQ(loaded[1].formIds, (std::vector<std::string>{"ticket", "price"}));
    EXPECT_EQ(loaded[1].formValues, (std::vector<std::string>{"t%2B1", "1.99"}));

    // Each frame carries 300 ms, enough to cover the delay after each 200 answer before the next
    // send.
    for (int i = 0; i < 4; ++i) sendFrontAndWait(300.0);
    const httptest::Json log = waitForLog(4);
    EXPECT_EQ(loggedEvents(log),
              (std::vector<std::string>{"STAT_A", "STAT_INAPP_BUY", "STAT_C", "STAT_APPLICATION_CLOSE"}));
    const httptest::Json& post = log.items[1];
    EXPECT_EQ(post["method"].text, "POST");
    EXPECT_EQ(post["sig_ok"].text, "true");
    // The client posts the fields in its own order.
    std::map<std::string, std::string> fields;
    for (const auto& pair : post["form"].items) fields[pair[0].text] = pair[1].text;
    EXPECT_EQ(fields, (std::map<std::string, std::string>{{"ticket", "t%2B1"}, {"price", "1.99"}}));
    EXPECT_EQ(log.items[0]["method"].text, "GET");
}

TEST_F(StatisticsQueueTest, QueueFilesAreReadLenientlyAndABrokenOneIsKeptBeside) {
    struct Case {
        const char* text;
        size_t forms;
        const char* firstAction;
    };
    // Empty text loads nothing and keeps nothing. Broken text loads nothing and is kept beside the
    // queue file. Another root name is still read, with "&amp;" decoded. Non-Form children are
    // skipped, and a Form without Action gets an empty action.
    const std::vector<Case> cases = {
        {"", 0, ""},
        {"<Queue><Form", 0, ""},
        {"not xml at all", 0, ""},
        {"<Other><Form method=\"2\"><Action>?cmd=stat&amp;event=X</Action></Form></Other>", 1, "?cmd=stat&event=X"},
        {"<Queue><Form/><Item/><Form name=\"n\"><Action>b</Action></Form></Queue>", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Clears the last case's copy so each case checks only its own.
        std::filesystem::remove(queueFile() + ".broken");
        std::ofstream(queueFile()) << c.text;
        StatisticsManager& manager = makeManager();
        const std::vector<HttpForm> loaded = manager.queuedForms();
        ASSERT_EQ(loaded.size(), c.forms);
        if (c.forms > 0) { EXPECT_EQ(loaded[0].action, c.firstAction); }
        flushSavedDocuments();
        // Only text that is not empty and yielded no forms counts as broken.
        const bool broken = c.forms == 0 && *c.text;
        EXPECT_EQ(std::filesystem::exists(queueFile() + ".broken"), broken);
        if (broken) {
            std::vector<HttpForm> inPlace;
            // After the broken text is moved aside, a readable queue file takes its place.
            EXPECT_TRUE(parseStatisticsQueue(readQueueFile(), inPlace)) << "a queue file took its place";
        }
    }
}

TEST_F(StatisticsQueueTest, AnAnswerAfterTheQueueIsDeletedReachesNobody) {
    StatisticsManager& manager = makeManager();
    script("stat", "hold");
    manager.sendEvent("STAT_A", "");
    manager.update(0.0);
    waitForLog(1);
    // The manager is destroyed while its request is still held by the server.
    m_manager.reset();
    // The answer now arrives with no manager left to receive it.
    release("stat");
    // Stopping the client waits for the request in flight and its answer.
    endSession();
    // Passes as long as ending the session, with its late answer, finishes without failing.
    SUCCEED();
}

} // namespace
