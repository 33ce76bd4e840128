#include "app/PellixKavrin.h"

#include "app/Application.h"
#include "app/QueuedBoxes.h"
#include "app/pkTutorial.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "app/ScriptWorld.h"
#include "menus/ATutorial.h"
#include "menus/TurorialMng.h"
#include "modes/planet/PlanetMissionMng.h"
#include "modes/planet/PlanetHost.h"
#include "modes/planet/PlanetLogic.h"
#include "shop/MessageBoxRateNew.h"
#include "app/ShellCreators.h"
#include "ui/FactoryKeysEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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
        world.device().texts["getReviewLink"] = "https://store.test/rate";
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
    // A reaction, then its screens, then the play screen again.
    void reaction() {
        sendEventByName(event_element_reaction, nullptr);
        shown("Reaction");
        shown("ReactionResult");
        shown("Groups");
    }
    void shown(const std::string& screen) {
        sendEventByName(event_widget_did_change, nullptr, EventParameter::fromText(screen));
    }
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

// The tutorials' ticks add up to the time that passed, whatever the frames:
// after a long frame the scheduler fires with all it gathered, frame after
// frame, and a note meant to stay a second went in a fraction of one.
TEST_F(Edition, TheTutorialsCountEachMillisecondOnce) {
    struct Probe : ATutorial {
        Probe() : ATutorial("Nowhere", "probe") {}
        void tick(double* elapsedMs) override { total += *elapsedMs; }
        double total = 0.0;
    };
    auto owned = std::make_unique<Probe>();
    Probe* probe = owned.get();
    TurorialMng::instance().addTutorial(std::move(owned));
    const double tick = double(PellixKavrin::kTickSeconds) * 1000.0;
    struct Case {
        const char* name;
        std::vector<double> frames;
    };
    const Case cases[] = {
        {"steady frames, two a tick", std::vector<double>(120, 16.7)},
        {"a long frame, then frames a tick long", [] {
             std::vector<double> frames{500.0};
             frames.resize(61, 33.4);
             return frames;
         }()},
        {"frames of two ticks and more", std::vector<double>(30, 80.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe->total = 0.0;
        double passed = 0.0;
        for (double frame : c.frames) {
            world.app->getScheduler().update(frame);
            passed += frame;
        }
        // What the scheduler still holds is at most the longest frame
        // and a tick.
        EXPECT_LE(probe->total, passed + 1e-6);
        EXPECT_GE(probe->total, passed - *std::max_element(c.frames.begin(), c.frames.end()) - tick - 1e-6);
    }
}

// [a, a+1] opens the box at a and at a+1, once each, and never while the
// switch is off; the reaction event is never consumed.
TEST_F(Edition, OffersTheRateBoxAtTheConfiguredCountsOnce) {
    const int32_t a = opened();
    config().setString(ConfigKey::config_when_suggest_rate_and_review,
                       "[" + std::to_string(a) + ", " + std::to_string(a + 1) + "]");
    EXPECT_FALSE(sendEventByName(event_element_reaction, nullptr));
    // The reaction's own screens come first: the box waits until they are left.
    shown("Reaction");
    shown("ReactionResult");
    EXPECT_EQ(rateBoxes(), 0u);
    shown("Groups");
    EXPECT_EQ(rateBoxes(), 1u);
    shown("Groups");
    EXPECT_EQ(rateBoxes(), 1u) << "shown once";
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

// The box asks for a rating in the store; a build with nowhere to rate
// does not ask, and asks once a store is known.
TEST_F(Edition, OffersNoRateBoxWithoutAStoreToRateOn) {
    const int32_t a = opened();
    config().setString(ConfigKey::config_when_suggest_rate_and_review, "[" + std::to_string(a) + "]");
    world.device().texts["getReviewLink"] = "";
    reaction();
    EXPECT_EQ(rateBoxes(), 0u);
    EXPECT_TRUE(config().getBool(ConfigKey::config_should_suggest_rate_and_review));
    world.device().texts["getReviewLink"] = "https://store.test/rate";
    reaction();
    EXPECT_EQ(rateBoxes(), 1u);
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

// The program's own planet host, with the planet file of the fixture.
class FixturePlanetHost : public ServicesPlanetHost {
public:
    std::string imagePath(const std::string& relative, int setIndex) override {
        return setIndex == 0 ? std::string(PK_TESTS_DIR) + "/app/fixtures/planet" + relative : std::string();
    }
};

// The edition over the scripted world with a planet of its main package:
// "first" holds Fire and Water (with pictures), Steam (without); Stone and
// Sand have pictures.
class EditionPlanet : public Edition {
protected:
    void SetUp() override {
        setPlanetHost(&host);
        Edition::SetUp();
        // The logic lives for the process: it is made again over this world.
        PlanetLogic::instance()->init();
    }
    void TearDown() override {
        Edition::TearDown();
        setPlanetHost(nullptr);
    }
    PlanetLogic& planet() { return *PlanetLogic::instance(); }
    bool opened(const char* name) { return planet().findElement(name) && planet().findElement(name)->opened; }

    FixturePlanetHost host;
};

TEST_F(EditionPlanet, AReactionInAMainGameRefreshesThePlanetAndItsNews) {
    ASSERT_EQ(planet().elements().size(), 4u);
    EXPECT_TRUE(opened("fire"));
    EXPECT_FALSE(edition->hasPlanetNews());
    std::vector<std::string> written;
    world.app->getWriter().setObserver(
        [&](const std::string& path, const std::string&, bool) { written.push_back(path); });
    const int32_t missions = PlanetMissionMng::instance().reactionCount;

    world.react({"Fire", "Fire"});
    EXPECT_TRUE(opened("stone"));
    ASSERT_TRUE(edition->hasPlanetNews());
    EXPECT_EQ(planet().findNextElementToShow()->name, "stone");
    EXPECT_EQ(PlanetMissionMng::instance().reactionCount, missions + 1);
    flushSavedDocuments();
    const std::string save = world.path("planet_save.xml");
    EXPECT_EQ(std::count(written.begin(), written.end(), save), 1) << "handed to the background writer";

    // A reaction while a quest is current leaves the planet as it is.
    world.game("first").openElement("Sand", 0, false);
    world.game("first").save();
    world.flow().setCurrentGame("quest");
    reaction();
    EXPECT_FALSE(opened("sand"));
    EXPECT_EQ(PlanetMissionMng::instance().reactionCount, missions + 1);
    world.flow().setCurrentGame("first");
    reaction();
    EXPECT_TRUE(opened("sand"));
    world.app->getWriter().setObserver(nullptr);
}

TEST_F(EditionPlanet, AGameResetReachesThePlanetWithTheGameItCarries) {
    world.react({"Fire", "Fire"});
    ASSERT_TRUE(opened("stone"));
    world.flow().restartGame("first");
    EXPECT_FALSE(opened("stone"));
    EXPECT_TRUE(opened("fire")) << "a start element";
    EXPECT_FALSE(edition->hasPlanetNews());
}

// A save folder replaced from the cloud brings its own planet file.
TEST_F(EditionPlanet, AReloadReadsThePlanetSaveAgain) {
    ASSERT_TRUE(getDevice()->writeDocument(
        world.path("planet_save.xml"),
        "<Planet><Elements><Element id=\"stone\"><showed>123</showed></Element></Elements></Planet>"));
    EXPECT_EQ(planet().findElement("stone")->showed, 0);
    edition->reload();
    EXPECT_EQ(planet().findElement("stone")->showed, 123);
}

// The same reload replaces the missions with those of the new folder, and a
// complete one there is planet news.
TEST_F(EditionPlanet, AReloadReadsTheMissionSaveAgain) {
    PlanetMissionMng::instance().addMission("ash");
    flushSavedDocuments();
    ASSERT_TRUE(getDevice()->writeDocument(
        world.path("mission_save.xml"),
        "<Planet><Mission reactionCount=\"9\"><Mission id=\"stone\" complete=\"1\" reaction_number=\"6\"/>"
        "</Mission></Planet>"));
    edition->reload();
    PlanetMissionMng& missions = PlanetMissionMng::instance();
    EXPECT_EQ(missions.reactionCount, 9);
    ASSERT_EQ(missions.missions().size(), 1u);
    EXPECT_EQ(missions.findMission("ash"), nullptr);
    EXPECT_EQ(missions.firstCompleteMission(), missions.findMission("stone"));
    EXPECT_TRUE(edition->hasPlanetNews());
    ASSERT_TRUE(getDevice()->deleteFile(world.path("mission_save.xml")));
    edition->reload();
    EXPECT_TRUE(missions.missions().empty());
    EXPECT_EQ(missions.reactionCount, 0);
    EXPECT_FALSE(edition->hasPlanetNews());
}

} // namespace
