/*
 * Tests the application in its role as delegate of the game-server client. The settings reply must
 * be applied to the config store, saved and announced on the test thread. The timer sends reward
 * requests and the periodic settings download. The game-start progress counts the opened elements,
 * and a server reward is credited once and then shown in reward boxes. SetUp installs a scriptable
 * device, builds the Application with its config and goods catalogue, and starts the session on
 * the application's main-thread queue and scheduler. TearDown undoes these steps in reverse.
 * EventRecorder notes each event's number, sender and thread.
 */
#include "app/Application.h"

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
#include "game/GameFlow.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/CommodityManager.h"
#include "shop/ShopBonusMessageBox.h"
#include "app/QueuedBoxes.h"

#include <gtest/gtest.h>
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

// Keeps every delegate callback in arrival order with its text and the thread that ran it;
// `config` tells a settings reply from a start-game response.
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
    std::vector<Call> calls;
};

class EventRecorder : public EventListener {
public:
    // Listens from construction until destruction, so it must exist before the request whose event
    // a test waits for.
    explicit EventRecorder(const char* name) : m_name(name) { EventManager::instance()->addListener(name, this); }
    ~EventRecorder() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        // A parameter that is not a number is recorded as 0.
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

// The application as the game-server client's delegate: an application with
// a settings store and the goods catalogue, a device
// with awkward identity texts, the client on its own HTTP queue, and the
// game server on 127.0.0.1 knowing the built-in salt.
class ApplicationNetworking : public ::testing::Test, protected GameServerSession {
protected:
    void runMainThreadTasks() override { m_app->runMainThreadTasks(); }
    void SetUp() override {
        auto device = std::make_unique<ScriptableDevice>();
        // The raw pointer is taken before ownership moves to installDevice, so tests can still
        // read the device's files.
        m_device = device.get();
        giveAwkwardIdentity(*m_device);
        m_device->files["/res/goods.xml"] = R"(<Commodities><Commodity name="mana"/></Commodities>)";
        installDevice(std::move(device));

        m_app = std::make_unique<Application>();
        setApplication(m_app.get());
        m_app->setResourceFolder("/res");
        m_app->setDataFolder("/save");
        m_app->initConfig();
        m_app->getCommodityManager()->load("/res/goods.xml");

        ASSERT_TRUE(startSession(config(), m_app->getMainThreadQueue(), m_app->getScheduler()));
    }

    void TearDown() override {
        // Reverse of SetUp: the session ends before the application it posts to is destroyed, and
        // the device goes last because the application uses it.
        endSession();
        m_app.reset();
        installDevice(nullptr);
    }

    Config& config() { return *m_app->getConfig(); }
    uint32_t mana() { return m_app->getCommodityManager()->findCommodity("mana")->count(); }

    ScriptableDevice* m_device = nullptr;
    std::unique_ptr<Application> m_app;
};

Pairs params(const httptest::Json& entry) {
    Pairs out;
    // Each item of "params" is a name/value pair; the tests read the first pair's value as the
    // request's action ("get_config", "reward").
    for (const auto& pair : entry["params"].items) out.emplace_back(pair[0].text, pair[1].text);
    return out;
}

TEST_F(ApplicationNetworking, SettingsReplyIsAppliedToTheStoreSavedAndAnnounced) {
    EventRecorder updates(event_config_file_update);
    m_client->setDelegate(m_app.get());
    // The reply mixes "\r\n" and "\n" line ends and has a value with a space, which must stay
    // whole as "two words".
    storeReply("get_config", 200, "config_update_time 60\r\nserver_test_value two words\n");
    m_client->requestConfig();
    ASSERT_TRUE(pumpUntil([&] { return !updates.threads.empty(); }));
    EXPECT_EQ(updates.threads[0], std::this_thread::get_id());
    EXPECT_EQ(updates.senders[0], static_cast<void*>(m_app.get()));
    EXPECT_EQ(config().getUInt(ConfigKey::config_update_time), 60u);
    EXPECT_EQ(config().getString("server_test_value"), "two words");
    // Not dirty after the event means the applied reply was already handed to the saver.
    EXPECT_FALSE(config().isDirty());
    // Waits for the background writer so that config.txt is on the device before it is read.
    flushSavedDocuments();
    const std::string& saved = m_device->files["/save/config.txt"];
    EXPECT_NE(saved.find("config_update_time 60"), std::string::npos);
    EXPECT_NE(saved.find("server_test_value two words"), std::string::npos);
}

TEST_F(ApplicationNetworking, ApplicationWiresTheClientToTheStoreTheTimerAndThePeriodicDownload) {
    // The period is in seconds while advanceSettingsDownload counts milliseconds: 2 s becomes 2000
    // ms, so 1999 ms asks nothing and the extra 1 ms reaches 2000, resets the count to 0 and sends
    // get_config.
    config().setUInt(ConfigKey::config_update_time, 2);
    ASSERT_TRUE(config().save());
    m_app->createNetworking();
    ASSERT_NE(m_app->getNetworking(), nullptr);

    // Reloading the settings asks for them again.
    config().reload();
    httptest::Json log = waitForLog(1);
    ASSERT_EQ(log.items.size(), 1u);
    EXPECT_EQ(params(log[0])[0].second, "get_config");

    double elapsed = 0;
    // In this test each onTimer call sends one reward request, whatever the settings period.
    m_app->onTimer(elapsed);
    log = waitForLog(2);
    ASSERT_EQ(log.items.size(), 2u);
    EXPECT_EQ(params(log[1])[0].second, "reward");

    m_app->advanceSettingsDownload(1999.0);
    m_app->onTimer(elapsed);
    log = waitForLog(3);
    ASSERT_EQ(log.items.size(), 3u);
    EXPECT_EQ(params(log[2])[0].second, "reward");
    m_app->advanceSettingsDownload(1.0);
    EXPECT_EQ(m_app->settingsDownloadElapsedMs, 0.0);
    log = waitForLog(4);
    ASSERT_EQ(log.items.size(), 4u);
    EXPECT_EQ(params(log[3])[0].second, "get_config");

    // A period of 0 never asks.
    config().setUInt(ConfigKey::config_update_time, 0);
    // With a period of 0, even 1e9 ms adds no get_config; the fifth request is the timer's reward.
    m_app->advanceSettingsDownload(1e9);
    m_app->onTimer(elapsed);
    log = waitForLog(5);
    ASSERT_EQ(log.items.size(), 5u);
    EXPECT_EQ(params(log[4])[0].second, "reward");
}

TEST_F(ApplicationNetworking, TheGameStartReportsTheVisibleElementsOfTheMainChain) {
    EXPECT_EQ(m_app->startGameProgress(), 0u);
    TiXmlDocument document;
    document.Parse(R"(<E><Element name="Fire"/><Element name="Water"/><Element name="Air"/></E>)");
    OpenedElementsManager& registry = m_app->getGameFlow()->openedElements();
    registry.loadFromXml(document.RootElement());
    registry.applyKidsSafe();
    // Three elements loaded and passed through applyKidsSafe give a progress of 3, where none gave
    // 0.
    EXPECT_EQ(m_app->startGameProgress(), 3u);
}

TEST_F(ApplicationNetworking, TheServersRewardShowsInTheRewardBoxWithoutGivingTheManaAgain) {
    BonusChecker::createInstance();
    // Mana left from before anything could show it.
    config().setInt(ConfigKey::social_net_reward_mana_temp, 30);
    config().setUInt(ConfigKey::social_net_reward_mana_total, 100);
    m_client->setRewardPresenter(m_app->rewardPresenter());
    m_app->getScheduler().update(16.0);
    ASSERT_EQ(queuedBoxes(*m_app).size(), 1u);
    const uint32_t start = mana();

    rewardReply("300");
    // The mana is credited when the main-thread task runs, before any box is shown.
    m_app->runMainThreadTasks();
    EXPECT_EQ(mana(), start + 200);
    m_app->getScheduler().update(16.0);
    m_app->getScheduler().update(16.0);
    EXPECT_EQ(mana(), start + 200) << "showing gives nothing again";
    const std::vector<QueuedBox> boxes = queuedBoxes(*m_app);
    ASSERT_EQ(boxes.size(), 2u);
    for (size_t i = 0; i < boxes.size(); ++i) {
        auto* box = dynamic_cast<ShopBonusMessageBox*>(boxes[i].box);
        ASSERT_NE(box, nullptr);
        ASSERT_NE(box->pack(), nullptr);
        EXPECT_EQ(box->pack()->amountOf("mana"), i == 0 ? 30 : 200);
        // Neither box may give its pack again when shown, which keeps mana at start + 200.
        EXPECT_FALSE(box->giveToBought());
    }
    BonusChecker::deleteInstance();
}

} // namespace
