#include "app/PellixKavrin.h"

#include "app/Application.h"
#include "app/QueuedBoxes.h"
#include "app/pkTutorial.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "app/ScriptWorld.h"
#include "menus/TurorialMng.h"
#include "modes/PlanetLogic.h"
#include "modes/PlanetMissionMng.h"
#include "shop/MessageBoxRateNew.h"
#include "app/ShellCreators.h"
#include "ui/FactoryKeysEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const testing::Environment* const s_keys = enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

TEST(RateProgressPoints, ReadsAJsonArrayOrTheShippedBraces) {
    const struct {
        const char* text;
        bool ok;
        std::vector<int32_t> points;
    } cases[] = {
        {"[10, 50]", true, {10, 50}},
        {"{20, 60, 120}", true, {20, 60, 120}},  // the shipped default
        {" [10.9, 3] ", true, {10, 3}},          // fractions truncated
        {"[]", true, {}},
        {"20, 60", false, {}},
        {"[10, \"x\"]", false, {}},
        {"{\"a\": 1}", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        std::vector<int32_t> points{99};
        EXPECT_EQ(parseRateProgressPoints(c.text, points), c.ok) << c.text;
        if (c.ok) { EXPECT_EQ(points, c.points) << c.text; }
    }
}

// The edition object over the scripted world, made as loading makes it.
class Edition : public ::testing::Test {
protected:
    void SetUp() override {
        world.flow().setCurrentGame("first");
        world.app->createCurrentGame();
        edition = dynamic_cast<PellixKavrin*>(world.app->getCurrentGame());
        ASSERT_NE(edition, nullptr);
    }
    void TearDown() override {
        // The rate boxes delete themselves once answered.
        while (world.app->getDialogManager().queued() > 0) answerOldestBox(*world.app, YMessageBox::kRight);
        TurorialMng::instance().deleteAll();
    }

    int32_t opened() { return static_cast<int32_t>(world.flow().getProgressSummary().mainOpened); }
    void openOne() {
        Game* game = world.flow().getCurrentGame();
        for (const auto& entry : world.flow().getCurrentGame()->elements()) {
            if (!game->isElementOpened(entry.first)) {
                game->openElement(entry.first, 0, false);
                return;
            }
        }
        FAIL() << "nothing left to open";
    }
    void reaction() { sendEventByName(event_element_reaction, nullptr); }
    size_t rateBoxes() {
        size_t n = 0;
        for (const QueuedBox& queued : queuedBoxes(*world.app))
            if (dynamic_cast<MessageBoxRateNew*>(queued.box)) ++n;
        return n;
    }
    Config& config() { return world.config(); }

    ScriptWorld world;
    PellixKavrin* edition = nullptr;
};

TEST_F(Edition, StartsItsTimerOnceAndAddsTheFourTutorialsInOrder) {
    EXPECT_TRUE(world.app->getScheduler().isScheduled(edition));
    edition->init();  // a second start schedules nothing more
    std::vector<std::string> ids;
    for (const auto& tutorial : TurorialMng::instance().tutorials()) ids.push_back(tutorial->id());
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + 4),
              (std::vector<std::string>{"tut_planet_1", "tut_planet_2", "tut_planet_3", "tut_kavrin"}));
    edition->shutdown();
    EXPECT_FALSE(world.app->getScheduler().isScheduled(edition));
    EXPECT_TRUE(TurorialMng::instance().tutorials().empty());
}

// [a, a+1] opens the box at a and at a+1, once each, and never while the
// switch is off; the reaction event is never consumed.
TEST_F(Edition, OffersTheRateBoxAtTheConfiguredCountsOnce) {
    const int32_t a = opened();
    config().setString(ConfigKey::config_when_suggest_rate_and_review,
                       "[" + std::to_string(a) + ", " + std::to_string(a + 1) + "]");
    EXPECT_FALSE(sendEventByName(event_element_reaction, nullptr));
    EXPECT_EQ(rateBoxes(), 1u);
    reaction();
    EXPECT_EQ(rateBoxes(), 1u) << "the same count again";
    EXPECT_EQ(edition->lastRateProgress, a);

    config().setBool(ConfigKey::config_should_suggest_rate_and_review, false);
    openOne();
    reaction();
    EXPECT_EQ(rateBoxes(), 1u) << "switched off";
    config().setBool(ConfigKey::config_should_suggest_rate_and_review, true);
    reaction();
    EXPECT_EQ(rateBoxes(), 2u);
    EXPECT_EQ(edition->lastRateProgress, a + 1);
}

TEST_F(Edition, TheShippedBracesDefaultIsReadAndAnEmptyListSwitchesOffering) {
    const int32_t a = opened();
    config().setString(ConfigKey::config_when_suggest_rate_and_review, "{1, " + std::to_string(a) + ", 9999}");
    reaction();
    EXPECT_EQ(rateBoxes(), 1u);

    config().setString(ConfigKey::config_when_suggest_rate_and_review, "");
    openOne();
    reaction();
    EXPECT_FALSE(config().getBool(ConfigKey::config_should_suggest_rate_and_review));
    EXPECT_EQ(rateBoxes(), 1u);
}

// Only reactions in a "main" game touch the planet; the rate box counts all.
TEST_F(Edition, OnlyMainGamesTellThePlanetAndItsMissions) {
    const int32_t resets = PlanetLogic::instance().resetCount;
    const int32_t missions = PlanetMissionMng::instance().reactionCount;
    reaction();
    EXPECT_EQ(PlanetLogic::instance().resetCount, resets + 1);
    EXPECT_TRUE(PlanetLogic::instance().lastResetRebuilt);
    EXPECT_EQ(PlanetMissionMng::instance().reactionCount, missions + 1);

    world.flow().setCurrentGame("quest");
    ASSERT_EQ(world.game("quest").gameType(), "quest");
    reaction();
    EXPECT_EQ(PlanetLogic::instance().resetCount, resets + 1);
    EXPECT_EQ(PlanetMissionMng::instance().reactionCount, missions + 1);
    int sender = 0;
    sendEventByName(event_game_reset, &sender);
    EXPECT_EQ(PlanetLogic::instance().lastSender, &sender);
    EXPECT_FALSE(edition->hasPlanetNews());
}

} // namespace
