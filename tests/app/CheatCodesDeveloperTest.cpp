// The developer form of the debug input table: this test target compiles the
// table with the developer option whatever the build's own setting is.
#include "app/CheatCodes.h"

#include "app/QueuedBoxes.h"
#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "core/ScriptableDevice.h"
#include "menus/MessageBoxDebugCheat.h"
#include "promo/FullscreenPromoOperator.h"
#include "promo/PromoManager.h"
#include "promo/FullscreenPromoFixture.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/YMessageBox.h"
#include "utils/Waiting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Used as the reference for every entered code; it packs to CheatCodes::kTriggerCode.
const std::vector<int32_t> kTrigger{4, 1, 2, 3};

// The entered sequence of a packed code: s0 in the high byte, s1 in the low.
std::vector<int32_t> sequenceOf(uint32_t code) {
    auto input = [&](int shift) { return static_cast<int32_t>((code >> shift) & 0xFFu) - 1; };
    return {input(24), input(0), input(8), input(16)};
}

// Returns false so recording never stops the event from reaching other listeners.
struct EventRecorder : EventListener {
    bool onEvent(Event* event) override {
        names.push_back(event->name);
        senders.push_back(event->sender);
        return false;
    }
    std::vector<std::string> names;
    std::vector<void*> senders;
};

class CheatCodesDeveloper : public ::testing::Test {
protected:
    void SetUp() override {
        // Every file is in place before the application's writer runs: the
        // device's table is the writer's from then on.
        device->files["/res/shop/commodities.xml"] = "<Commodities><Commodity name=\"mana\"/></Commodities>";
        device->files["/res/aspect/1024x768/layouts.xml"] =
            "<Layouts><Layout name=\"GameOver\" class=\"Layout\" xml=\"game_over.xml\"/></Layouts>";
        device->files["/res/aspect/1024x768/game_over.xml"] = "<Layout name=\"GameOver\"/>";
        app.setDataFolder("/save");
        app.setResourceFolder("/res");
        setApplication(&app);
        app.initConfig();
        app.getCommodityManager()->load("/res/shop/commodities.xml");
    }
    // Unregisters the application before the member is destroyed.
    void TearDown() override { setApplication(nullptr); }

    // Each entry is checked against the real trigger reference, as a player's key input would be.
    void enter(uint32_t code) { app.getCheatCodes().onKey(sequenceOf(code), kTrigger); }
    Config& config() { return *app.getConfig(); }
    // Text keys of the queued boxes, oldest first.
    std::vector<std::string> shownTexts() {
        std::vector<std::string> texts;
        for (const QueuedBox& queued : queuedBoxes(app)) texts.push_back(queued.box->textKey());
        return texts;
    }

    // Declared before app, so the scripted device is in place before the application is
    // constructed and is destroyed only after it.
    ScriptableDevice::Install device;
    Application app;
};

TEST_F(CheatCodesDeveloper, TheTableHoldsTheSevenActions) {
    EXPECT_EQ(app.getCheatCodes().size(), 7u);
    for (uint32_t code : {CheatCodes::kGiveMana, CheatCodes::kRequestPromos, CheatCodes::kShowFullscreenPromo,
                          CheatCodes::kShowGameOver, CheatCodes::kToggleAdvancedConfig, CheatCodes::kShowAdDebug,
                          CheatCodes::kShowDebugBox}) {
        EXPECT_TRUE(app.getCheatCodes().has(code));
        // The round trip proves each packed constant is reachable from some input sequence.
        EXPECT_EQ(CheatCodes::pack(sequenceOf(code)), code);
    }
}

TEST_F(CheatCodesDeveloper, TheManaCodeTwiceAddsTwentyThousandAndShowsTwoBoxes) {
    Commodity* mana = app.getCommodityManager()->findCommodity("mana");
    ASSERT_NE(mana, nullptr);
    const uint32_t before = mana->count();
    enter(CheatCodes::kGiveMana);
    enter(CheatCodes::kGiveMana);
    EXPECT_EQ(mana->count(), before + 20000);
    // Each entry adds 10000 and queues its own box, so two entries yield 20000 and two boxes.
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"+10000", "+10000"}));
    EXPECT_EQ(queuedBoxes(app).front().box->middleButton(), "DISMISS");

    // Behind a wrong reference nothing runs.
    app.getCheatCodes().onKey(sequenceOf(CheatCodes::kGiveMana), {1, 2, 3, 4});
    EXPECT_EQ(mana->count(), before + 20000);
}

TEST_F(CheatCodesDeveloper, PromotionsGameOverAdDebugAndTheDeveloperBox) {
    {
        // Scoped so the offer is gone before the later steps, which count the queued boxes.
        promotest::FullscreenPromoOffer offer;
        enter(CheatCodes::kRequestPromos);
        EXPECT_EQ(PromoManager::instance().getPromosOfType("fullscreen").size(), 1u)
            << "the cached answer is applied again";
        enter(CheatCodes::kShowFullscreenPromo);
        EXPECT_EQ(offer.boxes, std::vector<std::string>{FullscreenPromoOperator::kLayoutFile});
    }

    // The game-over code only queues a layout change, which needs the scripted layout table loaded
    // first.
    app.loadLayouts();
    enter(CheatCodes::kShowGameOver);
    EXPECT_TRUE(app.layoutChangeQueued());

    EventRecorder recorder;
    EventManager::instance()->addListener("event_ad_show_debug", &recorder);
    enter(CheatCodes::kShowAdDebug);
    EXPECT_EQ(recorder.names, std::vector<std::string>{"event_ad_show_debug"});
    EXPECT_EQ(recorder.senders, std::vector<void*>{nullptr});

    enter(CheatCodes::kShowDebugBox);
    ASSERT_EQ(queuedBoxes(app).size(), 1u);
    auto* box = dynamic_cast<MessageBoxDebugCheat*>(queuedBoxes(app).back().box);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->layoutPath(), "message_box/message_box_debug_cheat.xml");
    // The box is its own delegate; answering it removes the box, which the token then reports.
    EXPECT_EQ(queuedBoxes(app).back().delegate, static_cast<DialogDelegate*>(box));
    // Answered, it goes with its answer.
    const LivenessToken alive = box->livenessToken();
    answerOldestBox(app, YMessageBox::kMiddle);
    EXPECT_FALSE(alive.isAlive());
}

// "1x" is not a whole number, so it counts as off and the switch turns on;
// each toggle asks the game server for the settings again.
TEST_F(CheatCodesDeveloper, TheAdvancedSwitchTogglesShowsItsStateAndAsksForSettings) {
    // The echo server is given the config's secret key as its salt.
    httptest::EchoServer server("", "", {"--salt", config().getString(ConfigKey::config_secret_key)});
    ASSERT_TRUE(server.ok());
    config().setString(ConfigKey::game_server_config_url, server.url("/cfg/stats.php"));
    config().setString(ConfigKey::game_server_stats_url, server.url("/st/stats.php"));
    app.createNetworking();

    config().setString(ConfigKey::internal_advanced_configuration, "1x");
    enter(CheatCodes::kToggleAdvancedConfig);
    EXPECT_TRUE(config().getBool(ConfigKey::internal_advanced_configuration));
    enter(CheatCodes::kToggleAdvancedConfig);
    EXPECT_FALSE(config().getBool(ConfigKey::internal_advanced_configuration));
    EXPECT_EQ(shownTexts(), (std::vector<std::string>{"enabled", "disabled"}));

    // Fetches the server's record of every request it has received so far.
    auto log = [&] {
        return httptest::Json::parse(
            HttpTransport::exchange(OFX_HTTP_GET, server.url("/control/log"), {}, "", 5s, 5s).body);
    };
    auto limit = waiting::deadline(20s);
    size_t configRequests = 0;
    // Each round runs the queued main-thread tasks so the requests can proceed, then recounts
    // config requests from scratch, stopping at two or after 20 seconds.
    while (configRequests < 2 && std::chrono::steady_clock::now() < limit) {
        app.runMainThreadTasks();
        configRequests = 0;
        for (const auto& entry : log().items)
            if (entry["path"].text == "/cfg/stats.php") ++configRequests;
        std::this_thread::sleep_for(10ms);
    }
    // One settings request per toggle; stats requests use another path and are not counted.
    EXPECT_EQ(configRequests, 2u);
}

} // namespace

namespace {

// The model announces a completed quest; the application asks for the box.
TEST_F(CheatCodesDeveloper, ACompletedQuestAsksForTheFullscreenPromotion) {
    promotest::FullscreenPromoOffer offer;
    // Returning false means the application does not consume the quest event.
    EXPECT_FALSE(sendEventByName(event_quest_completed, nullptr)) << "the event goes on to later listeners";
    EXPECT_EQ(offer.boxes, std::vector<std::string>{FullscreenPromoOperator::kLayoutFile});
}

}  // namespace
