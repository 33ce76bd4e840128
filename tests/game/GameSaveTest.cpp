// The game save file, the start modes, the version upgrade, unlocking and
// completing, over the shipped episodes with saves in a temporary folder.

#include "game/Game.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>
#include <filesystem>
#include <set>

#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/FactoryRegistry.h"
#include "game/EpisodeConverter.h"
#include "game/BenchmarkEpisode.h"
#include "game/GameWorld.h"
#include "game/OpenedElementsManager.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// A condition whose check always holds, made by the factory for the name "initial".
class HoldsCondition : public LogicCondition {
public:
    bool check() override { return true; }
};
// A static registration: it runs when the test binary loads, before any test.
FactoryRegistration s_initial("initial", &createFactoryObject<HoldsCondition>);

// Moves an episode one version on and marks that it ran.
class StepConverter : public EpisodeConverter {
public:
    // Opens Sprout and raises the version by one; the upgrade test checks both effects, Sprout
    // held but not initial.
    void convert(Game& game) override
    {
        game.openElement("Sprout", 0, false);
        game.setEpisodeVersion(game.episodeVersion() + 1);
    }
};
// The name ties the converter to main_game_2 at version 0; the upgrade test expects find(0,
// "main_game_2") to give it and find(1, "main_game_2") not to.
FactoryRegistration s_step("episode_converter_main_game_2_0", &createFactoryObject<StepConverter>);

// Only the names of the held elements; the std::set sorts them, so comparisons ignore the order of
// opened().
std::set<std::string> openedNames(Game* game)
{
    std::set<std::string> out;
    for (const auto& entry : game->opened())
        out.insert(entry.first);
    return out;
}

// Child tag names in document order, so tests can check the order in which the save writes them.
std::vector<std::string> childNames(const TiXmlElement* element)
{
    std::vector<std::string> out;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        out.push_back(child->ValueStr());
    return out;
}

// Attribute names in the order they appear in the element.
std::vector<std::string> attributeNames(const TiXmlElement* element)
{
    std::vector<std::string> out;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        out.push_back(a->Name());
    return out;
}

class GameSaveTest : public testing::Test {
protected:
    // The save path of main_game_1 in this fixture's world.
    std::string savePath() const { return world.savePath("main_game_1"); }
    std::string saveText() const { return readFileText(savePath()); }
    // A save of main_game_1 holding the given children of "Save".
    void writeSave(const std::string& body, const std::string& attributes = "save_version=\"2\" episode_version=\"1\"")
    {
        // The default attributes mark the file as version 2 at episode version 1, so it is read
        // without converters; tests pass episode_version 0 to make the converters run.
        writeFileText(savePath(), "<Save " + attributes + ">" + body + "</Save>");
    }

    // Each test gets a fresh world, and events records what the games announce.
    GameWorld world;
    EventLog events;
};

TEST_F(GameSaveTest, ANewGameSavesItsStartSetWithAnUnreadSaveVersion)
{
    // A first start with no save file, so the game writes its start set.
    world.started("main_game_1");
    TiXmlDocument document;
    ASSERT_TRUE(document.Parse(saveText().c_str()));
    const TiXmlElement* root = document.RootElement();
    ASSERT_STREQ(root->Value(), "Save");
    EXPECT_EQ(attributeNames(root), (std::vector<std::string>{"completed", "save_version", "episode_version", "version"}));
    EXPECT_STREQ(root->Attribute("completed"), "0");
    // A new game with no file writes -1, while a game asked for its version before its first save
    // reports and writes 2 (checked at the end of this test).
    EXPECT_STREQ(root->Attribute("save_version"), "-1");
    EXPECT_STREQ(root->Attribute("episode_version"), "1");
    EXPECT_STREQ(root->Attribute("version"), "3.1.61");
    // Child order is checked because the recorded byte fixtures depend on it.
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"ElementList", "LastReactions", "AllReactions", "Actions",
                                                          "Unlocked", "CanOpened", "Properties"}));
    const TiXmlElement* element = root->FirstChildElement("ElementList")->FirstChildElement("Element");
    ASSERT_NE(element, nullptr);
    // The attribute order as written, not sorted; the bytes of every save depend on it.
    EXPECT_EQ(attributeNames(element), (std::vector<std::string>{"ghost_time", "count", "initial", "discovered", "name",
                                                                 "tags", "jsondata"}));
    EXPECT_EQ(childNames(element), (std::vector<std::string>{"Final", "HasPair", "Consumable", "RequiredForWin", "Adult",
                                                             "Quest", "AsLast", "Group"}));
    EXPECT_STREQ(element->Attribute("name"), "Fire");
    EXPECT_STREQ(element->Attribute("initial"), "1");
    // Printed with tabs, no declaration.
    EXPECT_EQ(saveText().compare(0, 6, "<Save "), 0);
    // The first child sits on its own line, one tab in.
    EXPECT_NE(saveText().find("\n\t<ElementList>"), std::string::npos);

    // Asked before the first save, the version is 2 and is written so.
    Game* game = world.make("main_game_2");
    EXPECT_EQ(game->getSaveVersion(), 2);
    game->start(Game::kContinue);
    EXPECT_NE(readFileText(world.savePath("main_game_2")).find("save_version=\"2\""), std::string::npos);
}

TEST_F(GameSaveTest, TheWholeStateComesBackInAFreshGame)
{
    Game* game = world.started("main_game_1");
    // Fixed at 2 so the version compared after the reload is known.
    game->setSaveVersion(2);
    game->performReaction(sources({"Fire", "Water"}));
    // The second Fire + Water comes 10 time units later, so its history time differs from the
    // first.
    world.services->now += 10;
    game->performReaction(sources({"Fire", "Water"}));
    game->openElement("Lightning", 0, false);
    game->openElement("Sea", 0, false);
    game->updateElementFlags();
    game->performReaction(sources({"Lightning", "Sea"})); // Life: remembered
    game->openElement("Coal", 0, false);
    game->openElement("Coal", 0, true);
    game->openElement("Ore", 0, false);
    game->updateElementFlags();
    game->performReaction(sources({"Coal", "Ore"})); // one Coal left, Metal with $heat=+2
    game->openElement("Steam", 0, true);
    // Marked discovered without being held, so the snapshot lists Honey without " held".
    game->findElement("Honey")->discovered = true; // found once, not held
    game->set("userData", "{\"score\": 42}");
    // canBeOpened, unlocked, properties and the done flag of an episode action are all set so the
    // reload must carry each of them.
    game->setCanOpened(true);
    game->unlock();
    // The action is marked done in the episode data directly; the save has to take it from there.
    game->episode()->actions.find("a_start")->actions[0].done = true;
    ASSERT_TRUE(game->save());

    // The game's state as plain values, so two games can be compared field by field.
    struct Snapshot {
        std::map<std::string, std::string> elements;
        std::vector<std::string> done;
        std::vector<std::string> history;
        std::string remembered;
        bool unlocked = false, completed = false, canBeOpened = false;
        std::map<std::string, std::string> properties;
        int saveVersion = 0, episodeVersion = 0;
    };
    auto snapshot = [](Game* g) {
        Snapshot s;
        for (const auto& entry : g->elements()) {
            const Game::ElementInfo& e = entry.second;
            // Only discovered elements are listed, each as its count, whether it is held and three
            // of its flags.
            if (e.discovered)
                s.elements[entry.first] = std::to_string(e.count) + (g->opened().count(entry.first) ? " held" : "") +
                                          " initial=" + std::to_string(e.initial) + " final=" +
                                          std::to_string(e.final) + " pair=" + std::to_string(e.hasPair);
        }
        for (const auto& record : g->doneReactions()) {
            std::string changes;
            for (const auto& change : record.paramChanges)
                changes += " $" + change.name + change.op + change.value;
            // For example "Fire,Water = Steam x2 $heat-1": the pair and result, the use count,
            // then each parameter change.
            s.done.push_back(record.toString() + " x" + std::to_string(record.useCount) + changes);
        }
        for (const auto& record : g->history())
            s.history.push_back(record.toString() + " @" + std::to_string(record.getTime()));
        s.remembered = g->rememberedElement();
        s.unlocked = g->isUnlocked();
        s.completed = g->isCompleted();
        s.canBeOpened = g->canBeOpened();
        s.properties = g->properties();
        s.saveVersion = g->getSaveVersion();
        s.episodeVersion = g->episodeVersion();
        return s;
    };
    const Snapshot before = snapshot(game);
    // Four reactions give three history entries: the second Fire + Water repeats the entry just
    // before it.
    ASSERT_EQ(before.history.size(), 3u);
    ASSERT_EQ(before.remembered, "Life");
    // Listed in the order doneReactions gives, which here is alphabetical by source.
    ASSERT_EQ(before.done, (std::vector<std::string>{"Coal,Ore = Metal x1 $heat+2", "Fire,Water = Steam x2 $heat-1",
                                                     "Lightning,Sea = Life x1"}));

    // Everything of the first run is gone before the fresh game reads the file.
    world.games.clear();
    // The action's done flag is cleared in the loaded episode, so after the start it can only come
    // back from the file.
    world.list.findPackage("main_game_1")->actions.find("a_start")->reset();
    Game* fresh = world.started("main_game_1");
    // fresh was built after the map was cleared, so everything here came from the file.
    const Snapshot after = snapshot(fresh);

    EXPECT_EQ(after.elements, before.elements);
    EXPECT_EQ(after.done, before.done);
    EXPECT_EQ(after.history, before.history);
    EXPECT_EQ(after.remembered, "Life");
    EXPECT_TRUE(after.unlocked);
    EXPECT_FALSE(after.completed);
    EXPECT_TRUE(after.canBeOpened);
    EXPECT_EQ(after.properties, before.properties);
    EXPECT_EQ(readUserDataScore(fresh), 42);
    EXPECT_EQ(after.saveVersion, 2);
    EXPECT_EQ(after.episodeVersion, 1);
    EXPECT_TRUE(fresh->episode()->actions.find("a_start")->actions[0].done);
    // Opened twice and used once by Coal + Ore, so one Coal is left.
    EXPECT_EQ(fresh->findElement("Coal")->count, 1u);
    // No group is ever opened explicitly; "life" comes from what the loaded elements imply.
    EXPECT_TRUE(fresh->openedGroups().count("life"));
}

TEST_F(GameSaveTest, ElementEntriesAreReadFieldByField)
{
    // One entry per rule: Steam with count 0, Coal whole, Fog with a malformed count, Nowhere
    // absent from the episode, an entry without a name, a wrong tag, and Fire with a malformed
    // initial.
    writeSave("<ElementList>"
              "<Element name=\"Steam\" count=\"0\" discovered=\"1\"/>"
              "<Element name=\"Coal\" count=\"3\" initial=\"1\" discovered=\"1\"/>"
              "<Element name=\"Fog\" count=\"2x\" discovered=\"1\"/>"
              "<Element name=\"Nowhere\" count=\"1\" discovered=\"1\"/>"
              "<Element count=\"1\"/>"
              "<Other name=\"Sand\" count=\"1\"/>"
              "<Element name=\"Fire\" count=\"1\" initial=\"x\"/>"
              "</ElementList>");
    // Nothing is opened before the start, so all of the state comes from these entries.
    Game* game = world.started("main_game_1");

    EXPECT_TRUE(game->isElementDiscovered("Steam"));
    EXPECT_FALSE(game->opened().count("Steam")) << "count 0 is discovered but not held";
    EXPECT_EQ(game->findElement("Coal")->count, 3u);
    EXPECT_EQ(game->findElement("Coal")->initial, 1);
    EXPECT_FALSE(game->opened().count("Fog")) << "a count that is no whole number opens nothing";
    EXPECT_TRUE(game->isElementDiscovered("Fog"));
    // Sand appears only in an entry whose tag is not Element, so it is not opened.
    EXPECT_FALSE(game->opened().count("Sand"));
    // A name the episode lacks gives no element entry at all.
    EXPECT_EQ(game->findElement("Nowhere"), nullptr);
    // Fewer held than the start set: the start set is opened again, and the reset list with it.
    EXPECT_TRUE(game->opened().count("Water"));
    // Fire's malformed initial does not matter: reopening the start set marks it initial again.
    EXPECT_EQ(game->findElement("Fire")->initial, 1);
}

TEST_F(GameSaveTest, ASecondEntryOfAHeldElementWithNoneHeldLeavesItAsTheFirstSaidAndSavesSo)
{
    // Two entries of one name are only in a damaged or hand-made save.
    const std::string text = "<Save save_version=\"2\" episode_version=\"1\"><ElementList>"
                             "<Element name=\"Clay\" count=\"2\" initial=\"0\" discovered=\"1\"/>"
                             "<Element name=\"Clay\" count=\"0\" initial=\"1\" discovered=\"1\"/>"
                             "</ElementList></Save>";
    // Saves into an in-memory document and prints it, so the comparison does not go through the
    // file or the writer.
    auto savedText = [](Game* game) {
        TiXmlDocument document;
        game->save(xmlAddElement(&document, "Save"));
        return xmlPrintDocument(document);
    };
    // make leaves the game unstarted; loadSave then reads this text without touching any file.
    Game* game = world.make("main_game_1");
    game->loadSave(text);
    EXPECT_TRUE(game->opened().count("Clay"));
    EXPECT_EQ(game->findElement("Clay")->count, 2u);
    EXPECT_EQ(game->findElement("Clay")->initial, 0);

    const std::string first = savedText(game);
    // Round trip: loading the printed save again gives the same text, so the first entry's values
    // are what the file keeps.
    Game* fresh = world.make("main_game_1");
    fresh->loadSave(first);
    EXPECT_EQ(savedText(fresh), first);
}

TEST_F(GameSaveTest, DoneReactionCountsAndUnknownSourcesAreReadAsSaved)
{
    // One reaction body, reused for the done entry with count "abc" and for the single history
    // entry.
    const std::string reaction = "<Source><Element name=\"Fire\"/><Element name=\"Water\"/></Source>"
                                 "<Result><Element name=\"Steam\"/></Result>";
    writeSave("<AllReactions>"
              "<Reaction count=\"abc\">" + reaction + "</Reaction>"
              "<Reaction><Source><Element name=\"Stone\"/><Element name=\"Wind\"/></Source>"
              "<Result><Element name=\"Sand\"/></Result></Reaction>"
              "<Reaction count=\"5\"><Source><Element name=\"Fire\"/><Element name=\"Fire\"/></Source>"
              "<Result><Element name=\"Lava\"/></Result></Reaction>"
              "</AllReactions>"
              "<LastReactions><Reaction>" + reaction + "<Time>12x</Time></Reaction></LastReactions>");
    // Starting reads the file written just above.
    Game* game = world.started("main_game_1");

    std::map<std::string, int> counts;
    for (const auto& record : game->doneReactions())
        counts[record.toString()] = record.useCount;
    // Fire + Fire is absent from this map, though the file counts it 5.
    EXPECT_EQ(counts, (std::map<std::string, int>{{"Fire,Water = Steam", 1}, {"Stone,Wind = Sand", 0}}))
        << "a count that is no number reads 1, a missing one 0, a pair the episode lacks is dropped";
    ASSERT_EQ(game->history().size(), 1u);
    // The time "12x" is read as 12.
    EXPECT_EQ(game->history().front().getTime(), 12);
    // The source order does not matter: Water, Fire finds the reaction saved as Fire, Water.
    EXPECT_TRUE(game->isReactionDone(LogicReactionInfo(sources({"Water", "Fire"}))));
    EXPECT_FALSE(game->isReactionDone(LogicReactionInfo(sources({"Fire", "Fire"}))));
}

TEST(GameSaveLimits, UseCountsStopAtTheLargestValueAndOutOfRangeCountsReadAsIt)
{
    GameWorld world(4, firstEpisodeFixture() + "/data/pellix_morv.xml");
    // The largest value of a 32-bit signed int.
    const int limit = 2147483647;
    const struct {
        const char* count;
        int read;
    } cases[] = {{"7", 7}, {"2147483647", limit}, {"2147483648", limit}, {"4294967295", limit},
                 {"99999999999", limit}, {"-1", limit}};
    // One world for all cases; each case rewrites the file, and started reads it again.
    for (const auto& c : cases) {
        writeFileText(world.savePath("main_game_1"),
                      std::string("<Save save_version=\"2\" episode_version=\"1\"><AllReactions><Reaction count=\"") +
                          c.count + "\"><Source><Element name=\"Fire\"/><Element name=\"Water\"/></Source>"
                                    "<Result><Element name=\"Steam\"/></Result></Reaction></AllReactions></Save>");
        Game* game = world.started("main_game_1");
        ASSERT_EQ(game->doneReactions().size(), 1u) << c.count;
        EXPECT_EQ(game->doneReactions().begin()->useCount, c.read) << c.count;
    }

    // Performing it once more keeps the limit, in the game and in the file.
    Game* game = world.games["main_game_1"].get();
    // A further use does not wrap past the limit.
    game->performReaction(sources({"Fire", "Water"}));
    EXPECT_EQ(game->doneReactions().begin()->useCount, limit);
    // The file is rewritten with the limit itself.
    EXPECT_NE(readFileText(world.savePath("main_game_1")).find("count=\"2147483647\""), std::string::npos);
    // Read back from the file once more, the limit holds.
    EXPECT_EQ(world.started("main_game_1")->doneReactions().begin()->useCount, limit);
}

TEST(GameSaveLimits, ALongHistoryIsCutToItsNewestEntriesWhenRead)
{
    GameWorld world(4, firstEpisodeFixture() + "/data/pellix_morv.xml");
    std::string entries;
    // Times 1 to 1000, one entry each.
    for (int time = 1; time <= 1000; ++time) {
        // Alternate sources, so no entry repeats the one before it.
        const char* second = time % 2 ? "Water" : "Stone";
        entries += std::string("<Reaction><Source><Element name=\"Fire\"/><Element name=\"") + second +
                   "\"/></Source><Result><Element name=\"Steam\"/></Result><Time>" + std::to_string(time) +
                   "</Time></Reaction>";
    }
    writeFileText(world.savePath("main_game_1"),
                  "<Save save_version=\"2\" episode_version=\"1\"><LastReactions>" + entries + "</LastReactions></Save>");

    // The start reads all 1000 entries from the file.
    Game* game = world.started("main_game_1");
    ASSERT_EQ(game->history().size(), Game::kHistoryLength);
    // The oldest kept entry has time 901 and the newest 1000, so the newest kHistoryLength entries
    // stay, which these checks make 100.
    EXPECT_EQ(game->history().front().getTime(), 901);
    EXPECT_EQ(game->history().back().getTime(), 1000);
    TiXmlDocument saved;
    ASSERT_TRUE(saved.Parse(readFileText(world.savePath("main_game_1")).c_str()));
    // Counts the children of LastReactions in the file the start rewrote.
    size_t written = 0;
    for (const TiXmlElement* entry = saved.RootElement()->FirstChildElement("LastReactions")->FirstChildElement();
         entry; entry = entry->NextSiblingElement())
        ++written;
    EXPECT_EQ(written, Game::kHistoryLength) << "the start's save writes back only what is kept";
}

// The kill test: a player process is killed at random moments while it plays
// and saves. The parent holds no thread when it forks, as the child starts
// its own services (and so its own writer) after the fork.
class KillWorld {
public:
    // No services and so no writer thread are made here, which lets the test fork safely; the list
    // is loaded once and shared by parent and children.
    KillWorld()
    {
        installDevice(std::make_unique<LocalFilesDevice>());
        char pattern[] = "/tmp/pk_kill_XXXXXX";
        // mkdtemp fills in the X's in place and returns the pattern's buffer, which folder copies
        // before the buffer goes.
        folder = mkdtemp(pattern);
        list.load(firstEpisodeFixture() + "/data/pellix_morv.xml");
    }
    ~KillWorld()
    {
        // The device is removed before the folder is deleted.
        installDevice(nullptr);
        std::filesystem::remove_all(folder);
    }

    // Starts up on the folder as the program does: the leftovers of writes
    // cut short go before the settings are read.
    std::unique_ptr<TestServices> startUp()
    {
        getDevice()->removeStaleTemporaryFiles(folder);
        // Services are made only after the cleanup, so they never see a leftover temporary file.
        auto services = std::make_unique<TestServices>(PK_DATA_DIR, folder);
        services->initConfig();
        return services;
    }
    // The save name comes from the package, so it matches the file the game writes.
    std::string savePath() const { return folder + "/" + list.findPackage("main_game_1")->saveName; }

    std::string folder;
    GameList list;
};

// The use count of the one done reaction in a save's text; -1 without one.
int32_t savedUseCount(const std::string& text)
{
    // The first count attribute after <AllReactions> is that of the first done reaction; with none
    // the result is -1.
    const size_t done = text.find("<AllReactions>");
    const size_t count = done == std::string::npos ? done : text.find("count=\"", done);
    // 7 is the length of count=", so parsing starts at the number's first digit.
    return count == std::string::npos ? -1 : parseInt(text.substr(count + 7));
}

// The child: plays Fire + Water again and again, also changing a setting and
// recording into the registry, and reports the use count of every save the
// writer says it wrote, until it is killed.
[[noreturn]] void playUntilKilled(KillWorld& world, int reports)
{
    // The services, and with them the writer's thread, are made in the child after the fork.
    std::unique_ptr<TestServices> app = world.startUp();
    const std::string savePath = world.savePath();
    // Only writes of the save file that the writer reports as written are sent; settings and
    // registry writes are ignored.
    app->writer().setObserver([&savePath, reports](const std::string& path, const std::string& text, bool written) {
        const int32_t count = savedUseCount(text);
        // Each report is the 4 bytes of the count; a short write ends the child with 2, which the
        // parent sees as a stop that was not a signal.
        if (written && path == savePath && write(reports, &count, sizeof count) != sizeof count)
            _exit(2);
    });
    // The registry is saved every move as well, so its writes are in flight when the kill comes.
    OpenedElementsManager registry;
    registry.init();
    Game game;
    game.setData(world.list.findPackage("main_game_1"));
    game.start(Game::kContinue);
    // The loop never ends; only the parent's SIGKILL stops the child.
    for (uint32_t move = 0;; ++move) {
        game.performReaction(sources({"Fire", "Water"}));
        // The setting changes every move, so a config write is queued alongside each save.
        app->config().setUInt("kill_test_moves", move);
        app->config().save();
        registry.save();
        app->runMainThreadTasks();
    }
}

TEST(GameSaveKill, ProgressNeverFallsBelowTheLastWriteReportedComplete)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Fewer rounds under the address and thread sanitizers.
    const int rounds = 40;
#else
    const int rounds = 200;
#endif
    KillWorld world;
    // A fixed seed, so the kill moments repeat from run to run.
    std::mt19937 random(16);
    // Kept across rounds: every child continues from the save the one before left, so the count
    // only rises.
    int32_t lastReported = 0;
    int leftovers = 0;
    for (int round = 0; round < rounds; ++round) {
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child branch never returns, since playUntilKilled is noreturn.
        if (child == 0) {
            close(reports[0]);
            playUntilKilled(world, reports[1]);
        }
        // The parent closes its write end, so reads return 0 once the child is gone.
        close(reports[1]);
        // After a few completed writes and a random moment more, wherever the
        // writer then is.
        const int killAfter = 1 + static_cast<int>(random() % 6);
        int32_t count = 0;
        // Each read blocks until the child reports a write; a read that fails or returns 0 ends
        // the wait early.
        for (int got = 0; got < killAfter && read(reports[0], &count, sizeof count) == sizeof count; ++got)
            lastReported = std::max(lastReported, count);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;
        // Drains reports sent before the kill; with no writer left, read returns 0 at the end.
        while (read(reports[0], &count, sizeof count) == sizeof count)
            lastReported = std::max(lastReported, count);
        close(reports[0]);

        // Counted before startUp removes them.
        for (const auto& entry : std::filesystem::directory_iterator(world.folder))
            leftovers += LocalFileDevice::isTemporaryName(entry.path().filename().string()) ? 1 : 0;
        // Start-up: the interrupted write's leftovers go, every file reads whole.
        std::unique_ptr<TestServices> app = world.startUp();
        // The flush lets any start-up writes finish before the folder is checked.
        app->writer().flush();
        for (const auto& entry : std::filesystem::directory_iterator(world.folder)) {
            const std::string name = entry.path().filename().string();
            EXPECT_FALSE(LocalFileDevice::isTemporaryName(name)) << name;
            // No ".broken" file means no save was kept aside as unreadable.
            EXPECT_EQ(name.find(".broken"), std::string::npos) << name;
            if (entry.path().extension() == ".xml") {
                TiXmlDocument document;
                EXPECT_TRUE(xmlParseText(&document, readFileText(entry.path().string()))) << name;
            }
        }
        Game game;
        game.setData(world.list.findPackage("main_game_1"));
        // A game that continues from the file the kill left behind.
        game.start(Game::kContinue);
        ASSERT_EQ(game.doneReactions().size(), 1u) << "round " << round;
        // The saved count must be at least the highest count reported as written.
        EXPECT_GE(game.doneReactions().begin()->useCount, lastReported) << "round " << round;
        // Nothing of this process runs when the next child is made.
        app.reset();
    }
    EXPECT_GE(lastReported, rounds);
    // Printed only, not asserted: how many kills landed during a write.
    std::cout << leftovers << " of " << rounds << " kills left a temporary file behind\n";
}

// Saves are put together from entries kept from earlier saves; after every
// move of a long play the file is still the whole document as TinyXML prints
// it from the game's state.
TEST(GameSaveBytes, EverySaveOfALongPlayIsTheWholeDocumentPrintedAtOnce)
{
    GameWorld world(48, firstEpisodeFixture() + "/data/pellix_morv.xml");
    // The world supplies the clock and the folder where the generated episode saves.
    world.openedCount = 12;
    BenchmarkEpisode::StartedGame started(4);
    Game& game = started.game;
    BenchmarkEpisode::Player player(3);
    std::mt19937& random = player.random();
    // The generated game's save file in the world's folder.
    const std::string path = world.folder + "/bench_save.xml";
    for (int move = 0; move < 160; ++move) {
        world.services->now += static_cast<int64_t>(random() % 3);
        // Values 0 to 11: three kinds of change, and a reaction in the nine other cases.
        switch (random() % 12) {
        case 0:
            game.setKidsSafe(!game.isKidsSafe());
            game.updateElementFlags();
            break;
        case 1:
            // The element is drawn among the first 700 names, with the flag set half the time.
            game.openElement(BenchmarkEpisode::elementName(static_cast<int>(random() % 700)), 0, random() % 2 == 0);
            game.updateElementFlags();
            break;
        case 2:
            // The note carries XML special characters, so escaping is checked at every move.
            game.set("note", std::to_string(move) + " <&> \"");
            break;
        default:
            // Ghost mode is on for about a quarter of the reactions.
            game.setGhostMode(random() % 4 == 0);
            game.performReaction(player.next(game));
            break;
        }
        // The file save first, then a second save of the same state into an in-memory document.
        game.save();
        TiXmlDocument document;
        // LinkEndChild gives the root to the document, which deletes it.
        TiXmlElement* root = new TiXmlElement("Save");
        document.LinkEndChild(root);
        game.save(root);
        // The version attribute is added last, where the file has it.
        root->SetAttribute("version", world.device().getVersion());
        // The file must equal the whole document printed at once, checked at every move, so a
        // stale kept entry fails at the move that made it.
        ASSERT_EQ(readFileText(path), xmlPrintDocument(document)) << "move " << move;
    }
    // By the end the history is full, so moves that drop old entries are covered.
    EXPECT_EQ(game.history().size(), Game::kHistoryLength) << "the history has begun to drop entries";
}

TEST_F(GameSaveTest, KidsSafeModeKeepsDoneAdultReactionsForGood)
{
    Game* game = world.started("main_game_1");
    game->openElement("Honey", 0, false);
    game->openElement("Pottery", 0, false);
    game->updateElementFlags();
    // The result of this reaction is an adult element.
    game->performReaction(sources({"Honey", "Pottery"})); // Mead, adult

    // A second game of the same episode, made without a start so kids-safe mode is set before the
    // save is read.
    Game* safe = world.make("main_game_1");
    safe->setKidsSafe(true);
    safe->start(Game::kContinue); // loads and saves again while the reaction is hidden
    // While kids-safe mode is on, the reaction gives no result but stays done.
    EXPECT_TRUE(safe->findReactionResult(sources({"Honey", "Pottery"})).empty());
    EXPECT_TRUE(safe->isReactionDone(LogicReactionInfo(sources({"Honey", "Pottery"}))));

    // A normal game reading the file the kids-safe game wrote.
    Game* grownUp = world.started("main_game_1");
    EXPECT_TRUE(grownUp->isReactionDone(LogicReactionInfo(sources({"Honey", "Pottery"}))));
    // Mead is still held.
    EXPECT_TRUE(grownUp->isElementOpened("Mead"));
}

TEST_F(GameSaveTest, AnUnreadableSaveIsKeptAsideAndTheEpisodeStartsAnew)
{
    // A cut-off file, a wrong root tag and XML nested 50000 levels deep.
    const std::string cases[] = {"<Save save_version=\"2\"><ElementList><Element name=\"Steam\" count=\"1\"",
                                 "<NotASave/>", deeplyNestedXml("Save", 50000)};
    for (const std::string& broken : cases) {
        writeFileText(savePath(), broken);
        // Any old copy is removed, so the check below reads the one this case made.
        std::filesystem::remove(savePath() + ".broken");
        Game* game = world.started("main_game_1");
        EXPECT_EQ(readFileText(savePath() + ".broken"), broken);
        // Only the start set, as in a new game.
        EXPECT_EQ(openedNames(game), (std::set<std::string>{"Fire", "Stone", "Water", "Wind"}));
        TiXmlDocument rewritten;
        // The file was replaced by a well-formed save.
        EXPECT_TRUE(rewritten.Parse(saveText().c_str())) << "a valid save replaced it";
    }
}

// Every save also lands in its last good copy: a save damaged on disk is
// kept aside and the episode goes on from the copy, losing no step.
TEST_F(GameSaveTest, ADamagedSaveGoesOnFromItsLastGoodCopy)
{
    Game* played = world.started("main_game_1");
    played->performReaction(sources({"Fire", "Water"}));
    // Flushed so both the save and its .last copy are on disk.
    flushSavedDocuments();
    const std::string whole = saveText();
    const std::set<std::string> opened = openedNames(played);
    // More than the four start elements, so a restart from nothing would be told apart.
    ASSERT_GT(opened.size(), 4u);
    EXPECT_EQ(readFileText(savePath() + ".last"), whole);
    // Half the file, an empty file, a wrong root and deep nesting.
    const std::string cases[] = {whole.substr(0, whole.size() / 2), "", "<NotASave/>",
                                 deeplyNestedXml("Save", 50000)};
    for (const std::string& broken : cases) {
        SCOPED_TRACE(broken.substr(0, 40));
        writeFileText(savePath(), broken);
        std::filesystem::remove(savePath() + ".broken");
        Game* game = world.started("main_game_1");
        flushSavedDocuments();
        // An empty file leaves no copy to compare, so the check is skipped.
        if (!broken.empty()) {
            EXPECT_EQ(readFileText(savePath() + ".broken"), broken);
        }
        EXPECT_EQ(openedNames(game), opened);
        // After the recovery both files are written again and are equal.
        EXPECT_EQ(saveText(), readFileText(savePath() + ".last")) << "written whole again, copy and all";
    }
}

TEST_F(GameSaveTest, ASaveLargerThanPlayMakesIsKeptAsideUnreadAndTheEpisodeGoesOnFromItsCopy)
{
    // A well-formed save whose history was copied out to just past the
    // size limit (200,000 entries would be some 29 MB).
    world.started("main_game_1")->performReaction(sources({"Fire", "Water"}));
    const std::string played = saveText();
    const size_t open = played.find("<LastReactions>");
    const size_t close = played.find("</LastReactions>");
    ASSERT_NE(open, std::string::npos);
    ASSERT_NE(close, std::string::npos);
    const size_t body = open + std::string("<LastReactions>").size();
    const std::string entry = played.substr(body, close - body);
    ASSERT_NE(entry.find("<Reaction"), std::string::npos);
    std::string history;
    // Entries are added until the file would pass kMaxSaveBytes, so the result is just over the
    // limit.
    while (played.size() + history.size() <= Game::kMaxSaveBytes)
        history += entry;
    const std::string large = played.substr(0, body) + history + played.substr(body);
    TiXmlDocument wellFormed;
    // The large file still parses, so its rejection comes from its size alone.
    ASSERT_TRUE(xmlParseText(&wellFormed, large));

    writeFileText(savePath(), large);
    std::filesystem::remove(savePath() + ".broken");
    Game* game = world.started("main_game_1");
    EXPECT_EQ(readFileText(savePath() + ".broken"), large);
    // The start set plus Steam, as the .last copy holds them.
    EXPECT_EQ(openedNames(game), (std::set<std::string>{"Fire", "Steam", "Stone", "Water", "Wind"}));
    EXPECT_EQ(game->doneReactions().size(), 1u);

    // Without a copy the episode starts anew.
    writeFileText(savePath(), large);
    // With no copy left, the large file is all there is.
    std::filesystem::remove(savePath() + ".last");
    game = world.started("main_game_1");
    EXPECT_EQ(openedNames(game), (std::set<std::string>{"Fire", "Stone", "Water", "Wind"}));
    EXPECT_TRUE(game->doneReactions().empty());
    // Smaller than even the played save, since a new game holds less.
    EXPECT_LT(saveText().size(), played.size()) << "a fresh save replaced it";
}

TEST_F(GameSaveTest, ANewGameBeginsAnewAndTakesOverTheInheritedProgress)
{
    Game* first = world.started("main_game_1");
    first->openElement("Moss", 0, false);
    first->openElement("Steam", 0, false);
    first->openElement("Ale", 0, false);
    // Kids-safe mode is set on the parent before the child episode starts.
    first->setKidsSafe(true);

    // Set on the package before starting, so main_game_2 takes progress from main_game_1.
    world.list.findPackage("main_game_2")->inheritProgress = "main_game_1";
    Game* second = world.started("main_game_2");
    second->performReaction(sources({"Seed", "Soil"}));
    // Properties, a new mark and a hint are all set so the reset can be seen clearing each of
    // them.
    second->set("HINT_USED", "3");
    second->set("userData", "x");
    second->addNewMark("Sprout");
    LogicReactionInfo hint;
    second->findHintBySources(hint);
    // Cleared so that only the reset's events are counted.
    events.clear();

    second->start(Game::kNewGame);

    std::set<std::string> expected = {"Moss", "Rain", "Seed", "Soil", "Sunlight"};
    // Of the three elements opened in the parent, only Moss arrives.
    EXPECT_EQ(openedNames(second), expected) << "start and reset sets, plus the parent's visible elements";
    EXPECT_EQ(second->findElement("Moss")->initial, 1);
    EXPECT_TRUE(second->doneReactions().empty());
    // userData is gone; only the hint count remains, back at 0.
    EXPECT_EQ(second->properties(), (std::map<std::string, std::string>{{"HINT_USED", "0"}}));
    EXPECT_EQ(second->newCount("Sprout"), 0);
    EXPECT_TRUE(second->hintedReactions().empty());
    EXPECT_EQ(events.with("event_game_reset"), (std::vector<std::string>{"event_game_reset"}));
    EXPECT_EQ(world.services->getConfig()->getUInt("main_game_2_reset_count"), 1u);
    // The counter in the config rises by one per reset: 1, then 2.
    second->start(Game::kNewGame);
    EXPECT_EQ(world.services->getConfig()->getUInt("main_game_2_reset_count"), 2u);
    // The inherited Moss is in the file written by the reset.
    EXPECT_NE(readFileText(world.savePath("main_game_2")).find("name=\"Moss\""), std::string::npos);
}

TEST_F(GameSaveTest, EnteringAnEpisodeOpensTheStartSetOnlyWhenUnlockedAndDoesNotSave)
{
    // Locked, so entering opens nothing and writes no file.
    Game* locked = world.started("main_game_2", Game::kEnter);
    EXPECT_TRUE(locked->opened().empty());
    EXPECT_FALSE(std::filesystem::exists(world.savePath("main_game_2")));

    Game* open = world.started("main_game_1", Game::kEnter); // unlocked in the games list
    EXPECT_EQ(openedNames(open), (std::set<std::string>{"Fire", "Stone", "Water", "Wind"}));
    EXPECT_EQ(open->findElement("Wind")->initial, 1);
    // Entering an unlocked episode still writes no file.
    EXPECT_FALSE(std::filesystem::exists(savePath()));

    // With a save, entering reads it.
    open->openElement("Steam", 0, false);
    // An explicit save; entering afterwards reads it.
    open->save();
    EXPECT_TRUE(world.started("main_game_1", Game::kEnter)->opened().count("Steam"));
}

TEST_F(GameSaveTest, AnOlderEpisodeVersionIsUpgradedByItsConverters)
{
    // Without a converter: the start set becomes initial, held once when it was not.
    writeSave("<ElementList><Element name=\"Water\" count=\"1\" initial=\"0\" discovered=\"1\"/>"
              "<Element name=\"Fire\" count=\"2\" initial=\"0\" discovered=\"1\"/></ElementList>",
              "save_version=\"2\" episode_version=\"0\"");
    Game* game = world.started("main_game_1");
    EXPECT_EQ(game->episodeVersion(), 1);
    // The upgrade marks all four start elements initial.
    for (const char* name : {"Water", "Fire", "Stone", "Wind"})
        EXPECT_EQ(game->findElement(name)->initial, 1) << name;
    EXPECT_EQ(game->findElement("Fire")->count, 2u);
    // Fire keeps its count of 2, and Stone, missing from the file, is held once.
    EXPECT_EQ(game->findElement("Stone")->count, 1u);
    EXPECT_NE(saveText().find("episode_version=\"1\""), std::string::npos);

    // A registered step for version 0 of main_game_2 is taken instead of the default one.
    EXPECT_NE(dynamic_cast<StepConverter*>(EpisodeConverter::find(0, "main_game_2").get()), nullptr);
    EXPECT_EQ(dynamic_cast<StepConverter*>(EpisodeConverter::find(1, "main_game_2").get()), nullptr);
    // main_game_2 has no converter file of its own; Sprout held but not initial shows
    // StepConverter ran rather than the default step.
    Game* second = world.started("main_game_2");
    EXPECT_EQ(second->episodeVersion(), 1);
    EXPECT_TRUE(second->opened().count("Sprout"));
    EXPECT_EQ(second->findElement("Sprout")->initial, 0);
}

TEST_F(GameSaveTest, UnlockingAnnouncesTheHeldElementsOnce)
{
    Game* game = world.started("main_game_2");
    events.clear();
    game->unlock();
    // A second unlock announces nothing.
    game->unlock();
    EXPECT_EQ(events.with("e_game_unlocked").size(), 1u);
    // One opened event for each held element.
    EXPECT_EQ(events.with("event_element_opened").size(), game->openedElements().size());
    EXPECT_EQ(game->openedElements().size(), 5u) << "the start set and the element of the version step";
    // Unlocking also sets the property "new" to "1".
    EXPECT_EQ(game->getValue("new", ""), "1");
    EXPECT_NE(readFileText(world.savePath("main_game_2")).find("<Unlocked value=\"1\""), std::string::npos);
}

TEST_F(GameSaveTest, CompletingPostsTheStoryAndAnnouncesTheEnd)
{
    Game* game = world.started("main_game_1");
    events.clear();
    game->setCompleted(true);
    // The exact events, in this order.
    EXPECT_EQ(events.entries, (std::vector<std::string>{"event_check_achievement", "event_game_complete"}));
    EXPECT_EQ(world.stories, (std::vector<std::string>{"episode/first_island"}));
    // The save is written at once with completed set.
    EXPECT_NE(saveText().find("completed=\"1\""), std::string::npos);
    // A fresh start reads the flag back.
    EXPECT_TRUE(world.started("main_game_1")->isCompleted()) << "read back";

    // The game made by the last started call.
    game = world.games["main_game_1"].get();
    events.clear();
    // Clearing the flag announces nothing but still saves.
    game->setCompleted(false);
    EXPECT_TRUE(events.entries.empty());
    EXPECT_NE(saveText().find("completed=\"0\""), std::string::npos);
}

TEST_F(GameSaveTest, TheSaveVersionIsReadFromTheFileOnce)
{
    struct Case {
        const char* text; // null: no file
        int version;
    };
    // No file gives 2, a Save without the attribute 0, the stored values as written, and a wrong
    // root 2, as with no file.
    for (const Case& c : {Case{nullptr, 2}, Case{"<Save/>", 0}, Case{"<Save save_version=\"1\"/>", 1},
                          Case{"<Save save_version=\"-1\"/>", -1}, Case{"<Other save_version=\"1\"/>", 2}}) {
        std::filesystem::remove(savePath());
        if (c.text)
            writeFileText(savePath(), c.text);
        // Each case gets a new, unstarted game, which reads the file when asked.
        Game* game = world.make("main_game_1");
        EXPECT_EQ(game->getSaveVersion(), c.version) << (c.text ? c.text : "no file");
    }
    writeFileText(savePath(), "<Save save_version=\"1\"/>");
    Game* game = world.make("main_game_1");
    EXPECT_EQ(game->getSaveVersion(), 1);
    writeFileText(savePath(), "<Save save_version=\"0\"/>");
    // The first value read is held, so rewriting the file does not change it.
    EXPECT_EQ(game->getSaveVersion(), 1) << "the held value";
    game->setSaveVersion(-1);
    // -1 forgets the held value, and the next call reads the file again.
    EXPECT_EQ(game->getSaveVersion(), 0) << "read again once forgotten";
}

TEST(GameUserData, TheScoreIsReadFromTheUserDataProperty)
{
    // A null game reads as 0.
    EXPECT_EQ(readUserDataScore(nullptr), 0);
    const std::pair<const char*, int32_t> cases[] = {
        {nullptr, 0}, {"{\"score\": 42}", 42}, {"{\"level\": 3}", 0}, {"not json", 0}};
    for (const auto& c : cases) {
        // A new Game each case, so no property carries over.
        Game game;
        if (c.first)
            game.set("userData", c.first);
        EXPECT_EQ(readUserDataScore(&game), c.second) << (c.first ? c.first : "absent");
    }
}

// --- Stored bytes ---

// The files these tests compare against were written by the save code as it
// was before saving moved to the background writer; the same play must still
// write them byte for byte.
std::string storedFixture(const std::string& name)
{
    // The stored fixtures sit under PK_TESTS_DIR/game/fixtures/stored.
    return readFileText(std::string(PK_TESTS_DIR) + "/game/fixtures/stored/" + name);
}

// Plays the first episode as a player would, with a ghost and a script's
// element on the way, and returns the save after each of its two stages: the
// played game, then a fresh game continued from that file and played on.
std::vector<std::string> playFirstEpisode()
{
    // The same world as the replay cases.
    GameWorld world(48, firstEpisodeFixture() + "/data/pellix_morv.xml");
    world.openedCount = 23;
    std::vector<std::string> saves;
    Game* game = world.started("main_game_1");
    // Fixed at 2, so the written version is known.
    game->setSaveVersion(2);
    for (const auto& pair : reactionsToHeatFive()) {
        // Seven time units between these reactions.
        world.services->now += 7;
        game->performReaction(ReactionSource({pair[0], pair[1]}));
    }
    game->performReaction(sources({"Fire", "Water"}));
    game->performReaction(sources({"Fire", "Water"}));
    game->openElement("Coal", 0, false);
    game->openElement("Coal", 0, true);
    game->openElement("Lightning", 0, false);
    game->updateElementFlags();
    // Ghost mode is on for these two reactions, with an hour's gap of 60 units between them.
    game->setGhostMode(true);
    game->performReaction(sources({"Water", "Water"}));
    world.services->now += 60;
    game->performReaction(sources({"Lightning", "Sea"}));
    game->setGhostMode(false);
    game->performReaction(sources({"Stone", "Stone"}));
    // userData with quotes and XML special characters, so escaping shows in the bytes.
    game->set("userData", "{\"score\": 7, \"note\": \"<&>\"}");
    game->unlock();
    // Marked done in the episode data, so the save carries it.
    game->episode()->actions.find("a_start")->actions[0].done = true;
    game->save();
    saves.push_back(readFileText(world.savePath("main_game_1")));

    // Games cleared and the clock moved on, so the second stage continues from the file alone.
    world.games.clear();
    world.services->now += 3600;
    game = world.started("main_game_1");
    game->performReaction(sources({"Lava", "Mountain"}));
    game->revealGhost("Life");
    // Completing saves again, so the file read next holds all three changes.
    game->setCompleted(true);
    saves.push_back(readFileText(world.savePath("main_game_1")));
    return saves;
}

TEST(GameSaveBytes, TheFirstEpisodeIsSavedAsTheEarlierBuildSavedIt)
{
    const std::vector<std::string> saves = playFirstEpisode();
    // One save per stage: played and continued.
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0], storedFixture("main_game_1_played.xml"));
    EXPECT_EQ(saves[1], storedFixture("main_game_1_continued.xml"));
}

TEST(GameSaveBytes, ALongPlayOfTheGeneratedEpisodeIsSavedAsTheEarlierBuildSavedIt)
{
    GameWorld world(4, firstEpisodeFixture() + "/data/pellix_morv.xml");
    // The generated episode, saving to bench_save.xml in the world's folder.
    BenchmarkEpisode::StartedGame started(5);
    Game& game = started.game;
    BenchmarkEpisode::Player player;
    for (int i = 0; i < 60; ++i) {
        // Steps of 1 to 5 time units, in turn.
        world.services->now += 1 + i % 5;
        const ReactionSource next = player.next(game);
        // The player must find a move at each of the 60 steps.
        ASSERT_FALSE(next.empty());
        game.performReaction(next);
    }
    // The file is compared once, after all 60 moves.
    EXPECT_EQ(readFileText(world.folder + "/bench_save.xml"), storedFixture("bench_played.xml"));
}

} // namespace
