/*
 * Tests SteamworksManager against an OfflineSteamClient that reads its behaviour from a steam.cfg
 * text, covering start-up errors, the callback pump on the app scheduler, achievement forwarding
 * and shutdown. The purchase fixture adds a local EchoServer run from a Python script. Tests set
 * its replies through /control/reply and read back what it received through /control/log. They
 * then walk the manager through the start request, the overlay's MicroTxnAuthorizationResponse_t,
 * the end request and the final callback. HTTP results reach the test only when runMainThreadTasks
 * runs, and Steam callbacks only when the scheduler passes the pump period, so tests alternate
 * runUntil and tick in that order.
 */
#include "app/QueuedBoxes.h"
#include "platform/win/SteamworksManager.h"

#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "core/WorldRecorders.h"
#include "core/ofxHttpUtils.h"
#include "game/AchievementsMng.h"
#include "menus/BuyInAppWaitScreen.h"
#include "platform/steam/OfflineSteamClient.h"
#include "platform/win/PlatformWorld.h"
#include "platform/win/SteamDevice.h"
#include "platform/win/WinPMApp.h"
#include "shop/BonusChecker.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/InAppManager.h"
#include "ui/YMessageBox.h"
#include "core/FileText.h"
#include "utils/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

// A certificate for 127.0.0.1 made with the openssl tool and trusted by this
// process: OpenSSL reads SSL_CERT_FILE when the client's TLS context is made,
// at the first https request, after this set-up.
class TrustedCertificate : public testing::Environment {
public:
    // Holds the folder with payments.crt and payments.key, or stays empty when either step of
    // SetUp fails; the https case checks this before starting a TLS server.
    static std::string dir;

    void SetUp() override {
        char pattern[] = "/tmp/pk_steam_certXXXXXX";
        // If no temporary folder can be made, dir stays empty and the https case reports a failure
        // instead of crashing.
        if (!mkdtemp(pattern)) return;
        dir = pattern;
        std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                              " -subj /CN=payments -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                              dir + "/payments.key' -out '" + dir + "/payments.crt' >/dev/null 2>&1";
        // A failed openssl run leaves a half-filled folder, so it is removed and dir is cleared,
        // which marks the certificate as unavailable.
        if (std::system(command.c_str()) != 0) {
            fs::remove_all(dir);
            dir.clear();
            return;
        }
        // The last argument 1 overwrites any SSL_CERT_FILE already set, so only this certificate
        // is trusted for the test run.
        setenv("SSL_CERT_FILE", (dir + "/payments.crt").c_str(), 1);
    }
    // Nothing is removed when SetUp gave up, since dir is then empty.
    void TearDown() override {
        if (!dir.empty()) fs::remove_all(dir);
    }
};
std::string TrustedCertificate::dir;
// Registration happens during static initialisation, and gtest takes ownership of the environment;
// the pointer is kept only so the call runs.
testing::Environment* const certificate = testing::AddGlobalTestEnvironment(new TrustedCertificate);

class SteamworksWorld : public PlatformWorld<SteamDevice> {
protected:
    // The manager goes first because init may have been handed achievements.get(). The Steam
    // client is uninstalled before the base tear-down so the next test starts with no client.
    void TearDown() override {
        manager.reset();
        achievements.reset();
        installSteamClient(nullptr);
        PlatformWorld<SteamDevice>::TearDown();
    }
    // A client answering from the settings text, knowing the shipped
    // achievements less `refused`.
    OfflineSteamClient* installClient(const std::string& settings, const std::string& refused = "") {
        // The configuration folder may not exist yet in a fresh world, so it is created before
        // steam.cfg is written.
        fs::create_directories(configFolder);
        writeFileText(configFolder + "/steam.cfg", settings);
        // The names come from the shipped achievements file; removing `refused` makes the client
        // reject exactly that one name.
        std::set<std::string> names =
            OfflineSteamClient::achievementNamesOf(app->resourcePath("data/achievements.xml"));
        names.erase(refused);
        auto made = std::make_unique<OfflineSteamClient>(std::move(names));
        OfflineSteamClient* client = made.get();
        // Ownership moves to the installed client; the returned raw pointer only lets the test
        // post callbacks and read the client's settings.
        installSteamClient(std::move(made));
        return client;
    }
    // Reads the file where the manager writes each achievement it stored, one name per line.
    std::string storedAchievements() const { return readFileText(dataFolder + "/steam/achievements.txt"); }

    std::unique_ptr<AchievementsMng> achievements;
    // Made at construction so every test has an unstarted manager; tests that need another one
    // replace it.
    std::unique_ptr<SteamworksManager> manager = std::make_unique<SteamworksManager>();
};

TEST_F(SteamworksWorld, WithoutClientLogonOrStatsItShowsWhyAndStartsNoPump) {
    struct Case {
        const char* settings;  // null: no client installed
        const char* box;
    } cases[] = {{nullptr, "ERROR_NO_STEAM"},
                 {"running=0\n", "ERROR_NO_STEAM"},
                 {"stats=0\n", "ERROR_NO_PERSONAL_STATS"},
                 {"logged_on=0\n", "ERROR_NO_STEAM"}};
    // Each case gets a fresh manager and starts with no client, because the previous iteration
    // uninstalls it. Answering the box empties the queue, so the size check of 1 holds in every
    // round.
    for (const Case& c : cases) {
        // A null settings text installs no client at all. That case and the running=0 and
        // logged_on=0 cases all expect ERROR_NO_STEAM; only stats=0 gets its own box.
        if (c.settings) installClient(c.settings);
        manager = std::make_unique<SteamworksManager>();
        EXPECT_FALSE(manager->init(nullptr)) << c.box;
        ASSERT_EQ(queuedBoxes(*app).size(), 1u);
        const YMessageBox& box = *queuedBoxes(*app)[0].box;
        EXPECT_EQ(box.textKey(), c.box);
        EXPECT_EQ(box.middleButton(), "DISMISS");
        // A failed init must not leave the manager on the scheduler, or it would pump a client
        // that never started.
        EXPECT_FALSE(app->getScheduler().isScheduled(manager.get()));
        answerOldestBox(*app, YMessageBox::kMiddle);
        installSteamClient(nullptr);
    }
}

TEST_F(SteamworksWorld, StartsTheClientEmptiesImagesAndPumpsOnTheScheduler) {
    // app_id and user_id set here are read back below as appIdText and steamIdText.
    OfflineSteamClient* client = installClient("app_id=7\nuser_id=76561190000000042\n");
    fs::create_directories(dataFolder + "/img/sub");
    writeFileText(dataFolder + "/img/sub/old.png", "old");
    writeFileText(root + "/outside.png", "keep");
    // The symlink points outside the image folder. Emptying the folder must remove the link itself
    // and leave outside.png with its "keep" text.
    fs::create_symlink(root + "/outside.png", dataFolder + "/img/link.png");

    ASSERT_TRUE(manager->init(nullptr));
    EXPECT_TRUE(queuedBoxes(*app).empty());
    EXPECT_EQ(client->overlayNotificationPosition(), 2);
    EXPECT_TRUE(client->hasWarningHook());
    EXPECT_TRUE(fs::is_directory(dataFolder + "/img"));
    EXPECT_TRUE(fs::is_empty(dataFolder + "/img"));
    EXPECT_EQ(readFileText(root + "/outside.png"), "keep");
    EXPECT_EQ(manager->steamIdText(), "76561190000000042");
    EXPECT_EQ(manager->appIdText(), "7");

    // The pump runs the client's callbacks every 0.1 s of frame time.
    int delivered = 0;
    client->setMicroTxnHandler([&](const MicroTxnAuthorizationResponse_t&) { ++delivered; });
    client->postMicroTxnAuthorization(MicroTxnAuthorizationResponse_t());
    // 50 ms is under the 100 ms period, so nothing is delivered. The next 60 ms brings the total
    // to 110 ms, the pump fires once, and the posted response reaches the handler.
    app->getScheduler().update(50.0);
    EXPECT_EQ(delivered, 0);
    app->getScheduler().update(60.0);
    EXPECT_EQ(delivered, 1);
    client->postMicroTxnAuthorization(MicroTxnAuthorizationResponse_t());
    // A second response needs another full period; a 100 ms frame provides it.
    app->getScheduler().update(100.0);
    EXPECT_EQ(delivered, 2);
}

TEST_F(SteamworksWorld, ShortIdsArePaddedToTenPlaces) {
    installClient("user_id=42\n");
    ASSERT_TRUE(manager->init(nullptr));
    // "42" has two digits, so eight spaces are added in front to reach ten characters; the
    // 17-digit id above is longer than ten and is left as it is.
    EXPECT_EQ(manager->steamIdText(), "        42");
}

TEST_F(SteamworksWorld, DoneAchievementsAreSetAgainAndNewOnesStoredAtOnce) {
    installClient("");
    achievements = std::make_unique<AchievementsMng>();
    // This unlock happens before init. Starting the manager must still set it and store it, as the
    // first check shows.
    achievements->unlock("701332");  // before the client runs
    ASSERT_TRUE(manager->init(achievements.get()));
    EXPECT_EQ(storedAchievements(), "701332\n");

    // Two in one frame: both set, each stored.
    achievements->unlock("grp.001_a_good_start");
    achievements->unlock("grp.002_worlds_diversity");
    // No tick runs between the unlocks and the check, so each unlock is stored during the unlock
    // call itself.
    EXPECT_EQ(storedAchievements(), "701332\ngrp.001_a_good_start\ngrp.002_worlds_diversity\n");
}

// Hears achievements after the manager.
struct LaterListener : EventListener {
    std::vector<std::string> heard;
    // Always returns false so it never consumes an event. It records only events whose parameter
    // is an Achievement.
    bool onEvent(Event* event) override {
        if (const Achievement* a = event->parameter.asObject<Achievement>()) heard.push_back(a->openfeintid);
        return false;
    }
};

TEST_F(SteamworksWorld, ARefusedNameAnswersFalseAndTheEventGoesOn) {
    // This client knows every shipped achievement except grp.003_half_the_battle, so setting that
    // one fails.
    installClient("", "grp.003_half_the_battle");
    ASSERT_TRUE(manager->init(nullptr));
    LaterListener later;
    EventManager::instance()->addListener(event_achievement, &later);

    Achievement refused;
    refused.done = true;
    refused.openfeintid = "grp.003_half_the_battle";
    Event refusedEvent(event_achievement, nullptr, EventParameter::fromObject(&refused));
    // A name the client refuses makes onEvent return false. Sent through the EventManager, the
    // same event therefore continues to the later listener, which records it.
    EXPECT_FALSE(manager->onEvent(&refusedEvent));
    EXPECT_FALSE(EventManager::instance()->sendEvent(&refusedEvent));
    EXPECT_EQ(later.heard, std::vector<std::string>{"grp.003_half_the_battle"});

    Achievement taken = refused;
    taken.openfeintid = "grp.004_practice_makes_perfect";
    Event takenEvent(event_achievement, nullptr, EventParameter::fromObject(&taken));
    // A name the client accepts is consumed, so the later listener never hears it and `heard`
    // keeps its single entry.
    EXPECT_TRUE(EventManager::instance()->sendEvent(&takenEvent));  // consumed
    EXPECT_EQ(later.heard.size(), 1u);

    // Not done, or not an achievement: not for Steam.
    taken.done = false;
    // Even with a known name, an achievement whose done flag is false is not forwarded.
    EXPECT_FALSE(manager->onEvent(&takenEvent));
    // An event built without a parameter has no Achievement object to read.
    Event text(event_achievement, nullptr);
    EXPECT_FALSE(manager->onEvent(&text));
    EventManager::instance()->removeListener(&later);
    // Only the accepted name was stored; neither the refused event nor the ones ignored after it
    // left a line.
    EXPECT_EQ(storedAchievements(), "grp.004_practice_makes_perfect\n");
}

TEST_F(SteamworksWorld, LeavingStopsThePumpAndTheClient) {
    OfflineSteamClient* client = installClient("");
    ASSERT_TRUE(manager->init(nullptr));
    // After shutdown the scheduler must no longer hold the manager, and the client must report
    // that it is no longer initialised.
    manager->shutdown();
    EXPECT_FALSE(app->getScheduler().isScheduled(manager.get()));
    EXPECT_FALSE(client->isInitialised());
}

// --- Purchases ---

TEST(SteamworksPrice, TheStartRequestNamesTheDigitsOfThePriceText) {
    // priceDigits joins every digit in the text and drops leading zeros. For example, "1 234,50
    // RUB" gives "123450" and "007" gives "7"; text without digits, or with only zeros, gives "0".
    // The last case shows that the result is handled as text, not parsed into an integer, because
    // it has more digits than any built-in integer holds.
    const std::pair<const char*, const char*> cases[] = {
        {"0.99 USD", "99"},         {"1.99 EUR", "199"},      {"199 RUB", "199"},
        {"1 234,50 RUB", "123450"}, {"USD", "0"},             {"", "0"},
        {"0.00", "0"},              {"007", "7"},             {"99999999999999999999999 X", "99999999999999999999999"},
    };
    for (const auto& c : cases) EXPECT_EQ(SteamworksManager::priceDigits(c.first), c.second) << c.first;
}

// Keeps the arguments of the most recent purchase callback, how many times it was called, and the
// thread that called it, so tests can check for one delivery on the main thread.
struct PurchaseResult {
    int calls = 0;
    std::string product;
    std::string transaction;
    bool success = false;
    std::string error;
    std::thread::id thread;
};

// A started manager with the payment stand-in, its own HTTP client and a
// product list holding "mana200" at "1.99 EUR" and "mana450" at "3.49 EUR".
class SteamPurchaseWorld : public SteamworksWorld {
protected:
    static constexpr uint32_t kAppId = 480;
    static constexpr uint64_t kOrder = 90000000000000123ULL;  // beyond a double's exact integers
    // The same number as kOrder written as text; the start reply carries it as a JSON string and
    // the end query must repeat it exactly.
    static constexpr const char* kOrderText = "90000000000000123";
    static constexpr const char* kSteamId = "76561190000000042";

    void SetUp() override {
        SteamworksWorld::SetUp();
        // app_id 480 and this user id must match kAppId and kSteamId; authorize() and the expected
        // query texts depend on them.
        client = installClient("app_id=480\nuser_id=76561190000000042\n");
        ASSERT_TRUE(manager->init(nullptr));
        manager->setHttpClient(http.get());
        // productListed is read each time the finder is called, so a case can take a product out
        // of the list between purchases.
        manager->setProductFinder([this](const std::string& id) -> std::optional<std::string> {
            if (id == "mana200" && productListed) return std::string("1.99 EUR");
            if (id == "mana450" && productListed) return std::string("3.49 EUR");
            return std::nullopt;
        });
    }
    void TearDown() override {
        // The HTTP client is stopped before the base tear-down releases the manager and the Steam
        // client.
        http->stop();
        SteamworksWorld::TearDown();
    }

    void startStandIn(const std::string& scheme = "http") {
        if (scheme == "https") {
            const std::string& dir = TrustedCertificate::dir;
            // The https server uses the certificate made by TrustedCertificate, which is the one
            // the process trusts; with empty paths the server speaks plain http.
            standIn = std::make_unique<httptest::EchoServer>(dir + "/payments.crt", dir + "/payments.key",
                                                             std::vector<std::string>{}, standInScript());
        } else {
            standIn = std::make_unique<httptest::EchoServer>(std::string(), std::string(),
                                                             std::vector<std::string>{}, standInScript());
        }
        ASSERT_TRUE(standIn->ok());
        // Kept so that url(), script() and requests() use the same scheme as the server.
        this->scheme = scheme;
    }
    static std::string standInScript() { return std::string(PK_TESTS_DIR) + "/platform/win/fixtures/payment_stand_in.py"; }
    void setEndpoints(const std::string& start, const std::string& end) {
        config().setString(ConfigKey::steam_payment_start_url, start);
        config().setString(ConfigKey::steam_payment_end_url, end);
    }
    // The stand-in's endpoints under the prefix.
    void useStandIn(const std::string& prefix) {
        // Each test or case uses its own prefix, so the server's log can be filtered per purchase.
        setEndpoints(standIn->url(prefix + "/start", scheme), standIn->url(prefix + "/end", scheme));
    }
    void script(const std::string& path, int status, const std::string& body) {
        // Tells the server to answer `path` with this status and body; a control reply other than
        // 200 stops the test at once.
        HttpExchange done = HttpTransport::exchange(
            OFX_HTTP_PUT, standIn->url("/control/reply?path=" + path + "&status=" + std::to_string(status), scheme),
            {}, body, std::chrono::seconds(10), std::chrono::seconds(10));
        ASSERT_EQ(done.status, 200) << done.error;
    }
    // The payment requests the stand-in received at paths under the prefix.
    std::vector<httptest::Json> requests(const std::string& prefix) {
        HttpExchange done = HttpTransport::exchange(OFX_HTTP_GET, standIn->url("/control/log", scheme), {}, "",
                                                    std::chrono::seconds(10), std::chrono::seconds(10));
        std::vector<httptest::Json> out;
        for (const httptest::Json& entry : httptest::Json::parse(done.body).items)
            if (entry["path"].text.rfind(prefix + "/", 0) == 0) out.push_back(entry);
        return out;
    }

    void buy(const std::string& product = "mana450") {
        manager->buy(product, [this](const std::string& product, const std::string& transaction, bool success,
                                     const std::string& error) {
            ++result.calls;
            result.product = product;
            result.transaction = transaction;
            result.success = success;
            result.error = error;
            result.thread = std::this_thread::get_id();
        });
    }
    // Runs the main thread's hand-overs until the condition holds; false
    // when it never does.
    template <class Condition>
    bool runUntil(Condition condition) {
        // The 30 s deadline keeps a purchase that never advances from hanging the test; the
        // caller's ASSERT turns the false result into a failure.
        auto limit = waiting::deadline(std::chrono::seconds(30));
        while (!condition()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Results from HTTP worker threads are handed to the main thread, so the condition can
            // change only after these tasks run.
            app->runMainThreadTasks();
        }
        return true;
    }
    // A little over the pump's 0.1 s, so every call is one tick.
    void tick() { app->getScheduler().update(110.0); }
    // The default appId and order match what the start reply carries; passing others simulates
    // answers that belong to another application or order.
    void authorize(bool approved, uint32_t appId = kAppId, uint64_t order = kOrder) {
        MicroTxnAuthorizationResponse_t response;
        response.appId = appId;
        response.orderId = order;
        response.authorized = approved ? 1 : 0;
        client->postMicroTxnAuthorization(response);
    }
    // Builds the start reply with a transaction id and the order id as a string; the defaults give
    // "tx-7" and kOrderText.
    static std::string opened(const char* transaction = "tx-7", const char* order = kOrderText) {
        return std::string(R"({"result": "OK", "params": {"transid": ")") + transaction + R"(", "orderid": ")" +
               order + "\"}}";
    }

    OfflineSteamClient* client = nullptr;
    std::unique_ptr<ofxHttpUtils> http = std::make_unique<ofxHttpUtils>();
    std::unique_ptr<httptest::EchoServer> standIn;
    std::string scheme = "http";
    bool productListed = true;
    PurchaseResult result;
    // Captured on the thread running the test, which is the app's main thread; every callback is
    // compared with it.
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(SteamPurchaseWorld, APurchaseRunsThroughTheServerAndTheOverlayAndCompletesOnTheNextTick) {
    // The same purchase runs twice, once over each scheme; the server is replaced and the result
    // is reset at the start of each round.
    for (const std::string scheme : {"http", "https"}) {
        SCOPED_TRACE(scheme);
        // An empty dir means SetUp could not make the certificate. The https round then fails on
        // purpose instead of being skipped silently.
        if (scheme == "https" && TrustedCertificate::dir.empty()) {
            ADD_FAILURE() << "the openssl tool could not make a certificate";
            continue;
        }
        startStandIn(scheme);
        useStandIn("/pay");
        script("/pay/start", 200, opened());
        script("/pay/end", 200, R"({"result": "ok"})");
        result = PurchaseResult();

        buy("mana450");
        EXPECT_NE(dynamic_cast<BuyInAppWaitScreen*>(currentWaitScreen.get()), nullptr);
        EXPECT_TRUE(manager->showsWaitScreen());
        // Right after buy the state is still ready; it changes only once the start reply arrives
        // on the main thread.
        EXPECT_EQ(manager->purchaseState(), SteamworksManager::kPurchaseReady);
        ASSERT_TRUE(runUntil([&] { return manager->isAwaitingAuthorization(); }));
        std::vector<httptest::Json> sent = requests("/pay");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["path"].text, "/pay/start");
        // The price "3.49 EUR" becomes 349 through priceDigits. steamid is the user id from the
        // client's settings.
        EXPECT_EQ(sent[0]["query"].text, std::string("steamid=") + kSteamId + "&language=ru&price=349&description=mana");

        // Answers of another application or order, and nothing at all, change nothing.
        authorize(true, kAppId + 1);
        authorize(true, kAppId, kOrder + 1);
        // One tick delivers both mismatched answers; neither may end the wait or change the state.
        tick();
        EXPECT_TRUE(manager->isAwaitingAuthorization());
        EXPECT_EQ(manager->purchaseState(), SteamworksManager::kPurchaseReady);

        // The approval, twice in one pump: one end request.
        authorize(true);
        authorize(true);
        // Both approvals arrive in the same pump, but only the first is acted on; the later count
        // of two requests shows a single end request.
        tick();
        EXPECT_EQ(manager->purchaseState(), SteamworksManager::kEndRequested);
        ASSERT_TRUE(runUntil([&] { return manager->purchaseState() == SteamworksManager::kEndConfirmed; }));
        EXPECT_EQ(result.calls, 0);  // the server's "ok" only marks it
        // Confirmation by the server does not call back at once; the callback waits for the next
        // pump tick, so calls goes from 0 to 1 only here.
        tick();
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.product, "mana450");
        EXPECT_EQ(result.transaction, "tx-7");
        EXPECT_TRUE(result.success);
        EXPECT_EQ(result.error, "Ok");
        EXPECT_EQ(result.thread, mainThread);
        EXPECT_EQ(manager->purchaseState(), SteamworksManager::kPurchaseFinished);
        EXPECT_EQ(currentWaitScreen, nullptr);
        EXPECT_FALSE(manager->showsWaitScreen());

        sent = requests("/pay");
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[1]["path"].text, "/pay/end");
        EXPECT_EQ(sent[1]["query"].text, std::string("orderid=") + kOrderText + "&steamid=" + kSteamId);

        // A late approval of the finished order grants nothing more.
        authorize(true);
        // The tick delivers the late approval and the main-thread tasks run any HTTP result; the
        // second tick would deliver a callback. Neither adds a call or a request.
        tick();
        app->runMainThreadTasks();
        tick();
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(requests("/pay").size(), 2u);
    }
}

TEST_F(SteamPurchaseWorld, EveryFailureClosesTheWaitScreenAndTellsTheMainThreadOnce) {
    startStandIn();
    // A port where connections are refused; the case with no end replies points its end URL there.
    const std::string refused = "http://127.0.0.1:" + std::to_string(httptest::refusingPort());
    struct Reply {
        int status;
        const char* body;
    };
    struct Case {
        const char* name;
        std::vector<Reply> start;
        std::vector<Reply> end;  // empty: the end endpoint refuses connections
        int authorisation;       // -1 none, 0 refused, 1 approved
        const char* transaction;
        const char* error;
        // The purchaseState number expected after the failure: every case that fails at the start
        // shares one value, and every case that fails at the end shares another.
        int state;
        // How many payment requests the server logs for the case. "end unreachable" counts 1,
        // because its end request never reaches the server, and its error text is empty, as in a
        // failed connection.
        size_t requests;
    };
    const std::string ok = opened();
    const Case cases[] = {
        {"refused in the overlay", {{200, ok.c_str()}}, {{200, "{}"}}, 0, "", "inapp_user_cancelled", 1, 1},
        {"start status", {{500, ok.c_str()}}, {{200, "{}"}}, -1, "", "connection_error", 1, 1},
        {"start error member", {{200, R"({"result": "no", "error": "not_enough_funds"})"}}, {{200, "{}"}}, -1, "",
         "not_enough_funds", 1, 1},
        {"start error before result", {{200, R"({"error": "busy", "result": "fail"})"}}, {{200, "{}"}}, -1, "",
         "busy", 1, 1},
        {"start neither ok nor error", {{200, R"({"result": "later"})"}}, {{200, "{}"}}, -1, "", "connection_error",
         1, 1},
        {"start not JSON", {{200, "<html>"}}, {{200, "{}"}}, -1, "", "connection_error", 1, 1},
        {"start ok without an order", {{200, R"({"result": "ok", "params": {"transid": "t"}})"}}, {{200, "{}"}},
         -1, "", "connection_error", 1, 1},
        {"start ok with a word for an order",
         {{200, R"({"result": "ok", "params": {"transid": "t", "orderid": "1&x=2"}})"}}, {{200, "{}"}}, -1, "",
         "connection_error", 1, 1},
        {"end status", {{200, ok.c_str()}}, {{503, R"({"result": "ok"})"}}, 1, "tx-7", "connection_error", 2, 2},
        {"end error member", {{200, ok.c_str()}}, {{200, R"({"result": "FAIL", "error": "order_expired"})"}}, 1,
         "tx-7", "order_expired", 2, 2},
        {"end unreachable", {{200, ok.c_str()}}, {}, 1, "tx-7", "", 2, 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefixes /case1, /case2 and so on keep each case's scripted replies and logged requests
        // apart on the one server.
        std::string prefix = "/case" + std::to_string(++index);
        useStandIn(prefix);
        for (const Reply& r : c.start) script(prefix + "/start", r.status, r.body);
        for (const Reply& r : c.end) script(prefix + "/end", r.status, r.body);
        if (c.end.empty()) config().setString(ConfigKey::steam_payment_end_url, refused + "/end");
        result = PurchaseResult();

        buy();
        // Cases that fail at the start never reach the overlay, so they wait only for the
        // callback. The others wait for the question and then answer it.
        if (c.authorisation >= 0) {
            ASSERT_TRUE(runUntil([&] { return manager->isAwaitingAuthorization(); }));
            authorize(c.authorisation == 1);
            tick();
        }
        ASSERT_TRUE(runUntil([&] { return result.calls > 0; }));
        EXPECT_EQ(result.product, "mana450");
        EXPECT_EQ(result.transaction, c.transaction);
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.thread, mainThread);
        EXPECT_EQ(manager->purchaseState(), c.state);
        EXPECT_EQ(currentWaitScreen, nullptr);
        EXPECT_FALSE(manager->showsWaitScreen());
        EXPECT_EQ(requests(prefix).size(), c.requests);

        // Nothing more of it is heard.
        authorize(true);
        tick();
        tick();
        app->runMainThreadTasks();
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(manager->isAwaitingAuthorization());
    }
}

TEST_F(SteamPurchaseWorld, ATransportFailureOfTheStartGivesAnEmptyTextOnTheMainThread) {
    std::string refused = "http://127.0.0.1:" + std::to_string(httptest::refusingPort());
    setEndpoints(refused + "/start", refused + "/end");
    buy();
    // The worker's failure, handed over, waits for the main thread.
    ASSERT_TRUE(waiting::waitUntil([&] { return http->queueIsIdle(); }, std::chrono::seconds(30)));
    EXPECT_EQ(result.calls, 0);
    ASSERT_TRUE(runUntil([&] { return result.calls > 0; }));
    EXPECT_EQ(result.error, "");
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.thread, mainThread);
    EXPECT_EQ(currentWaitScreen, nullptr);
}

TEST_F(SteamPurchaseWorld, APurchaseThatCannotBeSentFailsAtOnce) {
    startStandIn();
    struct Case {
        const char* name;
        bool listed;
        std::string start;
        std::string end;
        const char* error;
    } cases[] = {
        {"not in the list", false, standIn->url("/a/start"), standIn->url("/a/end"), "product_not_found"},
        {"endpoints not set", true, "", "", "connection_error"},
        {"start endpoint not set", true, "", standIn->url("/b/end"), "connection_error"},
        {"end endpoint not set", true, standIn->url("/c/start"), "", "connection_error"},
        {"not a web address", true, "ftp://127.0.0.1/start", standIn->url("/d/end"), "connection_error"},
        {"not an address", true, "payments", standIn->url("/e/end"), "connection_error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the product unlisted the error is product_not_found even though both endpoints are
        // valid.
        productListed = c.listed;
        setEndpoints(c.start, c.end);
        result = PurchaseResult();
        buy();
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.product, "mana450");
        EXPECT_EQ(result.transaction, "");
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(currentWaitScreen, nullptr);
        EXPECT_FALSE(manager->showsWaitScreen());
    }
    EXPECT_TRUE(requests("").empty()) << "nothing is sent unless both endpoints are usable";
}

TEST_F(SteamPurchaseWorld, WithoutTheSteamPumpAPurchaseFailsAtOnce) {
    manager->shutdown();
    // This manager never ran init, so it has no client, pump or HTTP client. The purchase must
    // fail before sending anything, and port 1 is never contacted.
    manager = std::make_unique<SteamworksManager>();  // never started
    manager->setProductFinder([](const std::string&) { return std::optional<std::string>("0.99 USD"); });
    setEndpoints("http://127.0.0.1:1/start", "http://127.0.0.1:1/end");
    buy();
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(result.error, "connection_error");
    EXPECT_EQ(currentWaitScreen, nullptr);
}

// An order the server may still take money for is never reported failed:
// an overlay answered after the wait, and a record that cannot be written
// yet, are told "inapp_pending" and then their outcome in the same run.
TEST_F(SteamPurchaseWorld, OnePurchaseAtATimeAndAnOverlayLeftUnansweredLetsThePlayerGoWithTheOrderOpen) {
    startStandIn();
    useStandIn("/late");
    script("/late/start", 200, opened("tx-late"));
    script("/late/end", 200, R"({"result": "ok"})");
    // Collects every (product, transaction) pair the recorder accepts; recordLands decides whether
    // a write succeeds and is also the value returned to the manager.
    std::vector<std::pair<std::string, std::string>> recorded;
    bool recordLands = true;
    manager->setOrderRecorder([&](const std::string& product, const std::string& ticket) {
        if (recordLands) recorded.emplace_back(product, ticket);
        return recordLands;
    });

    buy("mana200");
    ASSERT_TRUE(runUntil([&] { return manager->isAwaitingAuthorization(); }));
    bool secondTold = false;
    // buy returns false while another order is still open. The second callback must never run, as
    // the later check of secondTold shows.
    EXPECT_FALSE(manager->buy("mana450", [&](const std::string&, const std::string&, bool, const std::string&) {
        secondTold = true;
    })) << "the first one's answer would be lost";

    // 0.11 s a tick: a little over two minutes.
    for (int i = 0; i < 1200 && result.calls == 0; ++i) tick();
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.error, SteamworksManager::kPurchasePending);
    EXPECT_EQ(currentWaitScreen, nullptr);
    // The callback reported pending and the wait screen is closed, but the order still accepts an
    // approval.
    EXPECT_TRUE(manager->isAwaitingAuthorization()) << "the order stays open";

    // The late approval completes the order, records it and tells it.
    authorize(true);
    tick();
    ASSERT_TRUE(runUntil([&] { return manager->purchaseState() == SteamworksManager::kEndConfirmed; }));
    tick();
    EXPECT_EQ(result.calls, 2);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.product, "mana200");
    EXPECT_EQ(result.transaction, "tx-late");
    // The recorder was called once, with the product and the transaction from the start reply.
    EXPECT_EQ(recorded, (std::vector<std::pair<std::string, std::string>>{{"mana200", "tx-late"}}));
    EXPECT_FALSE(secondTold);

    // A record that cannot be written is kept and written again; success
    // is told once it lands, and only once.
    recordLands = false;
    result = PurchaseResult();
    buy("mana450");
    ASSERT_TRUE(runUntil([&] { return manager->isAwaitingAuthorization(); }));
    authorize(true);
    tick();
    ASSERT_TRUE(runUntil([&] { return manager->purchaseState() == SteamworksManager::kEndConfirmed; }));
    tick();
    // The server confirmed the order but the record failed, so the player is told pending instead
    // of success.
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.product, "mana450");
    EXPECT_EQ(result.error, SteamworksManager::kPurchasePending);
    EXPECT_EQ(currentWaitScreen, nullptr);
    // Each tick retries the write; while it keeps failing, no further callback is made and one
    // order stays unrecorded.
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(manager->unrecordedOrderCount(), 1u);
    recordLands = true;
    // Once the write succeeds, success is told once and the unrecorded count drops to zero.
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(result.calls, 2);
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.transaction, "tx-late");
    EXPECT_EQ(manager->unrecordedOrderCount(), 0u);
    EXPECT_EQ(recorded.back(), (std::pair<std::string, std::string>{"mana450", "tx-late"}));
}

// The overlay's wait follows the time that passed, whatever the frames:
// after a long frame the pump fires with all the scheduler gathered, frame
// after frame, and the player was let go early.
TEST_F(SteamPurchaseWorld, TheOverlaysWaitCountsEachMillisecondOnce) {
    startStandIn();
    useStandIn("/wait");
    script("/wait/start", 200, opened("tx-wait"));
    struct Case {
        const char* name;
        // If a case gives fewer frames than the loop needs, the last frame length is used for
        // every remaining frame.
        std::vector<double> frames;  // the last one repeats
    };
    const Case cases[] = {
        {"a long frame, then short ones", {60000.0, 33.4}},
        {"frames of two pump ticks and more", {250.0}},
        {"steady frames", {16.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        result = PurchaseResult();
        buy("mana200");
        ASSERT_TRUE(runUntil([&] { return manager->isAwaitingAuthorization(); }));
        double passed = 0.0;
        double longest = 0.0;
        // The loop stops at the first callback. The bound of three times kAuthorizationWaitMs
        // keeps it finite if the pending answer never comes, which the check of calls then
        // reports.
        for (size_t i = 0; result.calls == 0 && passed < 3 * SteamworksManager::kAuthorizationWaitMs; ++i) {
            const double frame = c.frames[std::min(i, c.frames.size() - 1)];
            app->getScheduler().update(frame);
            passed += frame;
            longest = std::max(longest, frame);
        }
        EXPECT_EQ(result.calls, 1);
        EXPECT_EQ(result.error, SteamworksManager::kPurchasePending);
        // The pump's first firing may carry up to one period from before
        // the question; the last ends within the frame it was due in.
        EXPECT_GE(passed, SteamworksManager::kAuthorizationWaitMs - 100.0);
        // For example, with steady 16.7 ms frames `longest` is 16.7, so the pending answer must
        // come within about 116.7 ms after the wait has passed.
        EXPECT_LE(passed, SteamworksManager::kAuthorizationWaitMs + longest + 100.0);
    }
}

// The shop's "buy_energy" through the Steam device, the process's Steamworks
// manager and the payment stand-in to the granted mana and the finished
// purchase, with the events in their order; the same answer twice grants once.
TEST_F(SteamPurchaseWorld, ABuyCommandEndsIn200ManaOnceAndAFinishedPurchase) {
    startStandIn();
    useStandIn("/shop");
    script("/shop/start", 200, opened("tx-shop-0123456789"));
    script("/shop/end", 200, R"({"result": "ok"})");
    // The shop's Steam purchases are turned on before the commodities load.
    config().setString(ConfigKey::steam_inapp_enable, "1");
    app->loadCommodities();
    BonusChecker::createInstance();
    // This test uses the process-wide manager rather than the fixture's, and gives it the
    // fixture's Steam client, HTTP client and the app's product finder.
    SteamworksManager& steam = *SteamworksManager::instance();
    ASSERT_TRUE(steam.init(nullptr));
    steam.setHttpClient(http.get());
    steam.setProductFinder(WinPMApp::productFinder(app.get()));
    auto made = std::make_unique<InAppManager>();
    // Purchases are stored in purchases.xml, which is read back below.
    made->setStorePath(app->dataPath("purchases.xml"));
    InAppManager& inApps = *made;
    app->setInAppManager(std::move(made));
    inApps.start();
    // Runs any main-thread work queued by starting the in-app manager before the recorder begins
    // listening.
    app->runMainThreadTasks();
    EventRecorder events{"event_inapp_buy", "event_inapp_bought", "event_inapp_given", "e_update_inapp_widget",
                         "event_inapp_error"};
    Commodity& mana = *app->getCommodityManager()->findCommodity("mana");
    const uint32_t before = mana.count();

    app->handleCommand("buy_energy", {"inapp1"});
    EXPECT_NE(dynamic_cast<BuyInAppWaitScreen*>(currentWaitScreen.get()), nullptr);
    ASSERT_TRUE(runUntil([&] { return steam.isAwaitingAuthorization(); }));
    EXPECT_EQ(requests("/shop")[0]["query"].text,
              std::string("steamid=") + kSteamId + "&language=ru&price=199&description=mana");
    authorize(true);
    app->getScheduler().update(110.0);
    ASSERT_TRUE(runUntil([&] { return steam.purchaseState() == SteamworksManager::kEndConfirmed; }));
    app->getScheduler().update(110.0);
    EXPECT_EQ(currentWaitScreen, nullptr);
    // The order is written as product, a tab, then transaction, one order per line.
    EXPECT_EQ(readFileText(dataFolder + "/steam_orders.txt"), "mana200\ttx-shop-0123456789\n");
    EXPECT_EQ(inApps.purchases().at("tx-shop-0123456789").status, 1);
    // At this point the purchase is known to the in-app manager, but the mana has not yet been
    // granted.
    EXPECT_EQ(mana.count(), before);

    inApps.update(16.0);
    // One update grants the 200 mana; the next one moves the purchase to status 4, which is also
    // saved in purchases.xml.
    EXPECT_EQ(mana.count(), before + 200);
    inApps.update(16.0);
    EXPECT_EQ(inApps.purchases().at("tx-shop-0123456789").status, 4);
    EXPECT_NE(readFileText(dataFolder + "/purchases.xml").find("status=\"4\""), std::string::npos);
    EXPECT_EQ(events.names, (std::vector<std::string>{"event_inapp_buy", "event_inapp_bought", "event_inapp_given",
                                                       "e_update_inapp_widget"}));

    // The store reporting the same purchase again grants nothing more.
    inApps.onPurchaseResult("mana200", "tx-shop-0123456789", true, "Ok");
    inApps.retrievePurchases();
    for (int i = 0; i < 3; ++i) inApps.update(16.0);
    EXPECT_EQ(mana.count(), before + 200);

    // The process-wide manager outlives the fixture, so it is shut down and its pointers to the
    // fixture's HTTP client and to the app's product finder are cleared.
    steam.shutdown();
    steam.setHttpClient(nullptr);
    steam.setProductFinder(nullptr);
    app->setInAppManager(nullptr);
    BonusChecker::deleteInstance();
}

TEST_F(SteamPurchaseWorld, AnswersWithoutAPurchaseChangeNothing) {
    // An approval with no purchase in progress must leave the state ready, open no wait and show
    // no wait screen.
    authorize(true);
    tick();
    EXPECT_FALSE(manager->isAwaitingAuthorization());
    EXPECT_EQ(manager->purchaseState(), SteamworksManager::kPurchaseReady);
    EXPECT_EQ(currentWaitScreen, nullptr);
}

} // namespace
