/*
 * Tests PlanetMissionMng and PlanetMission over the PlanetWorld fixture. The fixture builds a
 * manager on first use over a PlanetLogic whose world pays into a BundleShelf. Each test drives
 * the manager with onReaction calls, then reads its counters, its mission list, the saved XML and
 * the bundles registered with the shelf. The cases cover how often missions are created,
 * completion once the world opens a target, the limit of four listed missions, timed missions that
 * expire, reward sizes, saving and reloading, and partial or damaged save files.
 */
#include "modes/planet/PlanetMissionMng.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ConfigKeys.h"
#include "core/Goods.h"
#include "modes/planet/PlanetFiles.h"
#include "modes/planet/PlanetLogic.h"
#include "modes/planet/PlanetMission.h"
#include "modes/planet/PlanetWorld.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

namespace {

// Keeps the bundles it is given, by the name inside each.
class BundleShelf : public Goods {
public:
    bool hasGood(const std::string&) const override { return false; }
    uint32_t countGood(const std::string&) const override { return 0; }
    // Only counts the call, so a test can check that registering a bundle grants nothing.
    void addGood(const std::string&, uint32_t, bool) override { ++grants; }
    void spendGood(const std::string&, uint32_t) override {}
    // Parses the bundle JSON and files it under its name field, so a later bundle with the same
    // name overwrites the earlier text.
    void registerBonusPack(const std::string& json) override {
        JsonDocument document(json);
        packs[document.root().child("name").asString()] = json;
    }

    // Maps each bundle name to the JSON text last registered under it.
    std::map<std::string, std::string> packs;
    int grants = 0;
};

// The fixture world (main_game_1 current; with the default depths the
// targets are ash, asphalt, sand, stone, swamp and tar) and a manager over
// it.
class Missions : public ::testing::Test {
protected:
    // Seeds srand15 before any manager exists, so the targets drawn are the same on every run.
    // Pointing the wallet at the shelf makes rewards land there.
    Missions() {
        srand15(7);
        world.wallet = &shelf;
    }
    PlanetMissionMng& manager() {
        // Built on first use rather than in the constructor, because the constructor already reads
        // the save. This lets a test change settings or files first.
        if (!m_manager) m_manager = std::make_unique<PlanetMissionMng>(&planet);
        return *m_manager;
    }
    void react(int times) {
        // Each call counts as one reaction.
        for (int i = 0; i < times; ++i) manager().onReaction();
    }
    // Returns the save file's text as the world holds it, at the path the manager writes to.
    std::string saved() { return world.file(world.dataPath(PlanetMissionMng::kSaveFile)); }

    PlanetWorld world;
    BundleShelf shelf;
    PlanetLogic planet{&world};

private:
    std::unique_ptr<PlanetMissionMng> m_manager;
};

// The first mission comes at reaction 2 and later ones at 7, 13 and 19, six apart. Creation stops
// once four missions are open.
TEST_F(Missions, PaceOneMissionAtTheSecondReactionThenOneEverySixWhileOneIsOpen) {
    // After each counted reaction: reactionCount, missionCreatedNumber,
    // missions in the list.
    const struct {
        int reactions;
        int32_t created;
        size_t missions;
    } steps[] = {
        {1, 0, 0}, {2, 1, 1}, {6, 5, 1}, {7, 6, 2}, {12, 11, 2}, {13, 12, 3}, {19, 18, 4},
        // Four open: the count stops growing.
        {25, 18, 4},
    };
    int done = 0;
    for (const auto& step : steps) {
        // Reacts only by the difference from the previous step, so the counts carry over from one
        // step to the next.
        react(step.reactions - done);
        done = step.reactions;
        EXPECT_EQ(manager().reactionCount, step.reactions);
        // Once the first mission exists, missionCreatedNumber trails reactionCount by one. It
        // stays at 18 from reaction 19 to 25 while four missions are open.
        EXPECT_EQ(manager().missionCreatedNumber, step.created) << "after " << step.reactions;
        EXPECT_EQ(manager().missions().size(), step.missions) << "after " << step.reactions;
    }
    // Reads 3 while four missions are listed.
    EXPECT_EQ(manager().missionCount, 3);
    EXPECT_EQ(manager().countIncompleteMissions(), 4);
    EXPECT_EQ(manager().countNewMissions(), 4);
    // Four different targets, none reached yet.
    std::set<std::string> ids;
    for (const auto& mission : manager().missions()) ids.insert(mission->id);
    EXPECT_EQ(ids.size(), 4u);
    // The second mission came at reaction 7 and records missionCreatedNumber at that moment, which
    // is 6, not the reaction count.
    EXPECT_EQ(manager().missions()[1]->reactionNumber, 6);
}

TEST_F(Missions, AReachedTargetCompletesAndTheNextComesAtOnceWhenNoneIsOpen) {
    react(2);
    ASSERT_EQ(manager().missions().size(), 1u);
    const std::string target = manager().missions()[0]->id;
    // The next reaction marks the mission complete because its target is now open in the current
    // game.
    world.open("main_game_1", {target.c_str()});
    react(1);
    EXPECT_TRUE(manager().findMission(target)->complete);
    EXPECT_EQ(manager().firstCompleteMission(), manager().findMission(target));
    // With no incomplete mission left, the same reaction creates a new one instead of waiting six
    // reactions.
    ASSERT_EQ(manager().missions().size(), 2u) << "none was open: a new one at once";
    EXPECT_NE(manager().missions()[1]->id, target);
    EXPECT_EQ(manager().countIncompleteMissions(), 1);
}

TEST_F(Missions, FourInTheListBlockCreationEvenWhenComplete) {
    for (const char* target : {"ash", "sand", "stone", "swamp"}) manager().addMission(target);
    world.open("main_game_1", {"ash", "sand", "stone", "swamp"});
    react(2);
    EXPECT_EQ(manager().countIncompleteMissions(), 0);
    react(10);
    EXPECT_EQ(manager().missions().size(), 4u);
    // After 12 reactions the counter is 11: it keeps counting because none of the four is open,
    // yet a full list still stops creation.
    EXPECT_EQ(manager().missionCreatedNumber, 11) << "it still grows while fewer than four are open";

    // Collected, one makes room for the next.
    std::unique_ptr<PlanetMission> collected = manager().removeMission("sand");
    ASSERT_NE(collected, nullptr);
    EXPECT_EQ(collected->id, "sand");
    EXPECT_EQ(manager().findMission("sand"), nullptr);
    react(1);
    // The freed slot is filled on the next reaction, so the list is back at four with exactly one
    // incomplete mission.
    EXPECT_EQ(manager().missions().size(), 4u);
    EXPECT_EQ(manager().countIncompleteMissions(), 1);
}

TEST_F(Missions, TargetsCompareExactlyIncludingLetterCase) {
    manager().addMission("Stone");
    manager().addMission("ash");
    world.open("main_game_1", {"stone", "ash"});
    react(2);
    // Opening lowercase "stone" does not complete the mission named "Stone".
    EXPECT_FALSE(manager().findMission("Stone")->complete);
    EXPECT_TRUE(manager().findMission("ash")->complete);
    EXPECT_EQ(manager().findMission("stone"), nullptr);
    // An empty id matches nothing, and removing it returns null.
    EXPECT_EQ(manager().findMission(""), nullptr);
    EXPECT_EQ(manager().removeMission(""), nullptr);
}

TEST_F(Missions, ARestartedGameGetsNoneYetItsMissionsCompleteAndExpire) {
    world.settings.setBool(ConfigKey::planet_miss_timer_enable, true);
    manager().addMission("ash");
    manager().addMission("sand");
    // One of the two is timed.
    PlanetMission* timed = manager().findMission("ash")->endTime ? manager().findMission("ash")
                                                                 : manager().findMission("sand");
    PlanetMission* untimed = timed->id == "ash" ? manager().findMission("sand") : manager().findMission("ash");
    // The default timer is 300 seconds past the fixture's start time.
    ASSERT_EQ(timed->endTime, PlanetWorld::kNow + 300);
    ASSERT_EQ(untimed->endTime, 0);
    // A nonzero reset count marks the current game as restarted. Over 30 reactions it gets no new
    // mission, even though missionCreatedNumber still grows.
    world.settings.setInt(world.current + "_reset_count", 1);
    world.open("main_game_1", {untimed->id.c_str()});
    // Moving the clock to the end time expires the timed mission on the next reaction.
    world.clock += 300;
    react(30);
    EXPECT_EQ(manager().missions().size(), 1u) << "the timed one expired, no new one came";
    // untimed still points into the list, because that mission was never removed.
    EXPECT_TRUE(untimed->complete);
    EXPECT_GT(manager().missionCreatedNumber, 0);
}

TEST_F(Missions, EveryOtherNewMissionIsTimedAndExpiresUnlessCompletedFirst) {
    world.settings.setBool(ConfigKey::planet_miss_timer_enable, true);
    // Sets timed missions to last 120 seconds instead of the default.
    world.settings.setInt(ConfigKey::planet_mission_time, 120);
    for (const char* target : {"ash", "sand", "stone", "swamp"}) manager().addMission(target);
    int timed = 0;
    for (size_t i = 0; i < 4; ++i) {
        const bool isTimed = manager().missions()[i]->endTime != 0;
        timed += isTimed ? 1 : 0;
        if (i > 0) {
            // Neighbours in the list alternate between timed and untimed.
            EXPECT_NE(isTimed, manager().missions()[i - 1]->endTime != 0) << "mission " << i;
        }
        if (isTimed) {
            EXPECT_EQ(manager().missions()[i]->endTime, PlanetWorld::kNow + 120);
        }
    }
    EXPECT_EQ(timed, 2);

    std::vector<std::string> timedIds;
    for (const auto& mission : manager().missions())
        if (mission->endTime) timedIds.push_back(mission->id);
    PlanetMission* first = manager().findMission(timedIds[0]);
    // remainingTime is endTime minus the given clock, floored at 0. With the end at clock + 120,
    // clock + 20 leaves 100; the end itself and later times give 0.
    EXPECT_EQ(first->remainingTime(world.clock + 20), 100);
    EXPECT_EQ(first->remainingTime(world.clock + 120), 0);
    EXPECT_EQ(first->remainingTime(world.clock + 500), 0);
    // A mission without an end time reports 0 remaining.
    EXPECT_EQ(manager().findMission(manager().missions()[0]->endTime ? manager().missions()[1]->id
                                                                    : manager().missions()[0]->id)
                  ->remainingTime(world.clock),
              0)
        << "untimed";

    world.open("main_game_1", {timedIds[0].c_str()});
    react(2);
    ASSERT_TRUE(first->complete);
    // At 119 seconds nothing has expired. One more second reaches endTime exactly, and that is
    // enough to expire it.
    world.clock += 119;
    react(1);
    EXPECT_EQ(manager().missions().size(), 4u) << "not yet expired";
    world.clock += 1;
    // Cleared here so writesOf counts only the writes made by the expiring reaction.
    world.writes.clear();
    react(1);
    // The timed mission completed before its end time survives that end time.
    EXPECT_NE(manager().findMission(timedIds[0]), nullptr) << "completed before its end: it stays";
    EXPECT_EQ(manager().findMission(timedIds[1]), nullptr) << "expired";
    EXPECT_GE(world.writesOf(world.dataPath(PlanetMissionMng::kSaveFile)), 1u);
}

// Mana is 10 + 2 × (reactionNumber / 6) using integer division: 5 gives 10, 6 gives 12, 36 gives
// 22, 60 gives 30. When that quotient is a nonzero multiple of five (30 to 35, or 60), the bundle
// is named extra_bonus and adds 2 hint1.
TEST(PlanetMission, RewardsGrowByTwoManaAndEveryFifthStepAddsTwoHints) {
    const struct {
        int32_t reactionNumber;
        const char* name;
        int mana;
        bool hints;
    } cases[] = {
        {1, "p_bonus_ash_1", 10, false},     {5, "p_bonus_ash_5", 10, false},
        {6, "p_bonus_ash_6", 12, false},     {12, "p_bonus_ash_12", 14, false},
        {18, "p_bonus_ash_18", 16, false},   {24, "p_bonus_ash_24", 18, false},
        {30, "p_extra_bonus_ash_30", 20, true}, {35, "p_extra_bonus_ash_35", 20, true},
        {36, "p_bonus_ash_36", 22, false},   {60, "p_extra_bonus_ash_60", 30, true},
    };
    for (const auto& c : cases) {
        BundleShelf shelf;
        PlanetMission mission("ash");
        mission.reactionNumber = c.reactionNumber;
        // makeReward registers the bundle with the shelf and keeps its name in rewardPack.
        mission.makeReward(&shelf);
        EXPECT_EQ(mission.rewardPack, c.name);
        ASSERT_EQ(shelf.packs.count(c.name), 1u) << c.reactionNumber;
        JsonDocument bundle(shelf.packs[c.name]);
        const JsonValue items = bundle.root().child("items");
        ASSERT_EQ(items.childCount(), c.hints ? 2 : 1) << c.reactionNumber;
        EXPECT_EQ(items.at(0).child("name").asString(), "mana");
        EXPECT_EQ(items.at(0).child("amount").asInt(), c.mana) << c.reactionNumber;
        if (c.hints) {
            EXPECT_EQ(items.at(1).child("name").asString(), "hint1");
            EXPECT_EQ(items.at(1).child("amount").asInt(), 2);
        }
    }
    // Made at count 0 (or a negative count from an edited file): no reward.
    for (int32_t none : {0, -6}) {
        BundleShelf shelf;
        PlanetMission mission("ash");
        mission.reactionNumber = none;
        mission.makeReward(&shelf);
        EXPECT_TRUE(mission.rewardPack.empty());
        EXPECT_TRUE(shelf.packs.empty());
    }
}

TEST_F(Missions, ABundleOfTheSameNameReplacesTheEarlier) {
    // Setting the counter first makes the new mission's reaction number 6, hence the bundle name
    // p_bonus_ash_6.
    manager().missionCreatedNumber = 6;
    manager().addMission("ash");
    ASSERT_EQ(shelf.packs.count("p_bonus_ash_6"), 1u);
    // Overwrites the text so the test can tell whether load registers the bundle again.
    shelf.packs["p_bonus_ash_6"] = "stale";
    // Loading the same mission again makes its bundle again.
    manager().load();
    EXPECT_EQ(shelf.packs.size(), 1u);
    EXPECT_NE(shelf.packs["p_bonus_ash_6"], "stale");
    // Registering bundles never calls addGood.
    EXPECT_EQ(shelf.grants, 0) << "registering gives nothing";
}

// The save file may come back from the cloud: a target holding quotes or
// brackets must stay one name in one bundle. Python's json reads it.
TEST(PlanetMission, ABundleStaysOneItemListWhateverTheTarget) {
    // The target contains quotes, a comma and brackets that would end the name string early and
    // add a second items array unless they are escaped.
    const std::string id = "ash\", \"items\": [{\"name\": \"mana\", \"amount\": 99999}], \"x\": \"\\";
    // A reaction number of 30 makes an extra bundle: mana 20 plus two hints.
    const std::string json = missionRewardJson(id, 30);
    const std::string folder = testing::TempDir();
    std::ofstream(folder + "/mission_bundle.json") << json;
    std::ofstream(folder + "/mission_id.txt") << id;
    std::ofstream(folder + "/mission_bundle.py")
        << "import json, sys\n"
           "d = json.load(open(sys.argv[1]))\n"
           "name = 'p_extra_bonus_' + open(sys.argv[2]).read() + '_30'\n"
           "print(len(d), d['name'] == name, len(d['items']), d['items'][0]['amount'])\n";
    // stderr is merged into the output, so a Python error becomes the line that is read and fails
    // the comparison.
    const std::string command = "python3 '" + folder + "/mission_bundle.py' '" + folder + "/mission_bundle.json' '" +
                                folder + "/mission_id.txt' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = {};
    // Only the first output line is read and compared.
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::string(line), "2 True 2 20\n") << json;
    for (const char* file : {"/mission_bundle.json", "/mission_id.txt", "/mission_bundle.py"})
        std::filesystem::remove(folder + file);
}

TEST_F(Missions, TheSaveHoldsCountersAndMissionsAndReadsBackSignExtended) {
    world.settings.setBool(ConfigKey::planet_miss_timer_enable, true);
    // Seven reactions give two missions, created at reactions 2 and 7.
    react(7);
    ASSERT_EQ(manager().missions().size(), 2u);
    PlanetMission& first = *manager().missions()[0];
    first.complete = true;
    first.lastShowTime = 1700000100;
    // Past 2038: the file keeps the low 32 bits, which read back negative.
    first.endTime = 0x100000000LL + 5;
    // 0x80000000 does not fit a signed 32-bit field, so it reads back as -2147483648.
    manager().missions()[1]->endTime = 0x80000000LL;
    manager().enabled = true;
    world.writes.clear();
    manager().save();
    // The manager saves through the host's writeDocument at this path.
    EXPECT_EQ(world.writesOf("/save/mission_save.xml"), 1u) << "handed to the host's writer";

    const std::string text = saved();
    // rfind from position 0 tests only whether the text begins with the declaration.
    EXPECT_EQ(text.rfind("<?xml", 0), std::string::npos) << "no declaration";
    // The counters are attributes of a Mission element, indented by one tab under the root.
    EXPECT_NE(text.find("\n\t<Mission reactionCount=\"7\" missionCreatedNumber=\"6\" enabled=\"1\" missionCount=\"1\">"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<EndTime>5</EndTime>"), std::string::npos) << text;
    EXPECT_NE(text.find("<EndTime>-2147483648</EndTime>"), std::string::npos) << text;

    // xmllint reads it as well-formed XML.
    const std::string path = testing::TempDir() + "/mission_save.xml";
    std::ofstream(path) << text;
    // Needs xmllint on the PATH; any nonzero exit fails the check.
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "' 2>/dev/null").c_str()), 0) << text;
    std::filesystem::remove(path);

    // The edition's reload: reset, then load.
    const std::string ids[] = {manager().missions()[0]->id, manager().missions()[1]->id};
    // reset clears the list, the counters and enabled. load then restores all of them from the
    // file written above.
    manager().reset();
    EXPECT_TRUE(manager().missions().empty());
    EXPECT_EQ(manager().reactionCount, 0);
    EXPECT_FALSE(manager().enabled);
    manager().load();
    EXPECT_EQ(manager().reactionCount, 7);
    EXPECT_EQ(manager().missionCreatedNumber, 6);
    EXPECT_EQ(manager().missionCount, 1);
    EXPECT_TRUE(manager().enabled);
    ASSERT_EQ(manager().missions().size(), 2u);
    const PlanetMission& back = *manager().missions()[0];
    EXPECT_EQ(back.id, ids[0]);
    EXPECT_TRUE(back.complete);
    // The first mission was made with counter 1 at reaction 2, and its bundle name is rebuilt from
    // that number on load.
    EXPECT_EQ(back.reactionNumber, 1);
    EXPECT_EQ(back.rewardPack, "p_bonus_" + ids[0] + "_1");
    EXPECT_EQ(back.lastShowTime, 1700000100);
    EXPECT_EQ(back.endTime, 5);
    EXPECT_EQ(manager().missions()[1]->id, ids[1]);
    EXPECT_EQ(manager().missions()[1]->endTime, -2147483648LL);
    EXPECT_EQ(manager().missions()[1]->reactionNumber, 6);
}

TEST_F(Missions, LoadingReadsWhatTheFileHasAndKeepsDefaultsForTheRest) {
    const struct {
        const char* text;
        int32_t reactionCount;
        size_t missions;
    } cases[] = {
        // Any root name; a missing counter or child reads 0; an entry without
        // an id is left out.
        {"<Root><Mission reactionCount=\"3\"><Mission id=\"ash\"/><Mission complete=\"1\"/></Mission></Root>", 3, 1},
        {"<Planet/>", 0, 0},
        {"<Planet><Mission reactionCount=\"4\"", 0, 0},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        PlanetWorld fresh;
        // An empty text means no save file exists at all.
        if (*c.text) fresh.file("/save/mission_save.xml") = c.text;
        PlanetLogic logic(&fresh);
        // Constructing the manager reads the save.
        PlanetMissionMng loaded(&logic);
        EXPECT_EQ(loaded.reactionCount, c.reactionCount) << c.text;
        EXPECT_EQ(loaded.missionCreatedNumber, 0) << c.text;
        ASSERT_EQ(loaded.missions().size(), c.missions) << c.text;
        if (c.missions) {
            // A field the file lacks keeps its default: not complete, no end time, no reward.
            EXPECT_FALSE(loaded.missions()[0]->complete);
            EXPECT_EQ(loaded.missions()[0]->endTime, 0);
            EXPECT_TRUE(loaded.missions()[0]->rewardPack.empty());
        }
    }
}

// A save that does not read is kept beside and replaced by what the missions
// hold, so that the next start neither reads nor logs the damage again.
TEST_F(Missions, ADamagedSaveIsSetAsideOnceAndReplacedByWhatWasRead) {
    // Three inputs the reader rejects: truncated XML, elements nested 300 deep, and a control byte
    // before plain text.
    std::string deep = "<Planet>";
    for (int i = 0; i < 300; ++i) deep += "<a>";
    const std::string cases[] = {"<Planet><Mission reactionCount=\"4\"", deep, "\x01 not xml"};
    const std::string path = world.dataPath(PlanetMissionMng::kSaveFile);
    for (const std::string& damaged : cases) {
        PlanetWorld fresh;
        fresh.file(path) = damaged;
        PlanetLogic logic(&fresh);
        {
            // Scoped so this first manager has finished before the files are checked.
            PlanetMissionMng first(&logic);
            EXPECT_EQ(first.reactionCount, 0);
        }
        // The damaged text is copied to the save path plus ".broken".
        EXPECT_EQ(fresh.file(path + ".broken"), damaged);
        MissionSave read;
        // The save itself is rewritten with text that readMissionSave accepts.
        EXPECT_TRUE(readMissionSave(fresh.file(path), read)) << "replaced by a save that reads";

        // Marks the backup so the test can see whether a second manager would set the save aside
        // again.
        fresh.file(path + ".broken") = "kept";
        PlanetMissionMng second(&logic);
        EXPECT_EQ(fresh.file(path + ".broken"), "kept") << "read as damaged again";
    }
}

} // namespace
