// Episode state and reactions, driven over the shipped episodes.

#include "game/Game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/FactoryRegistry.h"
#include "game/BenchmarkEpisode.h"
#include "game/GameWorld.h"
#include "core/Command.h"
#include "utils/Random15.h"

namespace {

// Collects the first member of each entry into a sorted set, so a test can compare which names a
// map holds without depending on its order or its values.
template <class Map>
std::set<std::string> keys(const Map& map)
{
    std::set<std::string> out;
    for (const auto& entry : map)
        out.insert(entry.first);
    return out;
}

// The action conditions of the shipped episodes that hold at once.
class HoldsCondition : public LogicCondition {
public:
    // Returns true unconditionally, so any condition the episodes create under the name registered
    // below is met as soon as it is checked.
    bool check() override { return true; }
};
// Registers HoldsCondition under "initial" during static initialisation, before any test builds a
// game. The pending-command test further down depends on this registration.
FactoryRegistration s_initial("initial", &createFactoryObject<HoldsCondition>);

// Each test gets its own GameWorld and EventLog. Tests clear the log just before the step under
// test, so the entries they check come only from that step.
class GameTest : public testing::Test {
protected:
    // Returns the "main_game_1" game that the fixture's world has started. Later calls for the
    // same id go through world.started again.
    Game* main1() { return world.started("main_game_1"); }
    // Opens elements as a reaction would find them, then recomputes the table.
    static void give(Game* game, std::initializer_list<const char*> elements)
    {
        // A ghost time of 0 and false as the last argument open one plain copy. The last argument
        // set to true adds another copy, as the Coal test shows.
        for (const char* name : elements)
            game->openElement(name, 0, false);
        // Without this call the reaction table and the pair and final marks would still reflect
        // the elements held before these opens.
        game->updateElementFlags();
    }

    GameWorld world;
    EventLog events;
};

// A fresh main game holds exactly its four start elements. Each one has initial 1 and a count of
// 1, has a pair in the table, and is not final. Only "basics" is opened, but six groups are
// already visible.
TEST_F(GameTest, ANewGameOpensItsStartSetMarkedInitial)
{
    Game* game = main1();
    EXPECT_EQ(keys(game->openedElements()), (std::set<std::string>{"Fire", "Stone", "Water", "Wind"}));
    for (const char* name : {"Fire", "Stone", "Water", "Wind"}) {
        const Game::ElementInfo* element = game->findElement(name);
        EXPECT_EQ(element->initial, 1) << name;
        EXPECT_TRUE(element->discovered) << name;
        EXPECT_EQ(element->count, 1u) << name;
        EXPECT_TRUE(element->hasPair) << name;
        EXPECT_FALSE(element->final) << name;
    }
    EXPECT_EQ(events.with("e_group_opened"), (std::vector<std::string>{"e_group_opened:basics"}));
    EXPECT_EQ(events.with("event_element_opened").size(), 4u);
    EXPECT_EQ(keys(game->openedGroups()), (std::set<std::string>{"basics"}));
    EXPECT_EQ(keys(game->visibleGroups()),
              (std::set<std::string>{"basics", "cellar", "crafts", "land", "life", "weather"}));
    EXPECT_EQ(game->gameType(), "main");
}

TEST_F(GameTest, AReactionOpensItsResultsAndAnnouncesThemInOrder)
{
    Game* game = main1();
    events.clear();
    // The pair is given as Water,Fire here, while the reaction event below names it "Fire,Water".
    // Sources therefore compare in one normalised order.
    ASSERT_EQ(game->findReactionResult(sources({"Water", "Fire"})).names(), (std::vector<std::string>{"Steam"}));

    game->performReaction(sources({"Water", "Fire"}));

    // Order matters: first the new element, then the group it opens for the first time, then the
    // reaction with its use count.
    EXPECT_EQ(events.entries, (std::vector<std::string>{"event_element_opened:Steam", "e_group_opened:weather",
                                                        "event_element_reaction:Fire,Water = Steam x1"}));
    for (void* sender : events.senders)
        EXPECT_EQ(sender, game);
    EXPECT_TRUE(game->isElementOpened("Steam"));
    ASSERT_EQ(game->doneReactions().size(), 1u);
    EXPECT_EQ(game->doneReactions().begin()->useCount, 1);
    ASSERT_EQ(game->history().size(), 1u);
    // History entries are stamped with the services clock at the moment of the reaction.
    EXPECT_EQ(game->history().back().getTime(), world.services->now);
    EXPECT_EQ(world.mainDone, (std::vector<std::string>{"Fire,Water = Steam"}));
    // Saved at once.
    EXPECT_NE(readFileText(world.savePath("main_game_1")).find("name=\"Steam\""), std::string::npos);
    // The marks follow the new table: Steam pairs with Wind.
    EXPECT_TRUE(game->findElement("Steam")->hasPair);
}

// A second identical reaction only raises counters. The reaction's useCount goes from 1 to 2,
// Steam's count goes from 1 to 2, and the event reads "x2". No element is opened and no history
// entry is added.
TEST_F(GameTest, RepeatingADoneReactionCountsItAndOpensNothingNew)
{
    Game* game = main1();
    game->performReaction(sources({"Fire", "Water"}));
    events.clear();

    game->performReaction(sources({"Fire", "Water"}));

    EXPECT_EQ(events.entries, (std::vector<std::string>{"event_element_reaction:Fire,Water = Steam x2"}));
    ASSERT_EQ(game->doneReactions().size(), 1u);
    EXPECT_EQ(game->doneReactions().begin()->useCount, 2);
    EXPECT_EQ(game->findElement("Steam")->count, 2u);
    // The newest history entry has the same sources: not appended again.
    EXPECT_EQ(game->history().size(), 1u);
}

// Lava with Sea has two results. The opened events list Island before Steam.
TEST_F(GameTest, AReactionYieldingTwoElementsOpensBoth)
{
    Game* game = main1();
    give(game, {"Lava", "Sea"});
    events.clear();
    game->performReaction(sources({"Lava", "Sea"}));
    EXPECT_EQ(events.with("event_element_opened"),
              (std::vector<std::string>{"event_element_opened:Island", "event_element_opened:Steam"}));
    EXPECT_TRUE(game->isElementOpened("Island"));
    EXPECT_TRUE(game->isElementOpened("Steam"));
}

// Three pairs that are not in the table: an element paired with itself, a name no episode has, and
// no sources at all. Each must leave the events, the history, the done reactions and the save file
// byte-for-byte unchanged.
TEST_F(GameTest, PairsOutsideTheTableChangeNothing)
{
    Game* game = main1();
    const std::string before = readFileText(world.savePath("main_game_1"));
    events.clear();
    for (const ReactionSource& pair : {sources({"Fire", "Fire"}), sources({"Fire", "Nowhere"}), sources({})}) {
        EXPECT_TRUE(game->findReactionResult(pair).empty());
        game->performReaction(pair);
    }
    EXPECT_TRUE(events.entries.empty());
    EXPECT_TRUE(game->history().empty());
    EXPECT_TRUE(game->doneReactions().empty());
    EXPECT_EQ(readFileText(world.savePath("main_game_1")), before);
}

TEST_F(GameTest, ResultConditionsDecideWhichResultsTheTableGives)
{
    // Two made-up reactions whose conditions name an element no episode has.
    LogicEpisode* episode = world.list.findPackage("main_game_1");
    // The condition triple reads as kind, argument, and the result dropped when the condition
    // fails. "-?" needs "Nowhere" to have been discovered, which never happens, so Sun is always
    // dropped.
    ReactionResult sun({"Sun"});
    sun.addCondition(StringTriple("-?", "Nowhere", "Sun"));
    // The table is edited on the episode itself before any case starts a game, so every game
    // started below sees both of these reactions.
    episode->reactions.emplace(sources({"Fire", "Wind"}), sun, std::vector<ReactionParamChange>());
    ReactionResult sky({"Sky"});
    // "-!" keeps Sky only while "Nowhere" is undiscovered, which is always true, so the Wind,Wind
    // case expects Sky.
    sky.addCondition(StringTriple("-!", "Nowhere", "Sky"));
    episode->reactions.emplace(sources({"Wind", "Wind"}), sky, std::vector<ReactionParamChange>());

    struct Case {
        ReactionSource pair;
        std::vector<const char*> given; // opened (or discovered) before the lookup
        std::vector<std::string> result;
    };
    const std::vector<Case> cases = {
        // "-+": Sail only once Boat is held.
        {sources({"Sea", "Wind"}), {"Sea"}, {"Wave"}},
        {sources({"Sea", "Wind"}), {"Sea", "Boat"}, {"Sail", "Wave"}},
        // "--": Wood only while Tool is not held.
        {sources({"Lightning", "Tree"}), {"Lightning", "Tree"}, {"Fire", "Wood"}},
        {sources({"Lightning", "Tree"}), {"Lightning", "Tree", "Tool"}, {"Fire"}},
        // "-!": Mead only while Ale was never found; nothing left drops the reaction.
        {sources({"Honey", "Water"}), {"Honey"}, {"Mead"}},
        {sources({"Honey", "Water"}), {"Honey", "Ale"}, {}},
        // "-?": Ale only once Bread was found.
        {sources({"Barley", "Water"}), {"Barley"}, {}},
        {sources({"Barley", "Water"}), {"Barley", "Bread"}, {"Ale"}},
        // An argument that is no element: "-?" drops, "-!" keeps.
        {sources({"Fire", "Wind"}), {}, {}},
        {sources({"Wind", "Wind"}), {}, {"Sky"}},
    };
    for (const Case& c : cases) {
        // Each case asks the world for the game again before opening its own given elements. The
        // lookup then runs after updateElementFlags has recomputed the table for them.
        Game* game = world.started("main_game_1");
        for (const char* name : c.given)
            game->openElement(name, 0, false);
        game->updateElementFlags();
        // Streaming the pair's string into the failure message identifies which of the ten cases
        // failed.
        EXPECT_EQ(game->findReactionResult(c.pair).names(), c.result) << c.pair.toString();
    }
}

// With Ale discovered, the reaction's only result, Mead, fails its "-!" condition. The whole
// reaction is therefore gone from the table, and performing it emits nothing.
TEST_F(GameTest, AReactionWhoseResultsAreAllDroppedCannotBePerformed)
{
    // Once Ale is discovered, the "-!" reaction is gone: performing it does nothing.
    Game* game = main1();
    give(game, {"Honey", "Ale"});
    events.clear();
    game->performReaction(sources({"Honey", "Water"}));
    EXPECT_FALSE(game->isElementDiscovered("Mead"));
    EXPECT_TRUE(events.entries.empty());
}

TEST_F(GameTest, AConsumableSourceIsUsedUpAndLeavesItsGroup)
{
    Game* game = main1();
    give(game, {"Coal", "Ore"});
    // Checked first so the later absence of "crafts" can only come from the reaction.
    ASSERT_EQ(keys(game->openedElementsByGroup()).count("crafts"), 1u);

    game->performReaction(sources({"Coal", "Ore"}));

    EXPECT_TRUE(game->isElementOpened("Metal"));
    // Coal leaves both the held map and the visible opened map. It stays discovered with a count
    // of 0, so other code can still tell it was found.
    EXPECT_FALSE(game->opened().count("Coal"));
    EXPECT_FALSE(game->openedElements().count("Coal"));
    EXPECT_TRUE(game->isElementDiscovered("Coal"));
    EXPECT_EQ(game->findElement("Coal")->count, 0u);
    // Coal was the only crafts element held.
    EXPECT_FALSE(game->openedElementsByGroup().count("crafts"));
    EXPECT_FALSE(game->openedGroups().count("crafts"));
    std::vector<Game::ElementInfo*> listed;
    game->listGroupElements("crafts", false, listed);
    EXPECT_TRUE(listed.empty());
    // A non-consumable source stays.
    EXPECT_TRUE(game->isElementOpened("Ore"));
}

TEST_F(GameTest, AConsumableHeldSeveralTimesIsListedThatOften)
{
    Game* game = main1();
    // The first call opens Coal. The next two, with the last argument true, add copies, which
    // brings Coal's count to 3.
    game->openElement("Coal", 0, false);
    game->openElement("Coal", 0, true);
    game->openElement("Coal", 0, true);
    give(game, {"Ore", "Tool"});

    std::vector<Game::ElementInfo*> held;
    game->listGroupElements("crafts", true, held);
    std::vector<std::string> heldNames;
    for (auto* element : held)
        heldNames.push_back(element->name);
    // Listing with heldOnly true repeats an element once per held copy: three Coal and one Tool.
    // Ore is not among them.
    EXPECT_EQ(heldNames, (std::vector<std::string>{"Coal", "Coal", "Coal", "Tool"}));

    std::vector<Game::ElementInfo*> all;
    game->listGroupElements("crafts", false, all);
    // Without heldOnly the unfound crafts show once each; Pipe is adult but visible.
    EXPECT_EQ(all.size(), 3u + 12u);

    game->performReaction(sources({"Coal", "Ore"}));
    // One reaction uses up one copy, going from 3 to 2. Coal stays opened while its count is above
    // zero.
    EXPECT_EQ(game->findElement("Coal")->count, 2u);
    EXPECT_TRUE(game->opened().count("Coal"));

    std::vector<Game::ElementInfo*> none;
    game->listGroupElements("life", false, none);
    EXPECT_TRUE(none.empty()) << "a group without an opened element lists nothing";
}

TEST_F(GameTest, HistoryKeepsTheNewestHundred)
{
    Game* game = main1();
    // 101 entries stamped 1000 to 1100. The cap of 100 evicts the oldest, a0, so the front becomes
    // a1 and the back a100 with time 1100.
    for (int i = 0; i < 101; ++i) {
        world.services->now = 1000 + i;
        game->addToHistory(LogicReactionInfo(sources({"a" + std::to_string(i), "b"})));
    }
    ASSERT_EQ(game->history().size(), 100u);
    EXPECT_EQ(game->history().front().source, sources({"a1", "b"}));
    EXPECT_EQ(game->history().back().source, sources({"a100", "b"}));
    EXPECT_EQ(game->history().back().getTime(), 1100);

    // Same sources as the newest entry: not appended; other ones still are.
    game->addToHistory(LogicReactionInfo(sources({"a100", "b"})));
    EXPECT_EQ(game->history().back().getTime(), 1100);
    // Only the newest entry is compared. a99 differs from a100, so it is appended and the oldest
    // is evicted, which keeps the size at 100.
    game->addToHistory(LogicReactionInfo(sources({"a99", "b"})));
    EXPECT_EQ(game->history().back().source, sources({"a99", "b"}));
    EXPECT_EQ(game->history().size(), 100u);
}

TEST_F(GameTest, KidsSafeHidesAdultElementsAndGroupsAndShowsThemAgain)
{
    Game* game = main1();
    give(game, {"Pipe", "Mead", "Grass", "Pottery", "Honey"});
    ASSERT_TRUE(game->openedElements().count("Pipe"));
    ASSERT_FALSE(game->findReactionResult(sources({"Honey", "Pottery"})).empty());

    // Kids-safe mode hides adult elements and groups from every visible view, and removes
    // reactions that involve them. Honey,Pottery and Grass,Pottery both disappear. The held map
    // still contains the hidden elements.
    game->setKidsSafe(true);
    EXPECT_FALSE(game->visibleElements().count("Pipe"));
    EXPECT_FALSE(game->visibleElements().count("Wine"));
    EXPECT_TRUE(game->visibleElements().count("Grass"));
    EXPECT_EQ(keys(game->openedElements()).count("Mead"), 0u);
    EXPECT_TRUE(game->opened().count("Mead")) << "hidden, not lost";
    EXPECT_FALSE(game->visibleGroups().count("cellar"));
    EXPECT_TRUE(game->visibleGroups().count("crafts"));
    EXPECT_FALSE(game->openedGroups().count("cellar"));
    EXPECT_TRUE(game->findReactionResult(sources({"Honey", "Pottery"})).empty());
    EXPECT_TRUE(game->findReactionResult(sources({"Grass", "Pottery"})).empty());
    EXPECT_FALSE(game->isElementOpened("Pipe"));

    // Switching back restores Pipe, the "cellar" group and the Honey,Pottery reaction with no
    // reopening. Hidden elements were kept all along.
    game->setKidsSafe(false);
    EXPECT_TRUE(game->openedElements().count("Pipe"));
    EXPECT_TRUE(game->openedGroups().count("cellar"));
    EXPECT_FALSE(game->findReactionResult(sources({"Honey", "Pottery"})).empty());
}

// The grouped view a game keeps up through opens, repeated finds, a used-up
// source and a kids-safe switch is the one it would build anew.
TEST_F(GameTest, TheGroupedViewKeptUpIsTheOneBuiltAnew)
{
    // Reduces a grouped view to group name mapped to a set of names, dropping copies and pointers,
    // so a view kept up incrementally and a freshly built one can be compared.
    auto describe = [](const Game::GroupedElements& grouped) {
        std::map<std::string, std::set<std::string>> out;
        for (const auto& group : grouped)
            out[group.first] = keys(group.second);
        return out;
    };
    Game* game = main1();
    game->setKidsSafe(true);
    give(game, {"Pipe", "Grass", "Coal"});
    // While kids-safe mode is on, Pipe is held but absent from the crafts view.
    EXPECT_EQ(keys(game->openedElementsByGroup().at("crafts")).count("Pipe"), 0u);
    game->setKidsSafe(false);
    ASSERT_EQ(keys(game->openedElementsByGroup().at("crafts")).count("Pipe"), 1u);
    // Repeated finds of held elements raise their counts. They must not add duplicate names to the
    // view.
    for (const char* name : {"Pipe", "Grass", "Ore", "Pipe", "Ore"})
        game->openElement(name, 0, true);
    game->performReaction(sources({"Coal", "Ore"}));
    const auto kept = describe(game->openedElementsByGroup());

    // The toggle pair throws the kept views away, so the read below builds them anew. The result
    // must equal the snapshot taken before.
    game->setKidsSafe(true);
    game->setKidsSafe(false); // drops the views
    EXPECT_EQ(describe(game->openedElementsByGroup()), kept);
    EXPECT_EQ(kept.at("crafts"), (std::set<std::string>{"Pipe"})) << "Coal was used up";
    // Both Ore and the Metal made from it are in "land", so together they count 2.
    EXPECT_EQ(kept.at("land").count("Ore") + kept.at("land").count("Metal"), 2u);
}

// A source used up in kids-safe mode while its group still holds a hidden
// element leaves the group opened, as a load of the same save would: with
// kids-safe mode off again the group shows with what it holds.
TEST_F(GameTest, AGroupStaysOpenedWhileAHiddenElementOfItIsHeld)
{
    Game* game = main1();
    game->setKidsSafe(true);
    give(game, {"Coal", "Ore", "Pipe"});
    game->performReaction(sources({"Coal", "Ore"})); // uses up the one Coal, crafts' only visible one
    ASSERT_FALSE(game->opened().count("Coal"));
    // The only visible crafts element is used up, so the group drops out of the grouped view. Pipe
    // is still held but hidden, so the group itself stays opened.
    EXPECT_FALSE(game->openedElementsByGroup().count("crafts"));
    EXPECT_TRUE(game->openedGroups().count("crafts")) << "as giving Pipe alone leaves it";

    game->setKidsSafe(false);
    // With kids-safe mode off, the group reappears, holding only Pipe.
    ASSERT_EQ(keys(game->openedElementsByGroup().at("crafts")), (std::set<std::string>{"Pipe"}));
    EXPECT_TRUE(game->openedGroups().count("crafts"));
}

TEST_F(GameTest, RememberedElementAndOpenedEventsFollowVisibility)
{
    Game* game = main1();
    game->setKidsSafe(true);
    events.clear();
    game->openElement("Wine", 0, false);
    game->openElement("Life", 0, false);
    // Wine is hidden: no announcement, and its all-adult group stays shut.
    EXPECT_EQ(events.entries, (std::vector<std::string>{"event_element_opened:Life", "e_group_opened:life"}));
    // Wine was opened before Life, so Life is the latest opened element at this point.
    EXPECT_EQ(game->rememberedElement(), "Life");
}

TEST(GameSources, AGameHoldsSourcesThatAreOpenedVisibleAndNotUsedUp)
{
    // This world gets variant 4 and an extra data file from the first-episode fixture, which
    // supplies the elements these cases need.
    GameWorld world(4, firstEpisodeFixture() + "/data/pellix_morv.xml");
    Game* game = world.started("main_game_1");
    for (const char* name : {"Coal", "Ore", "Mead"})
        game->openElement(name, 0, false);
    // Coal had a count of 1, so this reaction uses it up while Ore and Metal remain held.
    game->performReaction(sources({"Coal", "Ore"})); // uses up the one Coal
    game->openElement("Tree", 0, false);

    const struct {
        std::initializer_list<std::string> names;
        bool kidsSafe;
        bool held;
    } cases[] = {
        {{"Fire", "Water"}, false, true},
        {{"Stone", "Stone"}, false, true},   // an element that is not used up serves twice
        {{"Metal", "Stone"}, false, true},
        {{"Coal", "Ore"}, false, false},     // used up
        {{"Lava", "Mountain"}, false, false}, // never opened
        {{"Mead", "Water"}, false, true},
        {{"Mead", "Water"}, true, false},    // hidden in kids-safe mode
        {{}, false, false},
    };
    for (const auto& c : cases) {
        // Each case sets the mode itself, so a kids-safe case does not leak into the cases after
        // it.
        game->setKidsSafe(c.kidsSafe);
        EXPECT_EQ(game->holdsSources(ReactionSource(c.names)), c.held)
            << ReactionSource(c.names).toString() << (c.kidsSafe ? " kids-safe" : "");
    }

    // A consumable counts: once held, it is no pair with itself.
    game->setKidsSafe(false);
    // Coal is consumable, so one copy cannot fill two slots. After a second copy is added with the
    // last argument true, the pair is held.
    game->openElement("Coal", 0, false);
    EXPECT_FALSE(game->holdsSources(sources({"Coal", "Coal"})));
    game->openElement("Coal", 0, true);
    EXPECT_TRUE(game->holdsSources(sources({"Coal", "Coal"})));
}

TEST(GameGhostDelay, GrowsWithTheElementsOpenedOverTheGames)
{
    // The expected delays grow with the count, stay the same between some neighbouring counts (10
    // and 11, 30 and 31), and stop growing at 43200 from 200 upwards.
    const std::pair<uint32_t, int64_t> cases[] = {{0, 0},      {7, 420},     {10, 600},   {11, 600},
                                                  {23, 1200},  {30, 1800},   {31, 1800},  {100, 18000},
                                                  {200, 43200}, {201, 43200}, {5000, 43200}};
    for (const auto& c : cases)
        EXPECT_EQ(Game::ghostDelayForCount(c.first), c.second) << c.first;
}

TEST(GameGhostMode, OnlyTheVariantsWithLightLimitsMakeGhosts)
{
    // Only variants 16, 32 and 48 accept ghost mode. In every other variant, setGhostMode(true)
    // leaves isGhostMode false.
    for (int variant : {0, 1, 2, 4, 16, 32, 48}) {
        GameWorld world(variant);
        Game* game = world.started("main_game_1");
        game->setGhostMode(true);
        EXPECT_EQ(game->isGhostMode(), variant == 16 || variant == 32 || variant == 48) << variant;
        game->setGhostMode(false);
        EXPECT_FALSE(game->isGhostMode());
    }
}

TEST(GameGhosts, ANewGhostIsOpenedButNotUsableUntilRevealed)
{
    GameWorld world(16);
    // Seven elements opened over the games gives a delay of 420 in the ghostDelayForCount table,
    // so Steam's ghost time is now + 420.
    world.openedCount = 7;
    Game* game = world.started("main_game_1");
    game->setGhostMode(true);
    EventLog events;
    game->performReaction(sources({"Fire", "Water"}));

    const Game::ElementInfo* steam = game->findElement("Steam");
    EXPECT_EQ(steam->ghostTime, world.services->now + 420);
    // A ghost counts as opened and discovered and is announced, but isElementOpened stays false
    // until its reveal. It waits in the ghost queue.
    EXPECT_TRUE(game->openedElements().count("Steam"));
    EXPECT_FALSE(game->isElementOpened("Steam"));
    EXPECT_TRUE(game->isElementDiscovered("Steam"));
    EXPECT_EQ(game->ghostQueue().size(), 1u);
    EXPECT_EQ(events.with("event_element_opened"), (std::vector<std::string>{"event_element_opened:Steam"}));

    // This variant reveals ghosts only when paid for.
    game->update(16.0);
    // In this variant, update alone does not reveal a ghost, even though the clock is not
    // consulted here.
    EXPECT_NE(steam->ghostTime, 0);
    game->revealGhost("Steam");
    EXPECT_EQ(steam->ghostTime, 0);
    EXPECT_TRUE(game->isElementOpened("Steam"));
    // The reveal writes the element to the save with its ghost time cleared.
    EXPECT_NE(readFileText(world.savePath("main_game_1")).find("ghost_time=\"0\" count=\"1\" initial=\"0\""),
              std::string::npos);
}

TEST(GameGhosts, ThePaidBuildRevealsAGhostItFindsInASave)
{
    GameWorld world(4);
    Game* game = world.started("main_game_1");
    // The ghost time is 600 ahead of the clock, and the clock is never advanced in this test.
    game->openElement("Steam", static_cast<uint32_t>(world.services->now + 600), false);
    game->save();

    // Starting the game again reads the save, which is how the ghost ends up back in the queue.
    game = world.started("main_game_1");
    EXPECT_FALSE(game->isElementOpened("Steam"));
    ASSERT_EQ(game->ghostQueue().size(), 1u);
    EventLog events;
    // The paid variant reveals a queued ghost on its first update without waiting for the ghost
    // time. It then announces the ghost and empties the queue.
    game->update(16.0);
    EXPECT_EQ(events.entries, (std::vector<std::string>{"event_element_opened:Steam"}));
    EXPECT_TRUE(game->isElementOpened("Steam"));
    EXPECT_TRUE(game->ghostQueue().empty());
    EXPECT_EQ(world.started("main_game_1")->findElement("Steam")->ghostTime, 0) << "the reveal was saved";
}

TEST_F(GameTest, HintsDrawEachHintableReactionOncePerCycle)
{
    // Seeding the shared generator makes the sequence of hint draws repeatable.
    srand15(7);
    Game* game = main1();
    // From the start set: every pair whose result is new and required.
    const std::set<std::string> hintable = {"Fire,Stone", "Fire,Water", "Stone,Stone",
                                            "Stone,Wind", "Water,Water", "Water,Wind"};
    std::set<std::string> drawn;
    LogicReactionInfo hint;
    // Six draws return the six hintable pairs with no repeats, which shows that each draw picks
    // from the pairs not yet hinted.
    for (size_t i = 0; i < hintable.size(); ++i)
        drawn.insert(game->findHintBySources(hint).source.toString());
    EXPECT_EQ(drawn, hintable);
    EXPECT_EQ(game->hintedReactions().size(), hintable.size());

    // Every one hinted: a new cycle starts with one draw.
    EXPECT_TRUE(hintable.count(game->findHintBySources(hint).source.toString()));
    EXPECT_EQ(game->hintedReactions().size(), 1u);

    // The results-based draw also offers pairs not held yet.
    LogicReactionInfo byResult;
    game->findHintByResults(byResult);
    EXPECT_FALSE(byResult.source.empty());
}

TEST_F(GameTest, HintsOfAnEpisodeWithNothingToHintAreEmpty)
{
    // A default Game has no episode and therefore an empty table. Both kinds of hint come back
    // empty rather than failing.
    Game game; // no episode: an empty table
    LogicReactionInfo hint;
    EXPECT_TRUE(game.findHintBySources(hint).source.empty());
    EXPECT_TRUE(game.findHintByResults(hint).result.empty());
    EXPECT_TRUE(game.hintedReactions().empty());
}

TEST_F(GameTest, ProgressCountsFollowTheSaveVersionAndTheEpisode)
{
    Game* game = main1();
    Game::Count count;
    // A new game's save has not been through the save-version steps yet.
    EXPECT_EQ(game->countElements(count, false, false, false), Game::Count(0, 1));

    game->setSaveVersion(2);
    // 55 elements, of which 5 are not required for the win, 4 are the start set.
    EXPECT_EQ(game->countElements(count, false, false, false), Game::Count(0, 46));
    EXPECT_EQ(game->countElements(count, true, false, false), Game::Count(4, 50));
    game->performReaction(sources({"Fire", "Water"}));
    EXPECT_EQ(game->countElements(count, false, false, false), Game::Count(1, 46));
    game->setKidsSafe(true);
    // Hiding adult elements leaves the count unchanged, because none of them are required.
    EXPECT_EQ(game->countElements(count, false, false, false), Game::Count(1, 46)) << "adult ones are not required";
    game->setCompleted(true);
    // A completed game reports (1, 1) whatever it holds.
    EXPECT_EQ(game->countElements(count, false, false, false), Game::Count(1, 1));

    Game* puzzle = world.started("puzzle_apothecary");
    puzzle->setSaveVersion(2);
    EXPECT_EQ(puzzle->countElements(count, false, false, false).second, 7u) << "spec_total";

    Game* quest = world.started("quest_lighthouse");
    quest->setSaveVersion(2);
    // The quest counts 8 at first. Once Tower, Lighthouse and Lens are held it reports (1, 1).
    EXPECT_EQ(quest->countElements(count, false, false, false), Game::Count(0, 8));
    for (const char* name : {"Tower", "Lighthouse", "Lens"})
        quest->openElement(name, 0, false);
    EXPECT_EQ(quest->countElements(count, false, false, false), Game::Count(1, 1)) << "every quest element held";
}

TEST_F(GameTest, ThePaidBuildNeverRunsOutOfLight)
{
    Game* main = main1();
    world.current = main;
    // Zero light power in the paid variant still allows reactions and waste. The quest allows
    // waste and the puzzle does not.
    world.lightPower = 0;
    EXPECT_TRUE(main->hasEnoughLightForReaction());
    EXPECT_TRUE(main->allowWasteLight());
    EXPECT_TRUE(world.started("quest_lighthouse")->allowWasteLight()) << "allowWasteLightLeft";
    EXPECT_FALSE(world.started("puzzle_apothecary")->allowWasteLight());
}

TEST(GameLight, TheLightBudgetLimitsReactionsOnTheFreeVariants)
{
    GameWorld world(16);
    Game* game = world.started("main_game_1");
    world.current = game;
    struct Case {
        uint8_t power, step;
        bool enough;
    };
    // Every case fits "enough when power ≥ step": 0/1 fails, 1/1 passes, 1/2 fails, 3/2 passes,
    // 255/0 passes.
    for (const Case& c : {Case{0, 1, false}, Case{1, 1, true}, Case{1, 2, false}, Case{3, 2, true},
                          Case{255, 0, true}}) {
        world.lightPower = c.power;
        world.lightStep = c.step;
        EXPECT_EQ(game->hasEnoughLightForReaction(), c.enough) << int(c.power) << "/" << int(c.step);
    }
    world.lightPower = 0;
    // Light type 3 lifts the limit even at zero power. It is reset to 0 before the next check.
    world.services->getConfig()->setInt(ConfigKey::initgame_params_light_type, 3);
    EXPECT_TRUE(game->hasEnoughLightForReaction()) << "light type 3 is unlimited";
    world.services->getConfig()->setInt(ConfigKey::initgame_params_light_type, 0);
    world.list.findPackage("quest_lighthouse")->set("allowWasteLightLeft", "0");
    // The quest becomes the current game and allows no waste. The main game, no longer current,
    // still reports enough light.
    world.current = world.started("quest_lighthouse");
    EXPECT_TRUE(game->hasEnoughLightForReaction()) << "the current game spends no light";
}

TEST_F(GameTest, TheNextPendingCommandIsTheReadyConditionsFirstOpenOne)
{
    Game* game = main1();
    // The only condition class registered in this test is "initial", so the first pending command
    // comes from that ready condition.
    Command* command = game->nextPendingCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->name, "set_status");
    // Marking the command done is enough to skip it. The next call finds nothing else pending.
    command->done = true;
    // The other conditions of the episode are of classes this test does not register.
    EXPECT_EQ(game->nextPendingCommand(), nullptr);
}

// --- The effective table kept up to date in place ---

// The effective table as the rules define it, made from nothing: "sources =
// results" per record, and per held element its marks.
struct FullRebuild {
    // One "sources = results" string for each reaction that survives, in the episode's order.
    std::vector<std::string> table;
    // One string for each held element, in opened() order. " final" means no surviving reaction
    // uses the element as a source, and " pair" means some surviving reaction has all of its
    // sources held.
    std::vector<std::string> marks;
};

FullRebuild fullRebuild(Game& game)
{
    // Visible means the element is known and not hidden by kids-safe mode.
    auto visible = [&game](const std::string& name) {
        const Game::ElementInfo* element = game.findElement(name);
        return element && !(game.isKidsSafe() && element->adult);
    };
    // Held means present in opened(), whatever the count.
    auto held = [&game](const std::string& name) { return game.opened().count(name) > 0; };
    FullRebuild rebuild;
    std::map<std::string, std::pair<bool, bool>> marks; // name -> (used as a source, has a pair)
    for (const LogicReactionInfo& reaction : game.episode()->reactions) {
        const std::vector<std::string>& sources = reaction.source.names();
        const std::vector<std::string>& results = reaction.result.names();
        // A reaction with any hidden source or result is left out entirely.
        if (!std::all_of(sources.begin(), sources.end(), visible) || !std::all_of(results.begin(), results.end(), visible))
            continue;
        // Results are dropped from a copy, so the episode's own reaction is never changed.
        ReactionResult working = reaction.result;
        for (const std::string& name : results) {
            // The condition is looked up per result name. If the kind matches none of the four,
            // keep stays true and nothing is dropped.
            const StringTriple condition = reaction.result.findCondition(name);
            const std::string& kind = condition.first;
            const std::string& argument = condition.second;
            bool keep = true;
            // "-+" and "--" look at held, visible elements. "-?" and "-!" look only at discovery,
            // so a hidden discovered element still counts.
            if (kind == "-+")
                keep = held(argument) && visible(argument);
            else if (kind == "--")
                keep = !(held(argument) && visible(argument));
            else if (kind == "-?")
                keep = game.isElementDiscovered(argument);
            else if (kind == "-!")
                keep = !game.isElementDiscovered(argument);
            if (!condition.third.empty() && !keep)
                working.removeAll(condition.third);
        }
        // A reaction whose results have all been dropped does not appear in the table. Honey,Water
        // after Ale is one such case.
        if (working.empty())
            continue;
        rebuild.table.push_back(reaction.source.toString() + " = " + working.toString());
        // This checks membership only, so Coal,Coal counts as a pair even with a single Coal.
        const bool pair = std::all_of(sources.begin(), sources.end(), held);
        for (const std::string& name : sources) {
            marks[name].first = true;
            marks[name].second = marks[name].second || pair;
        }
    }
    for (const auto& entry : game.opened()) {
        // An element that is not the source of any surviving reaction gets (false, false) here, so
        // it is marked final and without a pair.
        const auto& mark = marks[entry.first];
        rebuild.marks.push_back(entry.first + (mark.first ? "" : " final") + (mark.second ? " pair" : ""));
    }
    return rebuild;
}

FullRebuild kept(Game& game)
{
    FullRebuild kept;
    for (const LogicReactionInfo& record : game.getReactionTable()) {
        // Table records carry no timestamp, unlike history entries.
        EXPECT_EQ(record.getTime(), 0);
        kept.table.push_back(record.source.toString() + " = " + record.result.toString());
    }
    for (const auto& entry : game.opened())
        kept.marks.push_back(entry.first + (entry.second->final ? " final" : "") + (entry.second->hasPair ? " pair" : ""));
    return kept;
}

TEST(GameReactionTable, IsWhatAFullRebuildGivesAfterEveryStepOfAPlayInEachVisibilityMode)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Fewer steps under sanitizers keep the run time bounded.
    const int steps = 100;
#else
    const int steps = 300;
#endif
    GameWorld world(48, firstEpisodeFixture() + "/data/pellix_morv.xml");
    // This setting determines the ghost delay used on the steps where ghost mode is turned on.
    world.openedCount = 40;
    for (const bool kidsSafe : {false, true}) {
        // Each visibility mode gets its own started game and a differently seeded player, so the
        // two runs follow different plays.
        BenchmarkEpisode::StartedGame started(3, kidsSafe);
        Game& game = started.game;
        BenchmarkEpisode::Player player(kidsSafe ? 7 : 8);
        std::mt19937& random = player.random();
        // The table must already match before the first move.
        ASSERT_EQ(kept(game).table, fullRebuild(game).table);
        for (int step = 0; step < steps; ++step) {
            std::string move;
            // Out of 16 draws: 1 toggles kids-safe mode, 1 opens a random element as a script
            // would, and the other 14 perform the player's next reaction. Ghost mode is on for
            // only one of those 14.
            const unsigned kind = random() % 16;
            if (kind == 0) {
                // Kids-safe mode switched: the table follows at its next read.
                game.setKidsSafe(!game.isKidsSafe());
                move = game.isKidsSafe() ? "kids-safe on" : "kids-safe off";
                // Checked before updateElementFlags: after a toggle, the table must be correct at
                // its very next read.
                ASSERT_EQ(kept(game).table, fullRebuild(game).table) << step << ": " << move;
                game.updateElementFlags();
            } else if (kind == 1) {
                // A script opens an element; the table follows at the next update.
                move = BenchmarkEpisode::elementName(static_cast<int>(random() % BenchmarkEpisode::kElements));
                game.openElement(move, 0, false);
                game.updateElementFlags();
            } else {
                game.setGhostMode(kind == 2);
                const ReactionSource next = player.next(game);
                // The player must always find a move, otherwise the play would stall.
                ASSERT_FALSE(next.empty()) << step;
                move = next.toString();
                game.performReaction(next);
            }
            const FullRebuild expected = fullRebuild(game);
            const FullRebuild actual = kept(game);
            ASSERT_EQ(actual.table, expected.table) << step << ": " << move;
            ASSERT_EQ(actual.marks, expected.marks) << step << ": " << move;
        }
        // More than half the step count in distinct done reactions, for example over 150 of 300,
        // shows that the play kept finding new reactions instead of repeating them.
        EXPECT_GT(game.doneReactions().size(), static_cast<size_t>(steps / 2));
    }
}

} // namespace
