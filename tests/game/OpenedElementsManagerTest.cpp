/*
 * Covers OpenedElementsManager, the registry of elements the player has opened in main games and
 * quests, kept up to date by game events and saved to a main file and a quest file. Most tests
 * build a FlowWorld, init its GameFlow, play reactions, then inspect the registry's maps, the
 * absolutely-new events it sends and the files it writes. ScriptWorld covers elements a script
 * opens, and BenchmarkEpisode builds large worlds to check saving across many additions. Written
 * files are checked with TinyXML, with Python's XML parser run in a subprocess, and byte for byte
 * against stored fixture files; broken-file tests use truncated, deeply nested and oversized
 * input.
 */
#include "game/OpenedElementsManager.h"

#include <tinyxml.h>

#include <cstdio>

#include "FlowWorld.h"
#include "core/EventKinds.h"
#include "game/BenchmarkEpisode.h"
#include "game/FirstEpisode.h"
#include "game/ScriptWorld.h"
#include "game/LogicEpisode.h"
#include "utils/XmlHelpers.h"

namespace {

// The registry's file names; world.path places them in the world's folder.
const std::string kMainFile = OpenedElementsManager::kMainFile;
const std::string kQuestFile = OpenedElementsManager::kQuestFile;

// Keys in map order; two overloads are needed because ElementMap and ElementRefMap are distinct
// types.
std::vector<std::string> names(const OpenedElementsManager::ElementMap& elements)
{
    std::vector<std::string> out;
    for (const auto& entry : elements)
        out.push_back(entry.first);
    return out;
}

std::vector<std::string> names(const OpenedElementsManager::ElementRefMap& elements)
{
    std::vector<std::string> out;
    for (const auto& entry : elements)
        out.push_back(entry.first);
    return out;
}

// Python's own XML parser describes a written file: the root tag, then per
// element "tag[name]" in document order, with the text of "Final"/"HasPair".
std::string describeWithPython(const std::string& path)
{
    // The script is passed with -c and the file path becomes sys.argv[1]; an element without a
    // name attribute shows as "Element[]".
    const std::string command =
        "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as ET\n"
        "root = ET.parse(sys.argv[1]).getroot()\n"
        "out = [root.tag]\n"
        "for e in root.iter():\n"
        "    if e is root: continue\n"
        "    if e.tag in ('Elements', 'Element'): out.append(e.tag + '[' + e.get('name', '') + ']')\n"
        "    if e.tag in ('Final', 'HasPair'): out.append(e.tag + '=' + (e.text or ''))\n"
        "print(' '.join(out))\" " +
        path;
    std::string result;
    // If the process cannot start the result stays empty and the expected text does not match.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe))
            result += buffer;
        pclose(pipe);
    }
    // Drops the newline print adds, so results compare to plain strings.
    while (!result.empty() && result.back() == '\n')
        result.pop_back();
    return result;
}

} // namespace

TEST(OpenedElementsManager, RecordsOnlyVisibleElementsOfUnlockedMainAndQuestGames)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    OpenedElementsManager& registry = flow.openedElements();
    // Start elements of the open main episode and the open quest arrive at init.
    EXPECT_EQ(names(registry.mainElements()), (std::vector<std::string>{"Fire", "Water"}));
    // The quest's elements sit under the quest game's name, apart from the main ones.
    ASSERT_EQ(registry.questElements().count("quest"), 1u);
    EXPECT_EQ(names(registry.questElements().at("quest")), (std::vector<std::string>{"Q1", "Q2"}));

    struct Case {
        const char* game;
        const char* element;
        bool recorded;
    };
    const Case cases[] = {
        {"alpha", "Steam", true},   // unlocked by the games list
        {"alpha", "Steam", false},  // already held
        {"beta", "Dust", false},    // locked main episode
        {"puzzle", "P3", false},    // neither main nor quest
        {"quest", "Q3", true},      // recorded under the quest's name
        {"alpha", "Nothing", false} // no such element: a null element
    };
    for (const Case& c : cases) {
        Game* game = flow.getGame(c.game);
        ASSERT_NE(game, nullptr) << c.game;
        // recordElement returns true only when the element was not held before.
        EXPECT_EQ(registry.recordElement(game, game->findElement(c.element)), c.recorded)
            << c.game << "/" << c.element;
    }
    // A null game records nothing, even for a real element.
    EXPECT_FALSE(registry.recordElement(nullptr, flow.getGame("alpha")->findElement("Shared")));
    EXPECT_EQ(names(registry.mainElements()), (std::vector<std::string>{"Fire", "Steam", "Water"}));
    EXPECT_EQ(names(registry.questElements().at("quest")), (std::vector<std::string>{"Q1", "Q2", "Q3"}));

    // The recorded copy is never final and always has a pair.
    const Game::ElementInfo& copy = registry.mainElements().at("Steam");
    EXPECT_FALSE(copy.final);
    EXPECT_TRUE(copy.hasPair);

    // Once the locked episode is unlocked, its elements count.
    Game* beta = flow.getGame("beta");
    // Unlocking alone records the episode's elements; no reaction is needed.
    beta->unlock();
    EXPECT_EQ(registry.mainElements().count("Rock"), 1u);
}

// The names the main part is asked about follow it when it is emptied: a name
// held before must be new again afterwards.
TEST(OpenedElementsManager, AnEmptiedMainPartHoldsNoNameItHadBefore)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    OpenedElementsManager& registry = flow.openedElements();
    Game* alpha = flow.getGame("alpha");
    ASSERT_NE(alpha, nullptr);
    // Fire is already held because init recorded it.
    EXPECT_FALSE(registry.recordElement(alpha, alpha->findElement("Fire"))) << "held since init";
    EXPECT_TRUE(registry.recordElement(alpha, alpha->findElement("Steam")));
    // Afterwards Fire and Steam both count as new, then a second Steam does not.
    registry.clearMain();
    EXPECT_TRUE(registry.recordElement(alpha, alpha->findElement("Fire")));
    EXPECT_TRUE(registry.recordElement(alpha, alpha->findElement("Steam")));
    EXPECT_FALSE(registry.recordElement(alpha, alpha->findElement("Steam")));
    EXPECT_EQ(names(registry.mainElements()), (std::vector<std::string>{"Fire", "Steam"}));
}

TEST(OpenedElementsManager, GhostIsRecordedOnlyOnceItsGhostTimeIsCleared)
{
    FlowWorld world(16);
    GameFlow& flow = world.flow();
    flow.init();
    Game* alpha = flow.getGame("alpha");
    alpha->setGhostMode(true);
    alpha->performReaction(ReactionSource{"Fire", "Water"});
    // In ghost mode the reaction result carries a ghost time and the registry leaves it out.
    ASSERT_NE(alpha->findElement("Steam")->ghostTime, 0);
    EXPECT_EQ(flow.openedElements().mainElements().count("Steam"), 0u);

    alpha->revealGhost("Steam");
    // The element_opened event with the element as an Object parameter is what records it once its
    // ghost time is cleared.
    sendEventByName(event_element_opened, alpha, EventParameter::fromObject(alpha->findElement("Steam")));
    EXPECT_EQ(flow.openedElements().mainElements().count("Steam"), 1u);
}

TEST(OpenedElementsManager, EventsOfAnotherKindAreIgnored)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    EventRecorder events{event_element_absolutely_new_discovered};
    const size_t before = flow.openedElements().mainElements().size();
    Game* alpha = flow.getGame("alpha");
    EventKinds kinds;
    // Every parameter kind other than Object, for both events the registry hears.
    for (const EventParameter& wrong : kinds.except({EventParameter::Kind::Object})) {
        sendEventByName(event_element_opened, alpha, wrong);
        sendEventByName(event_element_reaction, alpha, wrong);
    }
    // An object of another type is as wrong as another kind.
    Game::ReactionInfo reaction(LogicReactionInfo(ReactionSource{"Fire", "Water"}));
    // A reaction sent as "opened" and an element sent as "reaction" are both the wrong object
    // type.
    sendEventByName(event_element_opened, alpha, EventParameter::fromObject(&reaction));
    sendEventByName(event_element_reaction, alpha, EventParameter::fromObject(alpha->findElement("Fire")));
    EXPECT_EQ(flow.openedElements().mainElements().size(), before);
    // No absolutely-new event went out either.
    EXPECT_TRUE(events.names.empty());
}

TEST(OpenedElementsManager, AnnouncesOnlyReactionsThatBringElementsNeverHadBefore)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    OpenedElementsManager& registry = flow.openedElements();
    EventRecorder events{event_element_absolutely_new_discovered};
    Game* alpha = flow.getGame("alpha");

    alpha->performReaction(ReactionSource{"Fire", "Water"}); // Steam is new
    alpha->performReaction(ReactionSource{"Water", "Water"}); // Steam known, Shared new
    alpha->performReaction(ReactionSource{"Water", "Water"}); // both known
    alpha->performReaction(ReactionSource{"Fire", "Fire"});   // Steam twice, known
    // One event per reaction that brings at least one element never held, with the count of such
    // elements; repeats send nothing.
    EXPECT_EQ(events.newCounts, (std::vector<int>{1, 1}));
    ASSERT_EQ(events.senders.size(), 2u);
    // The registry itself is the sender.
    EXPECT_EQ(events.senders[0], &registry);

    // Shared was had in alpha: finding it in beta is nothing new.
    Game* beta = flow.getGame("beta");
    beta->unlock();
    events.clear();
    // Sand is new, but Shared, the result of Rock and Rock, was already held from alpha.
    beta->performReaction(ReactionSource{"Rock", "Sand"});
    beta->performReaction(ReactionSource{"Rock", "Rock"});
    EXPECT_EQ(events.newCounts, (std::vector<int>{1}));
}

TEST(OpenedElementsManager, KidsSafeHidesAdultElementsButKeepsThemInTheFile)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    OpenedElementsManager& registry = flow.openedElements();
    Game* alpha = flow.getGame("alpha");
    alpha->performReaction(ReactionSource{"Fire", "Water"});
    alpha->performReaction(ReactionSource{"Steam", "Water"}); // Wine, adult
    EXPECT_EQ(registry.visibleMainElements().count("Wine"), 1u);

    // Only the visible view changes; the full map and the saved file still hold Wine.
    world.config().setString(ConfigKey::options_kids_safe, "1");
    registry.applyKidsSafe();
    EXPECT_EQ(registry.visibleMainElements().count("Wine"), 0u);
    EXPECT_EQ(registry.mainElements().count("Wine"), 1u);
    registry.save();
    EXPECT_NE(readFileText(world.path(kMainFile)).find("name=\"Wine\""), std::string::npos);

    // A value that is no whole number counts as off.
    world.config().setString(ConfigKey::options_kids_safe, "yes");
    registry.applyKidsSafe();
    EXPECT_EQ(registry.visibleMainElements().count("Wine"), 1u);
}

// Both files are written on save even when only the main map changed.
TEST(OpenedElementsManager, SavesBothFilesOnlyWhenSomethingChanged)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    OpenedElementsManager& registry = flow.openedElements();
    RecordingDevice& device = world.device();
    // Init saved the start elements it recorded.
    EXPECT_EQ(device.writes(world.path(kMainFile)), 1u);
    EXPECT_EQ(device.writes(world.path(kQuestFile)), 1u);
    EXPECT_FALSE(registry.isDirty());

    flow.getGame("alpha")->performReaction(ReactionSource{"Fire", "Water"});
    EXPECT_TRUE(registry.isDirty());
    registry.save();
    // The second save finds nothing dirty and writes nothing.
    registry.save();
    EXPECT_EQ(device.writes(world.path(kMainFile)), 2u);
    EXPECT_EQ(device.writes(world.path(kQuestFile)), 2u);

    EXPECT_EQ(describeWithPython(world.path(kMainFile)),
              "Elements Element[Fire] Final=0 HasPair=1 Element[Steam] Final=0 HasPair=1 "
              "Element[Water] Final=0 HasPair=1");
    EXPECT_EQ(describeWithPython(world.path(kQuestFile)),
              "Quests Elements[quest] Element[Q1] Final=0 HasPair=1 Element[Q2] Final=0 HasPair=1");
    const std::string text = readFileText(world.path(kMainFile));
    // The file starts directly with the root: no XML declaration.
    EXPECT_EQ(text.compare(0, 11, "<Elements>\n"), 0) << "no XML declaration";
    EXPECT_NE(text.find("\n\t<Element "), std::string::npos) << "tab indent";
}

TEST(OpenedElementsManager, ReadsTheQuestFileAlsoWithoutAMainFile)
{
    FlowWorld world;
    // The quest file holds an element with an empty name, a repeated Relic with a count, and a
    // group without a name.
    writeFileText(world.path(kQuestFile),
                         "<Quests>\n"
                         "\t<Elements name=\"quest\"><Element name=\"Q3\"/><Element name=\"\"/></Elements>\n"
                         "\t<Elements name=\"old_quest\"><Element name=\"Relic\"/><Element name=\"Relic\" count=\"7\"/></Elements>\n"
                         "\t<Elements><Element name=\"Orphan\"/></Elements>\n"
                         "</Quests>\n");
    GameFlow& flow = world.flow();
    flow.init();
    const OpenedElementsManager::QuestMap& quests = flow.openedElements().questElements();
    EXPECT_EQ(quests.size(), 2u) << "a group without a name is dropped";
    // Q1 and Q2 come from the open quest's start set; Q3 is added from the file.
    EXPECT_EQ(names(quests.at("quest")), (std::vector<std::string>{"Q1", "Q2", "Q3"}));
    ASSERT_EQ(quests.at("old_quest").size(), 1u);
    EXPECT_EQ(quests.at("old_quest").at("Relic").count, 0u) << "the first entry of a name stays";

    // The save that init made keeps the quest written before.
    const std::string written = readFileText(world.path(kQuestFile));
    EXPECT_NE(written.find("name=\"Relic\""), std::string::npos);
    EXPECT_NE(written.find("name=\"Q3\""), std::string::npos);
}

// Lava is marked adult, then follows an unnamed element and a second Lava with a count.
TEST(OpenedElementsManager, LoadsTheMainFileOverWhatItHolds)
{
    FlowWorld world;
    writeFileText(world.path(kMainFile),
                         "<Elements><Element name=\"Lava\"><Adult>1</Adult></Element><Element/>"
                         "<Element name=\"Lava\" count=\"9\"/></Elements>");
    world.config().setString(ConfigKey::options_kids_safe, "1");
    GameFlow& flow = world.flow();
    flow.init();
    const OpenedElementsManager& registry = flow.openedElements();
    EXPECT_EQ(names(registry.mainElements()), (std::vector<std::string>{"Fire", "Lava", "Water"}));
    // The first Lava entry wins, so the count 9 is ignored.
    EXPECT_EQ(registry.mainElements().at("Lava").count, 0u);
    // Kids-safe mode, set before init, hides the adult Lava read from the file.
    EXPECT_EQ(names(registry.visibleMainElements()), (std::vector<std::string>{"Fire", "Water"}));
}

// A file that does not read is kept beside and replaced by what the registry
// holds when it is read, so that the next start neither reads nor logs the
// damage again; the other file is left as it is.
TEST(OpenedElementsManager, KeepsABrokenFileAsideOnceAndReplacesIt)
{
    const std::string quests = "<Quests>\n\t<Elements name=\"quest\"><Element name=\"Relic\"/></Elements>\n</Quests>\n";
    const std::string main = "<Elements>\n\t<Element name=\"Lava\" />\n</Elements>\n";
    const std::string cut = "<Elements><Element name=\"Lava\"";
    const std::string deep = deeplyNestedXml("Elements", 50000);
    // Spaces of 33 << 20 bytes between the tags; the registry treats this as unreadable like the
    // others.
    const std::string large = "<Quests>" + std::string(size_t{33} << 20, ' ') + "</Quests>";
    // Each broken form is tried in each file while the other file holds good content.
    for (const std::string* file : {&kMainFile, &kQuestFile}) {
        for (const std::string* broken : {&cut, &deep, &large}) {
            SCOPED_TRACE(*file + ", " + broken->substr(0, 24));
            FlowWorld world;
            writeFileText(world.path(kMainFile), main);
            writeFileText(world.path(kQuestFile), quests);
            writeFileText(world.path(*file), *broken);
            {
                // A standalone registry, built without flow init, so no start elements are added
                // and each map holds only what its file gave.
                OpenedElementsManager registry;
                registry.init();
                // Deferred writes land before the files are checked.
                flushSavedDocuments();
                EXPECT_EQ(registry.mainElements().size(), *file == kMainFile ? 0u : 1u);
                EXPECT_EQ(registry.questElements().size(), *file == kQuestFile ? 0u : 1u);
                // Each registry built here calls unsubscribe before it leaves scope.
                registry.unsubscribe();
            }
            // The damaged text is kept beside the file with ".broken" appended.
            EXPECT_TRUE(readFileText(world.path(*file + ".broken")) == *broken);
            TiXmlDocument document;
            EXPECT_TRUE(xmlParseText(&document, readFileText(world.path(*file)))) << "replaced by what was read";
            EXPECT_EQ(readFileText(world.path(*file == kMainFile ? kQuestFile : kMainFile)),
                      *file == kMainFile ? quests : main);

            // If the replaced file were still damaged, a second init would overwrite this marker.
            writeFileText(world.path(*file + ".broken"), "kept");
            OpenedElementsManager again;
            again.init();
            again.unsubscribe();
            EXPECT_EQ(readFileText(world.path(*file + ".broken")), "kept") << "read as damaged again";
        }
    }
}

TEST(OpenedElementsManager, AnElementAScriptOpenedIsNotAbsolutelyNewWhenAReactionMakesItAgain)
{
    ScriptWorld world(firstEpisodeFixture());
    EventRecorder events{event_element_absolutely_new_discovered};
    Game& game = world.play("main_game_1");
    // Stone and Stone make Mountain, which adds one absolutely-new event.
    world.react({"Stone", "Stone"}); // Mountain
    for (const std::vector<std::string>& pair : reactionsToHeatFive())
        world.react(pair);
    ASSERT_TRUE(game.isElementOpened("Volcano")) << "the script opens it once the heat is 5";
    ASSERT_TRUE(world.flow().openedElements().mainElements().count("Volcano"));
    // Lets the script's pending command finish before the events are counted.
    world.flow().finishPendingCommand();
    // One event per reaction played, each with one new element: Mountain plus every reaction
    // towards heat five.
    EXPECT_EQ(events.newCounts, std::vector<int>(1 + reactionsToHeatFive().size(), 1));

    events.clear();
    // Volcano's count rises to 2, but the registry already holds it, so no event is sent.
    world.react({"Lava", "Mountain"}); // Volcano again
    EXPECT_EQ(game.findElement("Volcano")->count, 2u);
    EXPECT_TRUE(events.newCounts.empty());
    world.react({"Fire", "Water"}); // Steam, never seen
    EXPECT_EQ(events.newCounts, std::vector<int>{1});
}

TEST(OpenedElementsManager, AResultSeenInAnotherMainGameIsNotAbsolutelyNew)
{
    ScriptWorld world(firstEpisodeFixture());
    EventRecorder events{event_element_absolutely_new_discovered};
    // Unlocking main_game_2 records its start set, Rain among it.
    world.flow().unlockGame("main_game_2", true); // its start set, Rain among it, is recorded
    Game& game = world.play("main_game_1");
    ASSERT_FALSE(game.isElementOpened("Rain"));
    world.react({"Fire", "Water"}); // Steam
    world.react({"Steam", "Wind"}); // Cloud
    world.react({"Cloud", "Water"}); // Rain: new to this game only
    EXPECT_TRUE(game.isElementOpened("Rain"));
    // Only Steam and Cloud are announced; Rain is already held from the other game.
    EXPECT_EQ(events.newCounts, (std::vector<int>{1, 1}));
}

// The files were written by the registry as it was before saving moved to the
// background writer; the same play must still write them byte for byte.
TEST(OpenedElementsManager, WritesBothFilesAsTheEarlierBuildWroteThem)
{
    FlowWorld world;
    OpenedElementsManager registry;
    registry.init();

    // A generated main game played by the benchmark player; the registry records what it opens.
    BenchmarkEpisode::StartedGame main(5);
    BenchmarkEpisode::Player player;
    player.playUntilDone(main.game, 30);

    LogicEpisode questEpisode("bench_quest");
    for (int i = 0; i < 6; ++i) {
        // Six quest elements in two groups, with one consumable, one adult and one whose jsondata
        // holds XML markup characters.
        LogicElementInfo element;
        element.name = "Quest" + std::to_string(i);
        element.group = i < 3 ? "questA" : "questB";
        element.consumable = i == 2;
        element.adult = i == 4;
        element.jsondata = i == 5 ? "{\"a\":\"<b>\"}" : "";
        questEpisode.elements.elements[element.name] = element;
        questEpisode.elements.groups[element.group] = ElementGroupInfo{element.group, false};
    }
    // Quest0 and Quest1 give Quest2 and Quest3, which in turn give Quest4 and Quest5.
    questEpisode.reactions.emplace(ReactionSource({"Quest0", "Quest1"}), ReactionResult({"Quest2", "Quest3"}),
                                   std::vector<ReactionParamChange>());
    questEpisode.reactions.emplace(ReactionSource({"Quest2", "Quest3"}), ReactionResult({"Quest4", "Quest5"}),
                                   std::vector<ReactionParamChange>());
    questEpisode.startElements = {"Quest0", "Quest1"};
    questEpisode.gameType = "quest";
    questEpisode.saveName = "bench_quest_save.xml";
    questEpisode.unlocked = true;
    Game quest;
    quest.setData(&questEpisode);
    // Started with kContinue after the episode is marked unlocked.
    quest.start(Game::kContinue);
    quest.performReaction(ReactionSource({"Quest0", "Quest1"}));
    quest.performReaction(ReactionSource({"Quest2", "Quest3"}));

    registry.save();
    registry.unsubscribe();
    // Stored fixtures the written files must equal byte for byte.
    const std::string stored = std::string(PK_TESTS_DIR) + "/game/fixtures/stored/";
    EXPECT_EQ(readFileText(world.path(kMainFile)), readFileText(stored + kMainFile));
    EXPECT_EQ(readFileText(world.path(kQuestFile)), readFileText(stored + kQuestFile));
}

TEST(OpenedElementsManager, AWriteThatFailsLaterMakesTheNextSaveWriteAgain)
{
    FlowWorld world;
    OpenedElementsManager registry;
    registry.init();
    BenchmarkEpisode::StartedGame started(1);
    // Writes queued by init and the game's start are done before the failure is set up.
    world.services->writer().flush();
    ASSERT_TRUE(registry.isDirty());

    // Removing the folder makes the next handed-over write fail.
    std::filesystem::remove_all(world.folder);
    registry.save();
    // save() clears the dirty flag as soon as the work is handed to the writer.
    EXPECT_FALSE(registry.isDirty()) << "handed over";
    world.services->writer().flush();
    // The failure reaches the registry only when main-thread tasks run, and it marks the registry
    // dirty again.
    world.services->runMainThreadTasks();
    EXPECT_TRUE(registry.isDirty());

    std::filesystem::create_directories(world.folder);
    // With the folder back, this save writes everything again, including Element0.
    registry.save();
    world.services->runMainThreadTasks();
    EXPECT_FALSE(registry.isDirty());
    EXPECT_NE(readFileText(world.path(kMainFile)).find("name=\"Element0\""), std::string::npos);
    registry.unsubscribe();
}

// The registry keeps its save entries in blocks and copies only the block an
// element joins: every save, as elements join one by one across the block
// splits of a large world, must be the whole document TinyXML prints at once.
TEST(OpenedElementsManagerSaves, EverySaveAsElementsJoinIsTheWholeDocumentPrintedAtOnce)
{
    FlowWorld world;
    OpenedElementsManager registry;
    registry.init();
    BenchmarkEpisode::StartedGame main(7);
    BenchmarkEpisode::Player player(5);
    // Writes the start state so each move below saves only its own change.
    registry.save();
    size_t joined = registry.mainElements().size();
    for (int move = 0; move < 150; ++move) {
        const ReactionSource next = player.next(main.game);
        // The player must find a reaction for every move, or the later count check would mean
        // nothing.
        ASSERT_FALSE(next.empty());
        main.game.performReaction(next);
        registry.save();
        TiXmlDocument document;
        TiXmlElement* root = new TiXmlElement("Elements");
        document.LinkEndChild(root);
        // A fresh document built from the registry's full state is what each deferred save must
        // equal.
        registry.saveToXml(root);
        ASSERT_EQ(readFileText(world.path(kMainFile)), xmlPrintDocument(document)) << "move " << move;
    }
    // Enough joined to split blocks several times over.
    EXPECT_GT(registry.mainElements().size(), joined + 100);
    registry.unsubscribe();
}
