/*
 * Tests GameFlow on the FlowWorld fixture's small edition (alpha, beta and gamma as a main chain,
 * loop_a and loop_b linked by resets, a puzzle and a quest) and, in one case, on the first-episode
 * fixture. Each test calls init, or reload, before it uses any game. The cases cover how games are
 * made and chosen as current, which episode a start resolves to, restarts along reset links,
 * element and reaction counts over games, kids-safe filtering, the order in which a reaction's
 * files are written, show-location messages, hints, timed marks, reloading from files and the
 * light display.
 */
#include "game/GameFlow.h"

#include <algorithm>
#include <thread>

#include "FlowWorld.h"
#include "core/EventKinds.h"
#include "game/FirstEpisode.h"
#include "game/LightPower.h"
#include "game/ScriptWorld.h"
#include "game/LogicEpisode.h"

namespace {

// Names of the flow's games in the order getGames gives them, for comparison with kAllGames.
std::vector<std::string> gameNames(GameFlow& flow)
{
    std::vector<std::string> names;
    for (Game* game : flow.getGames())
        names.push_back(game->episode()->name);
    return names;
}

// Every package of the flow fixture, in the order getGames is expected to give.
const std::vector<std::string> kAllGames = {"alpha", "beta", "gamma", "loop_a", "loop_b", "puzzle", "quest"};

} // namespace

TEST(GameFlow, InitMakesOneGamePerPackageAndNoneIsCurrent)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    // Before init there are no games.
    EXPECT_TRUE(flow.getGames().empty());
    flow.init();
    EXPECT_EQ(gameNames(flow), kAllGames);
    EXPECT_EQ(flow.getGame(""), nullptr);
    // Lookup is case sensitive, and an empty name finds nothing.
    EXPECT_EQ(flow.getGame("ALPHA"), nullptr) << "names compare byte for byte";
    EXPECT_EQ(flow.getCurrentGame(), nullptr);
    // Each game saves to <name>_save.xml in the save folder and takes its time from the services'
    // clock.
    EXPECT_EQ(flow.getGame("alpha")->savePath(), world.path("alpha_save.xml"));
    EXPECT_EQ(flow.getGame("alpha")->appTime(), FlowWorld::kNow);
    // init also makes the flow the game host and starts the light timer.
    EXPECT_EQ(getGameHost(), &flow);
    EXPECT_TRUE(flow.lightTimer().isStarted());

    Game* alpha = flow.getGame("alpha");
    // createGame on an existing name keeps the very same game.
    flow.createGame("alpha");
    EXPECT_EQ(flow.getGame("alpha"), alpha) << "an existing game is kept";
    EXPECT_EQ(flow.collectGames(), (std::set<std::string>{"alpha", "puzzle", "quest"}));
}

TEST(GameFlow, InitOnALoaderThreadHandsTheGamesToTheMainThread)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    // init run on another thread must leave the game model to the main thread's task queue.
    std::thread loader([&flow] { flow.init(); });
    loader.join();
    EXPECT_TRUE(flow.getGames().empty()) << "nothing of the game model is made on the loader thread";
    EXPECT_FALSE(flow.lightTimer().isStarted());
    // Only running the queued main-thread tasks makes the games, starts the timer and fills the
    // registry.
    world.services->runMainThreadTasks();
    EXPECT_EQ(gameNames(flow), kAllGames);
    EXPECT_TRUE(flow.lightTimer().isStarted());
    EXPECT_EQ(flow.openedElements().mainElements().count("Fire"), 1u);
}

TEST(GameFlow, AGameWithProgressIsUnlockedWhenItIsMade)
{
    FlowWorld world;
    // A save for beta with Dust discovered beyond its initial Rock and Sand: that progress makes
    // beta unlocked as soon as it is made, while gamma, with no save, stays locked.
    writeFileText(world.path("beta_save.xml"),
                         "<Save completed=\"0\" save_version=\"2\"><ElementList>"
                         "<Element name=\"Rock\" count=\"1\" initial=\"1\"/><Element name=\"Sand\" count=\"1\" initial=\"1\"/>"
                         "<Element name=\"Dust\" count=\"1\" discovered=\"1\"/></ElementList></Save>");
    GameFlow& flow = world.flow();
    flow.init();
    EXPECT_TRUE(flow.getGame("beta")->isUnlocked());
    EXPECT_FALSE(flow.getGame("gamma")->isUnlocked());
}

TEST(GameFlow, SetCurrentGameStartsAGameOnlyWhenItChanges)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    flow.setCurrentGame("alpha");
    Game* alpha = flow.getCurrentGame();
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(flow.isCurrentMain());
    EXPECT_EQ(flow.getNextLayout(), "Groups");
    // A current main episode has its name stored on the game.
    EXPECT_EQ(alpha->getValue("initgame_params_episode_name", ""), "alpha");

    // Opened without a save: a restart would read the save and lose it.
    alpha->openElement("Shared", 0, false);
    // Choosing the same game again does not restart it, so Shared, opened without a save,
    // survives.
    flow.setCurrentGame("alpha");
    EXPECT_TRUE(alpha->isElementOpened("Shared"));

    flow.setCurrentGame("quest");
    EXPECT_FALSE(flow.isCurrentMain());
    EXPECT_EQ(alpha->getValue("initgame_params_episode_name", ""), "alpha") << "only main episodes are remembered";
    // An unknown name leaves the current game as it was.
    flow.setCurrentGame("no_such_game");
    EXPECT_EQ(flow.getCurrentGameName(), "quest");
    flow.setCurrentGame("beta");
    // Beta names its own layout.
    EXPECT_EQ(flow.getNextLayout(), "Landscape");
}

TEST(GameFlow, CompletionStoriesGoToTheProgramsSocialQueue)
{
    FlowWorld world;
    // The story goes to the screens' social queue as "complete <episode>/<part>".
    world.flow().postOpenGraphComplete("puzzle", "p_3");
    EXPECT_EQ(world.screens.stories, std::vector<std::string>{"complete puzzle/p_3"});
}

TEST(GameFlow, ResolvesTheEpisodeToStartWith)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    EXPECT_EQ(flow.resolveStartGameName(), "alpha") << "a fresh install starts at the first package";

    // A completed alpha moves the start to beta; with all three completed the start stays on
    // gamma.
    flow.getGame("alpha")->setCompleted(true);
    EXPECT_EQ(flow.resolveStartGameName(), "beta");
    flow.getGame("beta")->setCompleted(true);
    flow.getGame("gamma")->setCompleted(true);
    EXPECT_EQ(flow.resolveStartGameName(), "gamma") << "all done: the chain's last episode";

    // A configured episode name overrides the chain; a remembered main episode overrides that.
    world.config().setString("initgame_params_episode_name", "quest");
    EXPECT_EQ(flow.resolveStartGameName(), "quest");
    flow.rememberMainEpisode("beta");
    EXPECT_EQ(flow.resolveStartGameName(), "beta") << "the main game's own property comes first";
}

TEST(GameFlow, RestartGameFollowsResetLinksOnceEachAndStopsOnACircle)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    EventRecorder events{event_game_reset};
    // loop_a links to loop_b, which links back: each is reset once and the circle stops the walk,
    // giving two resets.
    flow.restartGame("loop_a");
    ASSERT_EQ(events.senders.size(), 2u);
    EXPECT_EQ(events.senders[0], flow.getGame("loop_a"));
    EXPECT_EQ(events.senders[1], flow.getGame("loop_b"));

    events.clear();
    flow.restartGame("alpha"); // no reset link
    EXPECT_EQ(events.senders, (std::vector<void*>{flow.getGame("alpha")}));
    events.clear();
    // An unknown name resets nothing.
    flow.restartGame("no_such_game");
    EXPECT_TRUE(events.names.empty());
}

TEST(GameFlow, CountsElementNamesOverTheMainChainOnce)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    Game* alpha = flow.getGame("alpha");
    Game* beta = flow.getGame("beta");
    // Fire and Water give Steam, then Fire and Steam give Shared in alpha.
    alpha->performReaction(ReactionSource{"Fire", "Water"});  // Steam
    alpha->performReaction(ReactionSource{"Fire", "Steam"});  // Shared
    beta->openElement("Shared", 0, false);
    beta->openElement("Dust", 0, false);

    struct Case {
        const char* stop;
        bool includeStart;
        uint32_t opened;
        uint32_t total;
    };
    // alpha: Fire Water | Steam Shared Wine; beta: Rock Sand | Shared Dust;
    // gamma: Ice Snow | Frost. Beta is locked, so only alpha's count as opened.
    const Case cases[] = {
        {"", false, 2, 5},     // Steam Shared / Steam Shared Wine Dust Frost
        {"", true, 4, 11},
        {"alpha", false, 2, 5}, // the stop game itself still counts
    };
    // Each case is checked for both the opened and the total count.
    for (const Case& c : cases) {
        ElementCount count = flow.countElements(c.stop, c.includeStart);
        EXPECT_EQ(count.opened, c.opened) << c.stop << c.includeStart;
        EXPECT_EQ(count.total, c.total) << c.stop << c.includeStart;
    }

    // Unlocking beta makes its Shared and Dust count: Steam, Shared, Dust gives 3.
    beta->unlock();
    EXPECT_EQ(flow.countElements("", false).opened, 3u) << "Shared counts once";
    EXPECT_EQ(flow.countElements("alpha", false).opened, 2u) << "games after the stop add nothing";
    EXPECT_EQ(flow.countElements("alpha", false).total, 5u);
    EXPECT_EQ(flow.countOpenedElements(), 3u);

    // A quest or puzzle played in counts its elements; one only opened
    // (its start elements and nothing found) counts none.
    EXPECT_EQ(flow.getProgressSummary().questOpened, 0u);
    // One quest reaction makes its three elements count; the puzzle, only opened, stays at 0.
    flow.getGame("quest")->performReaction(ReactionSource{"Q1", "Q2"});
    ProgressSummary summary = flow.getProgressSummary();
    EXPECT_EQ(summary.mainOpened, 7u); // Fire Water Steam Shared Rock Sand Dust
    EXPECT_EQ(summary.questOpened, 3u);
    EXPECT_EQ(summary.puzzleOpened, 0u) << "the puzzle's two start elements, nothing found";
    EXPECT_EQ(flow.countQuestElements().total, 3u);
}

TEST(GameFlow, KidsSafeFiltersEveryGameAndClearsTheCurrentGame)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    flow.setCurrentGame("alpha");
    // Before kids-safe no game is adult and the main total is 11.
    EXPECT_FALSE(flow.isAdultGame("gamma"));
    EXPECT_EQ(flow.countElements("", true).total, 11u);

    world.config().setString(ConfigKey::options_kids_safe, "1");
    flow.applyKidsSafe();
    for (Game* game : flow.getGames())
        EXPECT_TRUE(game->isKidsSafe()) << game->episode()->name;
    // Kids-safe hides Wine in alpha, bringing the total from 11 to 10, and makes gamma adult.
    EXPECT_EQ(flow.getGame("alpha")->visibleElements().count("Wine"), 0u);
    EXPECT_EQ(flow.countElements("", true).total, 10u);
    EXPECT_TRUE(flow.isAdultGame("gamma"));
    EXPECT_FALSE(flow.isAdultGame("alpha"));
    EXPECT_FALSE(flow.isAdultGame("no_such_game"));
    // Switching clears the current game and the show-location game.
    EXPECT_EQ(flow.getCurrentGame(), nullptr);
    EXPECT_EQ(flow.getShowLocationGame(), nullptr);

    // Without a current game the game operations do nothing.
    LogicReactionInfo hint(ReactionSource{"Fire", "Water"});
    // Without a current game the hint comes back with its own source, and the reaction is refused.
    EXPECT_EQ(flow.findHintInCurrentGame(hint).source, (ReactionSource{"Fire", "Water"}));
    EXPECT_FALSE(flow.performReaction(ReactionSource{"Fire", "Water"}, ReactionResult{"Steam"}));
    flow.update(16);
    flow.clearProgressCache();
    EXPECT_TRUE(flow.chainReactions().empty());
}

// What one reaction changes is handed to the writer in the step that saved
// its game: a game ended right after it, before another frame or the result
// screen, keeps the new element, its registry entry and its count together.
TEST(GameFlow, AReactionsChangesAreWrittenWithItsGame)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    flow.setCurrentGame("alpha");
    world.config().setUInt(ConfigKey::reactions_count, 5);
    // Pending writes are flushed and the record cleared, so only this reaction's writes are looked
    // at.
    flushSavedDocuments();
    world.device().written.clear();
    // With the counter set to 5, a reaction that makes something new must leave it at 6 in
    // config.txt.
    flow.performReaction(ReactionSource{"Fire", "Water"}, ReactionResult{"Steam"});
    flushSavedDocuments();
    // The files land one after another: a kill between two of them must not
    // leave the count behind the element the save holds.
    const std::vector<std::string>& written = world.device().written;
    // Index of a file's first write, or written.size() when it was never written.
    const auto firstWrite = [&](const std::string& name) {
        return std::find(written.begin(), written.end(), world.path(name)) - written.begin();
    };
    // Config first, then the game's save, then the registry.
    EXPECT_LT(firstWrite("config.txt"), firstWrite("alpha_save.xml"));
    EXPECT_LT(firstWrite("alpha_save.xml"), firstWrite("opened_elements_save.xml"));
    // Also proves the registry file was written at all.
    EXPECT_LT(firstWrite("opened_elements_save.xml"), static_cast<std::ptrdiff_t>(written.size()));
    EXPECT_NE(readFileText(world.path("alpha_save.xml")).find("\"Steam\""), std::string::npos);
    EXPECT_NE(readFileText(world.path("opened_elements_save.xml")).find("\"Steam\""), std::string::npos);
    EXPECT_NE(readFileText(world.path("config.txt")).find("reactions_count 6\n"), std::string::npos);

    // A reaction that makes nothing new counts nothing.
    flow.performReaction(ReactionSource{"Fire", "Water"}, ReactionResult{"Steam"});
    flushSavedDocuments();
    // The repeated reaction made nothing new, so the count stays 6.
    EXPECT_EQ(world.config().getUInt(ConfigKey::reactions_count), 6u);
}

TEST(GameFlow, ShowLocationQueuesTheNextEpisodeOfTheCurrentGame)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    SimpleMessageQueue& queue = world.services->messages;
    // A stale message that making alpha current must replace.
    queue.addMessage("showLocation", "stale");
    flow.setCurrentGame("alpha");
    EXPECT_EQ(flow.getShowLocationGame(), flow.getGame("alpha"));
    // Making alpha current queues its next episode, beta, and asks for beta's first planet
    // showing.
    EXPECT_EQ(queue.popMessage("showLocation"), "beta");
    EXPECT_FALSE(queue.hasMessage("showLocation"));
    EXPECT_EQ(queue.popMessage("firstShowPlanet"), "1") << "beta asks for its first planet showing";

    flow.setCurrentGame("gamma"); // the end of the chain
    EXPECT_EQ(flow.getShowLocationGame(), flow.getGame("gamma"));
    // At the end of the chain nothing is queued.
    EXPECT_FALSE(queue.hasMessage("showLocation"));

    // The switch notice shows once the named episode is current.
    flow.setCurrentGame("alpha");
    flow.getShowLocationGame();
    // The notice names beta, so it does not show while alpha is current; it shows once beta is
    // made current.
    flow.showSwitchedToEpisodeMessage(); // alpha is current, the notice names beta
    EXPECT_TRUE(world.screens.boxes.empty());
    flow.getShowLocationGame();
    flow.setCurrentGame("beta");
    flow.showSwitchedToEpisodeMessage();
    ASSERT_EQ(world.screens.boxes.size(), 1u);
    const GameMessage& box = world.screens.boxes[0];
    EXPECT_EQ(box.layoutFile, "");
    EXPECT_EQ(box.text, "SWITCHED_TO_EPISODE");
    EXPECT_EQ(box.leftCaption, "MESSAGEBOX_CONTINUE");
    EXPECT_EQ(box.rightCaption, "");
    EXPECT_EQ(box.tag, 0);
    // The box waits for an answer.
    EXPECT_FALSE(box.answered);

    // After the kids-safe switch no game is current: nothing shows.
    flow.getShowLocationGame();
    // Beta is queued again, but after kids-safe no game is current, so no second box appears.
    queue.addMessage("showLocation", "beta");
    flow.applyKidsSafe();
    flow.showSwitchedToEpisodeMessage();
    EXPECT_EQ(world.screens.boxes.size(), 1u);
}

TEST(GameFlow, ClearNewFlagResetsOnlyGamesOfTheType)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    EventRecorder events{e_change_flag_new};
    flow.getGame("beta")->unlock(); // marks it "new"
    flow.getGame("quest")->set("new", "1");
    // Only main games are cleared: beta goes to "0", the quest keeps "1", and one event comes from
    // the flow.
    flow.clearNewFlag("main");
    EXPECT_EQ(flow.getGame("beta")->getValue("new", ""), "0");
    EXPECT_EQ(flow.getGame("quest")->getValue("new", ""), "1");
    EXPECT_EQ(events.senders, (std::vector<void*>{&flow}));

    // A repeat, and an empty type, change nothing and send nothing.
    flow.clearNewFlag("main");
    flow.clearNewFlag("");
    EXPECT_EQ(events.names.size(), 1u) << "nothing changed, nothing sent";
}

TEST(GameFlow, SumsReactionParametersOverEveryGame)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    flow.getGame("alpha")->performReaction(ReactionSource{"Fire", "Water"}); // heat +3
    EXPECT_EQ(flow.sumReactionParameter("heat"), 3);
    flow.getGame("beta")->performReaction(ReactionSource{"Rock", "Sand"}); // heat -5
    flow.getGame("beta")->performReaction(ReactionSource{"Rock", "Sand"}); // the same done record
    // 3 from alpha plus -5 from beta's one done record gives -2; repeating a reaction does not add
    // it twice.
    EXPECT_EQ(flow.sumReactionParameter("heat"), -2);
    // A parameter no reaction has sums to 0.
    EXPECT_EQ(flow.sumReactionParameter("cold"), 0);
}

TEST(GameFlow, CountsDoneReactionsWithAnElementOnEitherSideOverEveryGame)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    Game& alpha = *flow.getGame("alpha");
    alpha.performReaction(ReactionSource{"Fire", "Water"}); // Steam
    alpha.performReaction(ReactionSource{"Fire", "Water"}); // the same done record
    alpha.performReaction(ReactionSource{"Fire", "Fire"});  // Steam, Steam
    alpha.performReaction(ReactionSource{"Water", "Water"}); // Steam, Shared
    flow.getGame("beta")->performReaction(ReactionSource{"Rock", "Sand"}); // Shared

    const std::pair<const char*, int> cases[] = {
        {"Fire", 2},   // named twice in one reaction, counted once
        {"Water", 2},  // the repeated reaction counted once
        {"Steam", 3},  // as a result only
        {"Shared", 2}, // one reaction in each of two games
        {"Rock", 1},
        {"Ice", 0},    // an element of a game where nothing was done
        {"", 0},
    };
    // Each done record counts once when the element is on either side or is the result, over every
    // game.
    for (const auto& entry : cases)
        EXPECT_EQ(flow.countReactionsWith(entry.first), entry.second) << entry.first;
}

TEST(GameFlow, PerformReactionRefusesSourcesTheCurrentGameDoesNotHold)
{
    ScriptWorld world(firstEpisodeFixture());
    // Main_game_1 starts with Coal and Ore; reacting them uses up the one Coal.
    Game& game = world.play("main_game_1", {"Coal", "Ore"});
    world.react({"Coal", "Ore"}); // Metal; the one Coal is used up
    ASSERT_TRUE(game.isElementOpened("Metal"));
    ASSERT_FALSE(game.isElementOpened("Coal"));
    const std::string saved = readFileText(world.path("main_game_1_save.xml"));
    EventRecorder events{event_element_reaction, event_element_opened};

    // Both pairs are refused, Coal being used up and Lava never held, each with "refused" in the
    // log.
    for (const std::vector<std::string>& pair : {std::vector<std::string>{"Coal", "Ore"}, {"Lava", "Stone"}}) {
        testing::internal::CaptureStdout();
        world.react(pair);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("refused"), std::string::npos) << pair[0] << log;
    }
    // No event, no count or done-record change, and the save file is unchanged byte for byte.
    EXPECT_TRUE(events.names.empty());
    EXPECT_EQ(game.findElement("Metal")->count, 1u);
    EXPECT_EQ(game.findElement("Ore")->count, 1u);
    EXPECT_EQ(game.doneReactions().size(), 1u);
    EXPECT_EQ(game.doneReactions().begin()->useCount, 1);
    EXPECT_EQ(readFileText(world.path("main_game_1_save.xml")), saved);
}

TEST(GameFlow, ClearProgressCacheGathersTheCurrentChain)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    flow.getGame("beta")->performReaction(ReactionSource{"Rock", "Sand"});
    flow.setCurrentGame("alpha");
    flow.clearProgressCache();
    // alpha 5, beta 2 and gamma 1 reactions; loop_a and loop_b are no part of it.
    EXPECT_EQ(flow.chainReactions().size(), 8u);
    EXPECT_EQ(flow.chainDoneReactions().size(), 1u);
    flow.getGame("alpha")->performReaction(ReactionSource{"Fire", "Water"});
    EXPECT_EQ(flow.chainDoneReactions().size(), 2u) << "a main game hands its new done reaction over";
}

TEST(GameFlow, UseHintSpendsLevelsTwoAndThreeOnly)
{
    FlowWorld world;
    // Five of each hint good.
    TestGoods goods{"hint1", "hint2", "hint3"};
    for (int level = 1; level <= 3; ++level)
        goods.set("hint" + std::to_string(level), 5);
    world.services->goods = &goods;
    GameFlow& flow = world.flow();
    flow.init();
    flow.setCurrentGame("alpha");
    EventRecorder events{event_hint_use};

    struct Case {
        int level;
        uint32_t left;
    };
    // Level 1 keeps all 5; levels 2 and 3 each drop to 4.
    const Case cases[] = {{1, 5}, {2, 4}, {3, 4}};
    for (const Case& c : cases) {
        flow.useHint(c.level);
        EXPECT_EQ(getHintCount(c.level), c.left) << c.level;
    }
    // HINT_USED counts all three uses, including the level 1 one that spent nothing.
    EXPECT_EQ(flow.getCurrentGame()->getValue("HINT_USED", ""), "3");
    EXPECT_EQ(events.texts, (std::vector<std::string>{"hint1", "hint2", "hint3"}));
    EXPECT_EQ(getHintCount(4), 0u);
    // Level 4 has no good: no event is sent, but the sound still plays.
    flow.useHint(4); // no such good
    EXPECT_EQ(events.names.size(), 3u);
    EXPECT_EQ(world.screens.sounds, std::vector<std::string>(4, "hint")) << "every use is heard, even without a good";
}

TEST(GameFlow, TimedMarksHoldUpToTheirEndSecond)
{
    FlowWorld world;
    struct Case {
        int64_t final;
        int64_t finalBought;
        bool active;
    };
    // A mark holds while either end second is at least kNow; kNow - 1 is already past, and 0 means
    // no mark.
    const Case cases[] = {
        {FlowWorld::kNow, 0, true},
        {0, FlowWorld::kNow, true},
        {FlowWorld::kNow - 1, FlowWorld::kNow - 1, false},
        {0, 0, false},
    };
    for (const Case& c : cases) {
        world.config().setInt("initgame_params_final", static_cast<int32_t>(c.final));
        world.config().setInt("initgame_params_final_buy", static_cast<int32_t>(c.finalBought));
        // The non-paired fields are set swapped, showing either of its two fields counts alike.
        world.config().setInt("initgame_params_nonpaired", static_cast<int32_t>(c.finalBought));
        world.config().setInt("initgame_params_nonpaired_buy", static_cast<int32_t>(c.final));
        EXPECT_EQ(isFinalMarkActive(), c.active) << c.final << "/" << c.finalBought;
        EXPECT_EQ(isNonPairedMarkActive(), c.active) << c.final << "/" << c.finalBought;
    }
}

TEST(GameFlow, ReloadRebuildsEverythingFromTheFiles)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    // Reload before the first init does nothing, not even a screen purge.
    flow.reload(); // before the first init: nothing happens
    EXPECT_TRUE(flow.getGames().empty());
    EXPECT_FALSE(flow.lightTimer().isStarted());
    EXPECT_EQ(world.screens.screenPurges, 0);

    flow.init();
    flow.setCurrentGame("alpha");
    flow.getGame("alpha")->performReaction(ReactionSource{"Fire", "Water"});
    flow.getGame("quest")->performReaction(ReactionSource{"Q1", "Q2"});
    flow.openedElements().save();
    // The save folder is replaced by one without these files; a replacement
    // waits for the writer first.
    flushSavedDocuments();
    // The four files are removed to stand for a save folder without them.
    std::remove(world.path("quest_save.xml").c_str());
    std::remove(world.path(OpenedElementsManager::kQuestFile).c_str());
    std::remove(world.path("alpha_save.xml").c_str());
    std::remove(world.path(OpenedElementsManager::kMainFile).c_str());

    flow.reload();
    // One purge of the screens held by the replaced games.
    EXPECT_EQ(world.screens.screenPurges, 1) << "the screens of the replaced games nobody holds";
    EXPECT_EQ(gameNames(flow), kAllGames);
    EXPECT_EQ(flow.getCurrentGame(), nullptr);
    EXPECT_FALSE(flow.getGame("alpha")->isElementOpened("Steam"));
    EXPECT_EQ(flow.openedElements().mainElements().count("Steam"), 0u);
    EXPECT_EQ(flow.openedElements().questElements().count("quest"), 1u);
    // The quest's two start elements are recorded anew; its Q3 is gone with the removed files.
    EXPECT_EQ(flow.openedElements().questElements().at("quest").size(), 2u)
        << "the quest's start elements are recorded anew, its Q3 is gone with the old folder";

    // The registry listens again after the reload, once.
    EventRecorder events{event_element_absolutely_new_discovered};
    flow.getGame("alpha")->performReaction(ReactionSource{"Fire", "Water"});
    // One new-discovery event with count 1 shows the registry listens once, not twice.
    EXPECT_EQ(events.newCounts, (std::vector<int>{1}));
}

TEST(GameFlow, LightDisplayHearsPowerChangesWhateverTheirParameter)
{
    FlowWorld world;
    GameFlow& flow = world.flow();
    flow.init();
    EventKinds kinds;
    // Power changes are sent with every kind of event parameter; each must start the display
    // animating towards the light power percent.
    for (const EventParameter& any : kinds.except({})) {
        sendEventByName(pentagram_power_changed, nullptr, any);
        EXPECT_TRUE(flow.isDisplayAnimating());
        EXPECT_EQ(flow.getDisplayTarget(), static_cast<double>(getLightPowerPercent()));
    }
}
