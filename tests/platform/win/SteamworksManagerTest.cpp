#include "platform/win/SteamworksManager.h"

#include "core/EventManager.h"
#include "game/AchievementsMng.h"
#include "platform/steam/OfflineSteamClient.h"
#include "platform/win/PlatformWorld.h"
#include "platform/win/SteamDevice.h"
#include "ui/YMessageBox.h"
#include "utils/FileText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class SteamworksWorld : public PlatformWorld<SteamDevice> {
protected:
    void TearDown() override {
        manager.reset();
        achievements.reset();
        installSteamClient(nullptr);
        PlatformWorld<SteamDevice>::TearDown();
    }
    // A client answering from the settings text, knowing the shipped
    // achievements less `refused`.
    OfflineSteamClient* installClient(const std::string& settings, const std::string& refused = "") {
        fs::create_directories(configFolder);
        writeFileText(configFolder + "/steam.cfg", settings);
        std::set<std::string> names =
            OfflineSteamClient::achievementNamesOf(app->resourcePath("data/achievements.xml"));
        names.erase(refused);
        auto made = std::make_unique<OfflineSteamClient>(std::move(names));
        OfflineSteamClient* client = made.get();
        installSteamClient(std::move(made));
        return client;
    }
    std::string storedAchievements() const { return readFileText(dataFolder + "/steam/achievements.txt"); }

    std::unique_ptr<AchievementsMng> achievements;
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
    for (const Case& c : cases) {
        if (c.settings) installClient(c.settings);
        manager = std::make_unique<SteamworksManager>();
        EXPECT_FALSE(manager->init(nullptr)) << c.box;
        ASSERT_EQ(app->shownMessageBoxes().size(), 1u);
        const YMessageBox& box = *app->shownMessageBoxes()[0];
        EXPECT_EQ(box.textKey(), c.box);
        EXPECT_EQ(box.middleButton(), "DISMISS");
        EXPECT_FALSE(app->getScheduler().isScheduled(manager.get()));
        app->closeMessageBox(app->shownMessageBoxes()[0].get(), YMessageBox::kMiddle);
        installSteamClient(nullptr);
    }
}

TEST_F(SteamworksWorld, StartsTheClientEmptiesImagesAndPumpsOnTheScheduler) {
    OfflineSteamClient* client = installClient("app_id=7\nuser_id=76561190000000042\n");
    fs::create_directories(dataFolder + "/img/sub");
    writeFileText(dataFolder + "/img/sub/old.png", "old");
    writeFileText(root + "/outside.png", "keep");
    fs::create_symlink(root + "/outside.png", dataFolder + "/img/link.png");

    ASSERT_TRUE(manager->init(nullptr));
    EXPECT_TRUE(app->shownMessageBoxes().empty());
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
    app->getScheduler().update(50.0);
    EXPECT_EQ(delivered, 0);
    app->getScheduler().update(60.0);
    EXPECT_EQ(delivered, 1);
    client->postMicroTxnAuthorization(MicroTxnAuthorizationResponse_t());
    app->getScheduler().update(100.0);
    EXPECT_EQ(delivered, 2);
}

TEST_F(SteamworksWorld, ShortIdsArePaddedToTenPlaces) {
    installClient("user_id=42\n");
    ASSERT_TRUE(manager->init(nullptr));
    EXPECT_EQ(manager->steamIdText(), "        42");
}

TEST_F(SteamworksWorld, DoneAchievementsAreSetAgainAndNewOnesStoredAtOnce) {
    installClient("");
    achievements = std::make_unique<AchievementsMng>();
    achievements->unlock("701332");  // before the client runs
    ASSERT_TRUE(manager->init(achievements.get()));
    EXPECT_EQ(storedAchievements(), "701332\n");

    // Two in one frame: both set, each stored.
    achievements->unlock("grp.001_a_good_start");
    achievements->unlock("grp.002_worlds_diversity");
    EXPECT_EQ(storedAchievements(), "701332\ngrp.001_a_good_start\ngrp.002_worlds_diversity\n");
}

// Hears achievements after the manager.
struct LaterListener : EventListener {
    std::vector<std::string> heard;
    bool onEvent(Event* event) override {
        if (const Achievement* a = event->parameter.asObject<Achievement>()) heard.push_back(a->openfeintid);
        return false;
    }
};

TEST_F(SteamworksWorld, ARefusedNameAnswersFalseAndTheEventGoesOn) {
    installClient("", "grp.003_half_the_battle");
    ASSERT_TRUE(manager->init(nullptr));
    LaterListener later;
    EventManager::instance()->addListener(event_achievement, &later);

    Achievement refused;
    refused.done = true;
    refused.openfeintid = "grp.003_half_the_battle";
    Event refusedEvent(event_achievement, nullptr, EventParameter::fromObject(&refused));
    EXPECT_FALSE(manager->onEvent(&refusedEvent));
    EXPECT_FALSE(EventManager::instance()->sendEvent(&refusedEvent));
    EXPECT_EQ(later.heard, std::vector<std::string>{"grp.003_half_the_battle"});

    Achievement taken = refused;
    taken.openfeintid = "grp.004_practice_makes_perfect";
    Event takenEvent(event_achievement, nullptr, EventParameter::fromObject(&taken));
    EXPECT_TRUE(EventManager::instance()->sendEvent(&takenEvent));  // consumed
    EXPECT_EQ(later.heard.size(), 1u);

    // Not done, or not an achievement: not for Steam.
    taken.done = false;
    EXPECT_FALSE(manager->onEvent(&takenEvent));
    Event text(event_achievement, nullptr);
    EXPECT_FALSE(manager->onEvent(&text));
    EventManager::instance()->removeListener(&later);
    EXPECT_EQ(storedAchievements(), "grp.004_practice_makes_perfect\n");
}

TEST_F(SteamworksWorld, LeavingStopsThePumpAndTheClient) {
    OfflineSteamClient* client = installClient("");
    ASSERT_TRUE(manager->init(nullptr));
    manager->shutdown();
    EXPECT_FALSE(app->getScheduler().isScheduled(manager.get()));
    EXPECT_FALSE(client->isInitialised());
}

} // namespace
