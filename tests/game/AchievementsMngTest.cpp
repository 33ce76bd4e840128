/*
 * Tests for the achievements manager. It reads achievement definitions from the resource folder
 * and per-player state from achievements_save.xml in the world folder. It announces each
 * achievement through event_achievement and unlocks achievements on direct calls, game events, a
 * scheduler countdown or a pluggable checker, saving the state file after changes. Each test
 * writes the state file first and then calls make(), because the manager reads the state in its
 * constructor. An AchievementLog member is already listening at that point, so the announcements
 * made at construction are captured too.
 */
#include "game/AchievementsMng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventKinds.h"
#include "core/FactoryRegistry.h"
#include "game/GameWorld.h"
#include "game/IAchievementsChecker.h"
#include "game/NotificationMng.h"
#include "game/TestGameServices.h"

namespace {

// Resource folder for most tests; its definitions yield the six ids seen in the logs: 701332,
// alpha, beta, gamma, go_to_main_game_1 and go_to_main_game_2.
const char kFixtureRoot[] = PK_TESTS_DIR "/game/fixtures/achievements";

// "id|name|done" for every "event_achievement", with the manager as sender.
class AchievementLog : public EventListener {
public:
    // As a fixture member declared before the manager, the log is constructed first, so it catches
    // the announcements the manager makes while being built.
    AchievementLog() { EventManager::instance()->addListener(event_achievement, this); }
    ~AchievementLog() override { EventManager::instance()->removeListener(this); }
    // Events whose parameter is not an Achievement are skipped; an achievement with no name gives
    // entries such as "alpha||open".
    bool onEvent(Event* event) override
    {
        auto* achievement = event->parameter.asObject<Achievement>();
        if (!achievement)
            return false;
        entries.push_back(achievement->openfeintid + "|" + achievement->name + "|" +
                          (achievement->done ? "done" : "open"));
        senders.push_back(event->sender);
        return false;
    }
    std::vector<std::string> entries;
    std::vector<void*> senders;
};

// Remembers what each check was given and unlocks "alpha" when told "earn".
class RecordingChecker : public IAchievementsChecker {
public:
    struct Call {
        std::string text;
        size_t elements;
        size_t groups;
    };
    // A function-local static, so the record outlives the checker objects the factory creates;
    // tests clear it before making a manager.
    static std::vector<Call>& calls()
    {
        static std::vector<Call> list;
        return list;
    }
    // Only the sizes of the element and group maps are kept; the text "earn" unlocks "alpha", so a
    // test can watch a checker-driven unlock reach the state file.
    void check(AchievementsMng* manager, const std::string& text, const Game::ElementRefMap& elements,
               const Game::GroupMap& groups) override
    {
        calls().push_back({text, elements.size(), groups.size()});
        if (text == "earn")
            manager->unlock("alpha");
    }
};

class AchievementsMngTest : public ::testing::Test {
protected:
    // The resource folder and the notification manager must be set before make(), since
    // construction already loads definitions and may post notifications.
    AchievementsMngTest()
    {
        world.services->resourceFolder = kFixtureRoot;
        m_notifications = std::make_unique<NotificationMng>();
        screens.notifications = m_notifications.get();
    }
    ~AchievementsMngTest() override
    {
        // The manager leaves the scheduler before the application goes.
        manager.reset();
        // screens outlives m_notifications (members are destroyed in reverse order), so the raw
        // pointer is cleared rather than left dangling.
        screens.notifications = nullptr;
    }

    // The new manager is built before the old one is released by the assignment, so in looping
    // tests the new one reads the state file while the previous one still exists.
    AchievementsMng& make()
    {
        manager = std::make_unique<AchievementsMng>();
        return *manager;
    }
    // The state lives in the world folder, apart from the read-only definitions in the resource
    // folder.
    std::string statePath() const { return world.folder + "/achievements_save.xml"; }
    std::string state() const { return readFileText(statePath()); }
    void writeState(const std::string& text) const { writeFileText(statePath(), text); }
    const std::vector<std::unique_ptr<NotificationInfo>>& notifications()
    {
        return m_notifications->notifications();
    }
    Config& config() { return *world.services->getConfig(); }
    // Sends with a null sender; without a parameter the event carries a default EventParameter.
    void send(const char* name, const EventParameter& parameter = EventParameter())
    {
        sendEventByName(name, nullptr, parameter);
    }

    // Declaration order matters: the log must be constructed before the manager and destroyed
    // after it.
    GameWorld world;
    TestGameServices screens;
    std::unique_ptr<NotificationMng> m_notifications;
    AchievementLog log;
    std::unique_ptr<AchievementsMng> manager;
};

// Uses the shipped data folder instead of the fixtures, so every achievement the game can award
// must be defined with a name, description, image and positive points.
TEST_F(AchievementsMngTest, ShippedFileDefinesEveryAchievementThatCanBeEarned)
{
    world.services->resourceFolder = PK_DATA_DIR;
    AchievementsMng& achievements = make();

    const char* ids[] = {"701332",
                         "go_to_main_game_2",
                         "go_to_main_game_3",
                         "go_to_main_game_4",
                         "grp.001_a_good_start",
                         "grp.002_worlds_diversity",
                         "grp.003_half_the_battle",
                         "grp.004_practice_makes_perfect",
                         "grp.005_master_of_his_craft",
                         "grp.007_push_the_matter_through",
                         "grp.008_criminals_nightmare",
                         "grp.009_legend_of_the_criminal_world",
                         "grp.010_criminal",
                         "grp.011_policeman",
                         "grp.012_pyromaniac",
                         "grp.013_first_aid",
                         "grp.014_fixed_fight",
                         "grp.015_bribe_taker",
                         "grp.016_psycho",
                         "grp.017_car_enthusiast",
                         "701342",
                         "701352",
                         "701362",
                         "701372"};
    // The size check together with the per-id lookups means the file defines exactly these 24 ids
    // and no others.
    EXPECT_EQ(achievements.achievements().size(), std::size(ids));
    for (const char* id : ids) {
        const Achievement* achievement = achievements.findAchievement(id);
        ASSERT_NE(achievement, nullptr) << id;
        EXPECT_FALSE(achievement->name.empty()) << id;
        EXPECT_FALSE(achievement->desc.empty()) << id;
        EXPECT_FALSE(achievement->image.empty()) << id;
        EXPECT_GT(achievement->points, 0) << id;
    }
}

// done="2" still counts as done; "nobody" has no definition, so its state row is dropped; gamma's
// dt of 30 becomes its countdown.
TEST_F(AchievementsMngTest, ReadsDefinitionsAndStateAndAnnouncesEveryAchievementWithoutItsName)
{
    writeState("<Achievements>"
               "<Achievement done=\"2\" animationComplete=\"1\" openfeintid=\"beta\" dt=\"0\"/>"
               "<Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"gamma\" dt=\"30\"/>"
               "<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"nobody\" dt=\"4\"/>"
               "</Achievements>");
    AchievementsMng& achievements = make();

    // A later definition of an id replaces the earlier; other elements are skipped.
    EXPECT_EQ(achievements.achievements().size(), 6u);
    EXPECT_EQ(achievements.findAchievement("delta"), nullptr);
    EXPECT_EQ(achievements.findAchievement("nobody"), nullptr);
    const Achievement* beta = achievements.findAchievement("beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->points, 7);
    EXPECT_EQ(beta->name, "BETA");
    EXPECT_EQ(beta->desc, "BETA_DESC");
    EXPECT_EQ(beta->image, "/achievements/beta.png");
    EXPECT_TRUE(beta->done);
    EXPECT_TRUE(beta->animationComplete);
    const Achievement* gamma = achievements.findAchievement("gamma");
    ASSERT_NE(gamma, nullptr);
    // gamma is defined without points or a name, which read as 0 and empty.
    EXPECT_EQ(gamma->points, 0);
    EXPECT_EQ(gamma->name, "");
    EXPECT_FALSE(gamma->done);
    EXPECT_EQ(gamma->countdown, 30);

    // Startup announcements carry an empty name even though the stored achievement has one, as the
    // "alpha" lookup below shows.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"701332||open", "alpha||open", "beta||done", "gamma||open",
                                                     "go_to_main_game_1||open", "go_to_main_game_2||open"}));
    EXPECT_EQ(log.senders.front(), manager.get());
    EXPECT_EQ(achievements.findAchievement("alpha")->name, "ALPHA");
    // Only achievements that are done but not yet animated produce a notification at start; beta
    // is done and already animated.
    EXPECT_TRUE(notifications().empty());
}

// A repeated unlock must not announce again, and an unknown id must be ignored without effect.
TEST_F(AchievementsMngTest, UnlockAnnouncesOnceAddsItsNotificationAndSaves)
{
    AchievementsMng& achievements = make();
    log.entries.clear();

    achievements.unlock("alpha");
    achievements.unlock("alpha");
    achievements.unlock("nobody");

    EXPECT_EQ(log.entries, std::vector<std::string>{"alpha|ALPHA|done"});
    EXPECT_EQ(screens.stories, std::vector<std::string>{"achievement alpha"});
    ASSERT_EQ(notifications().size(), 1u);
    const NotificationInfo& notice = *notifications().front();
    EXPECT_EQ(notice.msg, "ALPHA");
    EXPECT_EQ(notice.icon, "/achievements/alpha.png");
    EXPECT_EQ(notice.clickCmd, "layout");
    EXPECT_EQ(notice.clickParam, "Achievements");
    // The save lists every defined achievement, not only changed ones; the unlocked one has both
    // flags set to 1.
    EXPECT_EQ(state(), "<Achievements>\n"
                       "\t<Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"701332\" dt=\"0\" />\n"
                       "\t<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"alpha\" dt=\"0\" />\n"
                       "\t<Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"beta\" dt=\"0\" />\n"
                       "\t<Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"gamma\" dt=\"0\" />\n"
                       "\t<Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"go_to_main_game_1\" dt=\"0\" />\n"
                       "\t<Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"go_to_main_game_2\" dt=\"0\" />\n"
                       "</Achievements>\n");
}

// The streak count lives in the config; a failed reaction resets it to 0, so 4 + 4 discoveries
// around the failure earn nothing.
TEST_F(AchievementsMngTest, FiveDiscoveriesInARowSinceTheLastFailedReaction)
{
    make();
    log.entries.clear();
    for (int i = 0; i < 4; ++i)
        send(event_element_discovered);
    send(event_element_reaction_failed);
    EXPECT_EQ(config().getInt(ConfigKey::initgame_params_consequent_discoveries), 0);
    for (int i = 0; i < 4; ++i)
        send(event_element_discovered);
    EXPECT_TRUE(log.entries.empty());

    // The fifth consecutive discovery unlocks 701332; two more raise the count to 7 without a
    // second announcement or notification.
    send(event_element_discovered);
    EXPECT_EQ(log.entries, std::vector<std::string>{"701332|STREAK|done"});
    send(event_element_discovered);
    send(event_element_discovered);
    EXPECT_EQ(config().getInt(ConfigKey::initgame_params_consequent_discoveries), 7);
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(notifications().size(), 1u);
}

// With no current game the "go_to_" prefix names no achievement, so nothing happens.
TEST_F(AchievementsMngTest, SteppingIntoAnEpisodeUnlocksItsStepAndTheMainChainStepsRearm)
{
    AchievementsMng& achievements = make();
    log.entries.clear();

    // No current game: "go_to_" names nothing.
    send(event_step_next_episode);
    EXPECT_TRUE(log.entries.empty());

    world.current = world.started("main_game_2");
    send(event_step_next_episode);
    send(event_step_next_episode);
    // In main_game_2 each step announces and notifies again while the achievement stays not done
    // and not animated, so it can fire on every step.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"go_to_main_game_2|STEP_2|done", "go_to_main_game_2|STEP_2|done"}));
    EXPECT_EQ(notifications().size(), 2u);
    EXPECT_FALSE(achievements.findAchievement("go_to_main_game_2")->done);
    EXPECT_FALSE(achievements.findAchievement("go_to_main_game_2")->animationComplete);

    world.current = world.started("main_game_1");
    send(event_step_next_episode);
    send(event_step_next_episode);
    // For main_game_1 only the first step counts (3 entries in total, not 4), and the achievement
    // stays done.
    EXPECT_EQ(log.entries.size(), 3u);
    EXPECT_TRUE(achievements.findAchievement("go_to_main_game_1")->done);
    EXPECT_EQ(notifications().size(), 3u);
}

// alpha is done but not animated, so it gets the single startup notification and is saved back
// with animationComplete="1"; beta gets none.
TEST_F(AchievementsMngTest, UnannouncedUnlockFromTheStateFileIsAnnouncedAtStart)
{
    writeState("<Achievements>"
               "<Achievement done=\"1\" animationComplete=\"0\" openfeintid=\"alpha\" dt=\"0\"/>"
               "<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"beta\" dt=\"0\"/>"
               "</Achievements>");
    make();

    ASSERT_EQ(notifications().size(), 1u);
    EXPECT_EQ(notifications().front()->msg, "ALPHA");
    EXPECT_NE(state().find("<Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"alpha\""),
              std::string::npos);
}

// Built off the main thread, the manager defers its announcements; they appear only when the
// main-thread tasks run, giving all six entries plus alpha's notification.
TEST_F(AchievementsMngTest, MadeOnTheLoaderThreadItAnnouncesOnTheMainThread)
{
    writeState("<Achievements><Achievement done=\"1\" animationComplete=\"0\" openfeintid=\"alpha\" dt=\"0\"/>"
               "</Achievements>");
    std::thread loader([this] { make(); });
    loader.join();
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(notifications().empty());

    world.services->runMainThreadTasks();
    EXPECT_EQ(log.entries.size(), 6u);
    EXPECT_EQ(notifications().size(), 1u);
    EXPECT_NE(state().find("done=\"1\" animationComplete=\"1\" openfeintid=\"alpha\""), std::string::npos);
}

// dt is in seconds and update takes milliseconds: 7 − 5 = 2 after the first update, which is
// saved; the next 5000 ms brings it to 0 and unlocks.
TEST_F(AchievementsMngTest, CountdownUnlocksWhenItRunsOut)
{
    writeState("<Achievements><Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"alpha\" dt=\"7\"/>"
               "</Achievements>");
    AchievementsMng& achievements = make();
    log.entries.clear();

    world.services->scheduler.update(5000);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_EQ(achievements.findAchievement("alpha")->countdown, 2);
    EXPECT_NE(state().find("openfeintid=\"alpha\" dt=\"2\""), std::string::npos);

    world.services->scheduler.update(5000);
    EXPECT_EQ(log.entries, std::vector<std::string>{"alpha|ALPHA|done"});
    EXPECT_EQ(achievements.findAchievement("alpha")->countdown, 0);
    EXPECT_NE(state().find("done=\"1\" animationComplete=\"1\" openfeintid=\"alpha\" dt=\"0\""), std::string::npos);

    // A finished countdown does not fire again.
    world.services->scheduler.update(5000);
    EXPECT_EQ(log.entries.size(), 1u);
}

// A countdown follows the time that passed, whatever the frames: after a
// long frame the scheduler fires with all it gathered, frame after frame,
// and a timed achievement came early.
TEST_F(AchievementsMngTest, TheCountdownCountsEachMillisecondOnce)
{
    struct Case {
        const char* name;
        // Frames are in milliseconds, as passed to the scheduler.
        std::vector<double> frames; // the last one repeats
    };
    const Case cases[] = {
        {"steady frames", {16.7}},
        {"a long frame, then short ones", {20000.0, 33.4}},
        {"frames of two ticks and more", {12000.0}},
        {"frames just short of a tick", {4999.0}},
    };
    // Matches the dt of 30 written below.
    const double countdownMs = 30000.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeState("<Achievements><Achievement done=\"0\" animationComplete=\"0\" openfeintid=\"alpha\" dt=\"30\"/>"
                   "</Achievements>");
        AchievementsMng& achievements = make();
        double passed = 0.0;
        double longest = 0.0;
        // The tenfold bound stops a case that never unlocks, which the next check then reports.
        for (size_t i = 0; !achievements.findAchievement("alpha")->done && passed < 10 * countdownMs; ++i) {
            // Indexes past the end reuse the last frame: {20000, 33.4} runs 20000 once, then 33.4
            // repeatedly.
            const double frame = c.frames[std::min(i, c.frames.size() - 1)];
            world.services->scheduler.update(frame);
            passed += frame;
            longest = std::max(longest, frame);
        }
        EXPECT_TRUE(achievements.findAchievement("alpha")->done);
        // At most the frame it was due in and the timer's five seconds late.
        EXPECT_GE(passed, countdownMs);
        // For the 20000 ms case, passed must land between 30000 and 30000 + 5000 + 20000 = 55000
        // ms.
        EXPECT_LE(passed, countdownMs + 5000.0 + longest);
    }
}

// postUnlockedAchievements re-announces only done achievements, in the same id order as the
// startup announcements.
TEST_F(AchievementsMngTest, PostUnlockedSendsTheDoneOnesUntilReset)
{
    AchievementsMng& achievements = make();
    achievements.unlock("gamma");
    achievements.unlock("alpha");
    log.entries.clear();

    achievements.postUnlockedAchievements();
    EXPECT_EQ(log.entries, (std::vector<std::string>{"alpha|ALPHA|done", "gamma||done"}));

    achievements.reset();
    log.entries.clear();
    achievements.postUnlockedAchievements();
    EXPECT_TRUE(log.entries.empty());
    // reset also rewrites the state file with both flags cleared for every achievement.
    EXPECT_EQ(state().find("done=\"1\""), std::string::npos);
    EXPECT_EQ(state().find("animationComplete=\"1\""), std::string::npos);
}

TEST_F(AchievementsMngTest, ChecksHandTheEventTextAndTheCurrentGameToTheChecker)
{
    // The manager looks up its checker by this factory name, so registering before make() lets it
    // pick up RecordingChecker.
    FactoryRegistry::registerClass("achievements_checker", &createFactoryObject<RecordingChecker>);
    RecordingChecker::calls().clear();
    make();

    std::string reaction = "fire,water,steam,\n";
    send(event_check_achievement, EventParameter::fromText(reaction));
    Game* game = world.started("main_game_1");
    world.current = game;
    send(event_check_achievement);
    // A numeric mana_subtracted parameter reaches the checker as the text "Mana,25".
    send(mana_subtracted, EventParameter::fromNumber(25));
    // A purchase reaches the checker as "Fan Club Member\n".
    send(event_inapp_buy);
    std::string earn = "earn";
    send(event_check_achievement, EventParameter::fromText(earn));

    // Restores the null checker before any assertion can stop the test, so later tests do not
    // inherit the recorder.
    FactoryRegistry::registerClass("achievements_checker", &createFactoryObject<NullAchievementsChecker>);
    const auto& calls = RecordingChecker::calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].text, reaction);
    EXPECT_EQ(calls[0].elements, 0u);
    EXPECT_EQ(calls[1].text, "");
    EXPECT_EQ(calls[2].text, "Mana,25");
    EXPECT_EQ(calls[3].text, "Fan Club Member\n");
    ASSERT_GT(game->openedElements().size(), 0u);
    // Once a game is current, every check is given its opened elements and groups; the first call,
    // before any game, got none.
    for (size_t i = 1; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].elements, game->openedElements().size());
        EXPECT_EQ(calls[i].groups, game->openedGroups().size());
    }
    EXPECT_TRUE(manager->findAchievement("alpha")->done);
    EXPECT_NE(state().find("done=\"1\" animationComplete=\"1\" openfeintid=\"alpha\""), std::string::npos);
}

TEST_F(AchievementsMngTest, ParametersOfAnotherKindAreIgnored)
{
    FactoryRegistry::registerClass("achievements_checker", &createFactoryObject<RecordingChecker>);
    RecordingChecker::calls().clear();
    make();
    EventKinds kinds;
    using Kind = EventParameter::Kind;
    // event_check_achievement accepts only an empty or text parameter, and mana_subtracted only a
    // number; every other kind must never reach the checker.
    for (const EventParameter& wrong : kinds.except({Kind::None, Kind::Text}))
        send(event_check_achievement, wrong);
    for (const EventParameter& wrong : kinds.except({Kind::Number}))
        send(mana_subtracted, wrong);
    FactoryRegistry::registerClass("achievements_checker", &createFactoryObject<NullAchievementsChecker>);
    EXPECT_TRUE(RecordingChecker::calls().empty());
}

TEST_F(AchievementsMngTest, BrokenStateIsKeptAsideThenReplacedAndEverythingStartsOpen)
{
    // Both a document nested 50000 levels deep and a truncated document count as broken state.
    const std::string deep = deeplyNestedXml("Achievements", 50000);
    const std::string broken = "<Achievements><Achievement done=\"1\" openfeintid=\"alpha\"";
    for (const std::string& text : {deep, broken}) {
        writeState(text);
        AchievementsMng& achievements = make();
        EXPECT_FALSE(achievements.findAchievement("alpha")->done);
        // The damaged text is copied unchanged to a ".broken" file beside the state file.
        EXPECT_EQ(readFileText(statePath() + ".broken"), text);
        EXPECT_NE(state().find("done=\"0\" animationComplete=\"0\" openfeintid=\"alpha\""), std::string::npos)
            << "once aside, the damaged file is replaced by the state read, not read again at every start";
    }

    // Where the copy cannot be kept (a folder stands in its place), the
    // damaged file is not written over before the player earns something.
    std::filesystem::remove(statePath() + ".broken");
    // A directory with the copy's name makes keeping the copy impossible.
    std::filesystem::create_directory(statePath() + ".broken");
    writeState(broken);
    AchievementsMng& achievements = make();
    EXPECT_EQ(state(), broken);

    // The first unlock saves and replaces the damaged file.
    achievements.unlock("beta");
    EXPECT_NE(state().find("done=\"1\" animationComplete=\"1\" openfeintid=\"beta\""), std::string::npos);
}

TEST_F(AchievementsMngTest, WithoutDefinitionsNothingIsEarnedOrWritten)
{
    // With no definitions in this folder, unlocks and streak events find no achievement, and no
    // state file is created.
    world.services->resourceFolder = world.folder;
    AchievementsMng& achievements = make();
    achievements.unlock("701332");
    for (int i = 0; i < 6; ++i)
        send(event_element_discovered);

    EXPECT_TRUE(achievements.achievements().empty());
    EXPECT_TRUE(log.entries.empty());
    EXPECT_FALSE(std::filesystem::exists(statePath()));
}

TEST_F(AchievementsMngTest, ReloadReadsTheStateAgain)
{
    AchievementsMng& achievements = make();
    // The state is written after construction, so only the reload below can pick it up.
    writeState("<Achievements><Achievement done=\"1\" animationComplete=\"1\" openfeintid=\"beta\" dt=\"0\"/>"
               "</Achievements>");
    log.entries.clear();

    IReload::reloadAll();

    EXPECT_TRUE(achievements.findAchievement("beta")->done);
    // The reload announces all six achievements again; beta, third in id order, now shows as done.
    EXPECT_EQ(log.entries.size(), 6u);
    EXPECT_EQ(log.entries[2], "beta||done");
}

} // namespace
