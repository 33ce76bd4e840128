// Plays the shipped games list headless, the way the program will once its
// shell exists: the flow controller with the real condition classes, the
// save-version pass of start-up, and the application's part stood in for
// (each screen an episode command asks for is shown at once). Every name
// comes from the shipped data: the games, their order, what each completing
// condition asks for and the reactions that make it. It plays once as a
// grown-up and once in kids-safe mode, where adult elements and every
// reaction naming one are hidden, and every episode must still end.
//
// The play screens' part in the achievements is stood in for too: after
// every reaction the check they ask for, the discovery the result screen
// announces, and the step into the next main episode. The edition's checker
// judges the situation; as a grown-up, once every episode is done and every
// reaction left in them is made, every achievement of the shipped file has
// been earned.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/AchievementsCheckerPellixKavrin.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "game/AchievementsMng.h"
#include "game/Conditions.h"
#include "game/LogicEpisode.h"
#include "app/ScriptWorld.h"
#include "modes/puzzle/PuzzleGame.h"
#include "ui/FactoryKeysEnvironment.h"

namespace {

const testing::Environment* const s_keys = enterFactoryKeys(FactoryKeysEnvironment::StartupKeys);

// The root the program's resource paths start from: the games list is
// "data/pellix_morv.xml" below it.
std::string shippedResourceRoot()
{
    const std::string dataRoot = PK_DATA_DIR;
    return std::filesystem::exists(dataRoot + "/" + GameFlow::kGamesListFile) ? dataRoot : std::string(PK_SOURCE_DIR);
}

// The condition whose commands complete the episode.
LogicCondition* completingCondition(Game& game)
{
    for (const auto& entry : game.episode()->actions) {
        for (const Command& command : entry.second->actions) {
            if (command.name == "complete")
                return entry.second.get();
        }
    }
    return nullptr;
}

// The elements the completing condition asks for, as its class reads them.
// Conditions that any one of them, or a number of them, satisfies stop the
// play as soon as they hold, so listing them all is enough.
std::vector<std::string> goalOf(Game& game, LogicCondition& condition)
{
    std::vector<std::string> goal;
    const std::string& kind = condition.classKey();
    if (auto* listed = dynamic_cast<Conditions::ElementListCondition*>(&condition)) {
        if (kind == "check_elements" || kind == "any_element")
            return listed->elements();
    }
    for (const auto& entry : game.visibleElements()) {
        const Game::ElementInfo& element = *entry.second;
        if (kind == "all_elements" || kind == "count_elements" || (kind == "progress_percents" && element.requiredForWin) ||
            (kind == "quest_elements" && element.quest))
            goal.push_back(entry.first);
    }
    if (goal.empty())
        ADD_FAILURE() << game.episode()->name << " completes on a \"" << kind << "\" condition this play cannot aim at";
    return goal;
}

// The next reaction towards the goal: from what the game holds now, the
// effective table is walked breadth first, so every element gets its fewest
// steps and the reaction that makes it in that many; the missing goal
// element with the fewest steps is traced back to a reaction whose sources
// are held. Null when no missing goal element can be made.
const LogicReactionInfo* nextReactionByClosure(Game& game, const std::vector<std::string>& goal)
{
    const ReactionTable& table = game.getReactionTable();
    std::set<std::string> reachable;
    for (const auto& entry : game.visibleElements()) {
        if (game.isElementOpened(entry.first))
            reachable.insert(entry.first);
    }
    std::map<std::string, const LogicReactionInfo*> madeBy;
    std::map<std::string, size_t> steps;
    for (size_t depth = 1;; ++depth) {
        std::map<std::string, const LogicReactionInfo*> layer;
        for (const LogicReactionInfo& record : table) {
            const auto& sources = record.source.names();
            if (!std::all_of(sources.begin(), sources.end(), [&](const std::string& s) { return reachable.count(s); }))
                continue;
            for (const std::string& name : record.result.names()) {
                if (!reachable.count(name) && !layer.count(name))
                    layer.emplace(name, &record);
            }
        }
        if (layer.empty())
            break;
        for (const auto& entry : layer) {
            reachable.insert(entry.first);
            madeBy.insert(entry);
            steps.emplace(entry.first, depth);
        }
    }

    const std::string* target = nullptr;
    for (const std::string& name : goal) {
        if (!game.isElementOpened(name) && steps.count(name) && (!target || steps[name] < steps[*target]))
            target = &name;
    }
    if (!target)
        return nullptr;
    const LogicReactionInfo* record = madeBy.at(*target);
    for (bool descended = true; descended;) {
        descended = false;
        for (const std::string& source : record->source.names()) {
            if (!game.isElementOpened(source)) {
                record = madeBy.at(source);
                descended = true;
                break;
            }
        }
    }
    return record;
}

// What a game holds that reactions use up: the count of each opened
// consumable; any other opened element stands for as many as needed.
using Stock = std::map<std::string, uint32_t>;
constexpr uint32_t kUnlimited = UINT32_MAX;

Stock heldStock(Game& game)
{
    Stock stock;
    for (const auto& entry : game.visibleElements()) {
        if (game.isElementOpened(entry.first))
            stock[entry.first] = entry.second->consumable ? entry.second->count : kUnlimited;
    }
    return stock;
}

// Performs the reaction on the stock as the game does: the results are
// opened first (one more copy of a held consumable), then each source named
// is used up once. False, the stock untouched, when it lacks a source.
bool performOnStock(Game& game, const LogicReactionInfo& record, Stock& stock)
{
    for (const std::string& name : record.source.names()) {
        auto held = stock.find(name);
        if (held == stock.end() || held->second < record.source.count(name))
            return false;
    }
    for (const std::string& name : record.result.names()) {
        auto held = stock.find(name);
        if (held == stock.end())
            stock[name] = game.findElement(name)->consumable ? 1 : kUnlimited;
        else if (held->second != kUnlimited)
            ++held->second;
    }
    for (const std::string& name : record.source.names()) {
        auto held = stock.find(name);
        if (held->second != kUnlimited && --held->second == 0)
            stock.erase(held);
    }
    return true;
}

// The next reaction towards the goal in a game whose reactions use up what
// it holds: breadth first over the stocks the effective table can lead to,
// so the first stock holding a missing goal element comes by the fewest
// reactions; the first of them. Null when no stock holds one.
const LogicReactionInfo* nextReactionByStock(Game& game, const std::vector<std::string>& goal)
{
    const ReactionTable& table = game.getReactionTable();
    const Stock start = heldStock(game);
    auto holdsMissingGoal = [&](const Stock& stock) {
        return std::any_of(goal.begin(), goal.end(),
                           [&](const std::string& name) { return !start.count(name) && stock.count(name); });
    };
    std::map<Stock, const LogicReactionInfo*> firstStep{{start, nullptr}};
    std::vector<Stock> layer{start};
    while (!layer.empty() && firstStep.size() < 100000) {
        std::vector<Stock> nextLayer;
        for (const Stock& stock : layer) {
            for (const LogicReactionInfo& record : table) {
                Stock after = stock;
                if (!performOnStock(game, record, after) || firstStep.count(after))
                    continue;
                const LogicReactionInfo* first = firstStep.at(stock) ? firstStep.at(stock) : &record;
                if (holdsMissingGoal(after))
                    return first;
                firstStep.emplace(after, first);
                nextLayer.push_back(std::move(after));
            }
        }
        layer = std::move(nextLayer);
    }
    return nullptr;
}

bool usesUp(Game& game)
{
    const auto& visible = game.visibleElements();
    return std::any_of(visible.begin(), visible.end(), [](const auto& entry) { return entry.second->consumable; });
}

// Where nothing is used up, what is held only grows, so the closure of the
// table decides; otherwise the counts do.
const LogicReactionInfo* nextReaction(Game& game, const std::vector<std::string>& goal)
{
    return usesUp(game) ? nextReactionByStock(game, goal) : nextReactionByClosure(game, goal);
}

int totalUseCount(const Game& game)
{
    int total = 0;
    for (const Game::ReactionInfo& record : game.doneReactions())
        total += record.useCount;
    return total;
}

// The ids of the achievements announced as earned.
class EarnedAchievements : public EventListener {
public:
    EarnedAchievements() { EventManager::instance()->addListener(event_achievement, this); }
    ~EarnedAchievements() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override
    {
        // The steps into an episode are earned again each time, so they are
        // done only while they are announced.
        const auto* achievement = event->parameter.asObject<Achievement>();
        if (achievement && achievement->done)
            ids.insert(achievement->openfeintid);
        return false;
    }
    std::set<std::string> ids;
};

// The parameter: whether the player has turned kids-safe mode on.
class ShippedGamesPlay : public testing::TestWithParam<bool> {
protected:
    ShippedGamesPlay()
    {
        if (GetParam()) {
            // As the kids-mode screen does once the player has chosen it.
            world.config().setString(ConfigKey::options_kids_safe, "1");
            world.flow().applyKidsSafe();
        }
    }

    // A drop of the record's sources in the current game, and what the play
    // screens do after it: the achievements check with the names of the
    // reaction, and the discovery announced when a result is new. False when
    // the game refused the reaction.
    bool react(const LogicReactionInfo& record)
    {
        Game& game = *world.flow().getCurrentGame();
        const auto& results = record.result.names();
        const bool discovers =
            std::any_of(results.begin(), results.end(), [&](const std::string& r) { return !game.isElementOpened(r); });
        const int before = totalUseCount(game);
        world.react(record.source.names());
        if (totalUseCount(game) == before)
            return false;
        std::string text = record.source.names().front() + "," + record.source.names().back() + ",";
        for (const std::string& result : results)
            text += result + ",";
        text += "\n";
        sendEventByName(event_check_achievement, nullptr, EventParameter::fromText(text));
        if (discovers)
            sendEventByName(event_element_discovered, nullptr);
        return true;
    }

    // Every reaction of the game's effective table that can be made from
    // what it holds and was not made yet, until none is left: the player who
    // plays on once the episode is done. Only for games that use nothing up.
    size_t playOn(const std::string& name)
    {
        world.flow().setCurrentGame(name);
        showScreens();
        Game& game = *world.flow().getCurrentGame();
        size_t made = 0;
        for (bool found = true; found && made < 2000;) {
            found = false;
            for (const LogicReactionInfo& record : game.getReactionTable()) {
                const auto& sources = record.source.names();
                if (game.isReactionDone(record) ||
                    !std::all_of(sources.begin(), sources.end(), [&](const std::string& s) { return game.isElementOpened(s); }))
                    continue;
                const LogicReactionInfo copy = record;
                EXPECT_TRUE(react(copy)) << name << ": " << copy.toString();
                showScreens();
                ++made;
                found = true;
                // The table is rebuilt by the reaction.
                break;
            }
        }
        return made;
    }

    // What the application's "game_layout" command does: the next screen is
    // shown, which lets the command that waited for it finish, until nothing waits.
    void showScreens()
    {
        for (int shown = 0; shown < 16 && world.flow().getPendingCommand(); ++shown) {
            world.flow().finishPendingCommand();
            world.flow().update(0);
        }
        EXPECT_EQ(world.flow().getPendingCommand(), nullptr) << "a screen keeps being asked for";
    }

    // The games in the order a player meets them: the main chain, then the others.
    std::vector<std::string> playOrder()
    {
        const GameList& list = world.flow().gameList();
        std::vector<std::string> order = list.collectPackages(list.getFirstPackageName(), true);
        for (const std::string& name : list.getPackages()) {
            if (std::find(order.begin(), order.end(), name) == order.end())
                order.push_back(name);
        }
        return order;
    }

    // Plays the current game until it completes; the number of reactions.
    size_t playCurrent(std::vector<uint32_t>& progress)
    {
        Game& game = *world.flow().getCurrentGame();
        const std::string name = game.episode()->name;
        if (game.gameType() == "puzzle")
            return playByHints(game, progress);
        LogicCondition* condition = completingCondition(game);
        if (!condition) {
            ADD_FAILURE() << name << " has no condition that completes it";
            return 0;
        }
        const std::vector<std::string> goal = goalOf(game, *condition);
        size_t reactions = 0;
        while (!game.isCompleted() && reactions < 500) {
            const LogicReactionInfo* next = nextReaction(game, goal);
            if (!next) {
                ADD_FAILURE() << name << ": nothing left to make towards its \"" << condition->classKey()
                              << "\" condition, which does not hold";
                break;
            }
            const LogicReactionInfo record = *next;
            const bool made = react(record);
            showScreens();
            ++reactions;
            if (!made) {
                ADD_FAILURE() << name << ": the reaction " << record.source.toString() << " was refused";
                break;
            }
            progress.push_back(percentOf(name));
        }
        return reactions;
    }

    // A puzzle completes itself on its target: its hints alone lead there.
    size_t playByHints(Game& game, std::vector<uint32_t>& progress)
    {
        const std::string name = game.episode()->name;
        EXPECT_NE(dynamic_cast<PuzzleGame*>(&game), nullptr) << name << " is played as a puzzle";
        size_t reactions = 0;
        while (!game.isCompleted() && reactions < 100) {
            LogicReactionInfo hint;
            game.findHintBySources(hint);
            if (hint.source.empty()) {
                ADD_FAILURE() << name << ": no hint before the target";
                break;
            }
            const bool made = react(hint);
            showScreens();
            ++reactions;
            if (!made) {
                ADD_FAILURE() << name << ": the hinted reaction " << hint.source.toString() << " was refused";
                break;
            }
            progress.push_back(percentOf(name));
        }
        EXPECT_EQ(game.getValue("gameWin", ""), "1") << name;
        EXPECT_EQ(std::to_string(reactions), game.episode()->getValue("minimumReactions", "")) << name;
        return reactions;
    }

    uint32_t percentOf(const std::string& name)
    {
        std::unique_ptr<LogicCondition> condition =
            conditionFromXml("<Condition class=\"progress_percents\" percents=\"100\" game=\"" + name + "\"/>");
        return static_cast<Conditions::ProgressPercents&>(*condition).percentage();
    }

    ScriptWorld world{shippedResourceRoot()};
    EarnedAchievements earned;
    // Declared after the world, so it goes first: it leaves the application's scheduler.
    std::unique_ptr<AchievementsMng> achievements = std::make_unique<AchievementsMng>();
};

INSTANTIATE_TEST_SUITE_P(Modes, ShippedGamesPlay, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("KidsSafe") : std::string("Grownup");
                         });

TEST_P(ShippedGamesPlay, EveryEpisodeCompletesAlongShortestDerivationsAndItsProgressReachesAHundred)
{
    GameFlow& flow = world.flow();
    const std::vector<std::string> order = playOrder();
    ASSERT_FALSE(order.empty()) << "no games list under " << shippedResourceRoot();
    std::unique_ptr<IAchievementsChecker> checker(
        FactoryRegistry::create<IAchievementsChecker>("achievements_checker"));
    ASSERT_NE(dynamic_cast<AchievementsCheckerPellixKavrin*>(checker.get()), nullptr)
        << "the play is judged by the edition's checker";
    flow.setCurrentGame(flow.resolveStartGameName());
    EXPECT_EQ(flow.getCurrentGameName(), order.front());

    std::map<std::string, size_t> reactions;
    std::string previous;
    for (size_t round = 0; round < order.size(); ++round) {
        // The first game not played yet that is open to the player; an
        // episode's last command may have made it current already.
        std::string next;
        for (const std::string& name : order) {
            if (!reactions.count(name) && !flow.getGame(name)->isCompleted() && flow.collectGames().count(name)) {
                next = name;
                break;
            }
        }
        if (next.empty())
            break;
        if (flow.getCurrentGameName() != next)
            flow.setCurrentGame(next);
        showScreens();
        // The player took the next-episode button of the one just finished.
        if (!previous.empty() && flow.gameList().getNext(previous) == next) {
            const std::string nothing;
            sendEventByName(event_step_next_episode, nullptr, EventParameter::fromText(nothing));
        }
        previous = next;
        SCOPED_TRACE(next);
        std::vector<uint32_t> progress;
        reactions[next] = playCurrent(progress);
        // A used-up element leaves the count, so only where nothing is used
        // up does progress only grow.
        if (!usesUp(*flow.getGame(next))) {
            EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress never goes back";
        }
        EXPECT_EQ(percentOf(next), 100u);
    }

    for (const std::string& name : order) {
        Game& game = *flow.getGame(name);
        EXPECT_TRUE(game.isCompleted()) << name << (flow.collectGames().count(name) ? "" : " never unlocked");
        EXPECT_GT(reactions[name], 0u) << name;
        std::cout << name << ": " << reactions[name] << " reactions\n";
    }

    // Kids-safe mode hides adult elements that a rule may name (the rocket
    // launcher of the quest in the bank), so only a grown-up can earn all.
    if (GetParam())
        return;
    for (const std::string& name : order) {
        if (!usesUp(*flow.getGame(name)))
            std::cout << name << ": " << playOn(name) << " reactions more\n";
    }
    // The slot machine's wins earn its four achievements; no episode does.
    const std::set<std::string> earnedAtTheSlotMachine = {"701342", "701352", "701362", "701372"};
    std::string unearned;
    for (const auto& entry : achievements->achievements()) {
        if (!earned.ids.count(entry.first) && !earnedAtTheSlotMachine.count(entry.first))
            unearned += " " + entry.first;
    }
    EXPECT_FALSE(achievements->achievements().empty());
    EXPECT_EQ(unearned, "") << "not earned";
}

// A quest says what it asks for: from its first screen the status bar's
// line names its goal, its opening teaser shows once before it, and once
// it is done the line closes it and its closing teaser shows once, when the
// player leaves the last result; started over, it names its goal again.
TEST_P(ShippedGamesPlay, EveryQuestNamesItsGoalFromItsStartAndClosesWithItsTeaser)
{
    GameFlow& flow = world.flow();
    const std::string teasers = shippedResourceRoot() + "/aspect/1024x768/";
    size_t quests = 0;
    for (const std::string& name : flow.gameList().getPackages()) {
        Game& game = *flow.getGame(name);
        if (game.gameType() != "quest")
            continue;
        SCOPED_TRACE(name);
        ++quests;
        flow.unlockGame(name, true);
        flow.setCurrentGame(name);
        const std::string goal = game.getValue("game_status", "");
        EXPECT_EQ(goal.rfind("QUEST_GOAL_", 0), 0u) << "the status line names the goal, not \"" << goal << "\"";
        EXPECT_EQ(flow.getNextLayout(), "Teaser");
        EXPECT_TRUE(std::filesystem::exists(teasers + flow.getNextLayoutParam())) << flow.getNextLayoutParam();
        showScreens();
        EXPECT_EQ(flow.getNextLayout(), "Groups") << "the opening teaser shows once";

        // Each screen a command asks for is shown at once while playing.
        std::vector<uint32_t> progress;
        playCurrent(progress);
        ASSERT_TRUE(game.isCompleted());
        EXPECT_EQ(game.getValue("game_status", ""), "QUEST_STATUS_DONE");
        const LogicCondition* completing = completingCondition(game);
        ASSERT_NE(completing, nullptr);
        const auto ending = std::find_if(completing->actions.begin(), completing->actions.end(),
                                         [](const Command& c) { return c.name == "show_teaser"; });
        ASSERT_NE(ending, completing->actions.end()) << "finishing the quest shows no closing teaser";
        EXPECT_TRUE(ending->done) << "its closing teaser was shown";
        ASSERT_FALSE(ending->params.empty());
        EXPECT_TRUE(std::filesystem::exists(teasers + ending->params[0])) << ending->params[0];
        flow.update(0);
        EXPECT_EQ(flow.getNextLayout(), "Groups") << "the closing teaser shows once";
        EXPECT_EQ(game.getValue("game_status", ""), "QUEST_STATUS_DONE");

        flow.restartGame(name);
        flow.update(0);
        EXPECT_EQ(game.getValue("game_status", ""), goal) << "started over, the quest names its goal again";
        showScreens();
    }
    EXPECT_GT(quests, 0u);
}

} // namespace
