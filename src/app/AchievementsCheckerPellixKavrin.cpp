/*
 * Unlocks achievements from fixed rule tables. It walks every game package in order and applies
 * the count and opened rules to the first main episode and each quest's rule to its own game. Then
 * it checks the reaction-count rules across all games through the game flow. The opened-element
 * map comes from the caller and is shared by every game. Without a manager or a game flow it does
 * nothing.
 */
#include "app/AchievementsCheckerPellixKavrin.h"

#include <cstdint>
#include <set>

#include "app/Application.h"
#include "game/AchievementsMng.h"
#include "game/GameFlow.h"

namespace {

// The world's element ids that two rules name.
const char kCrimeBoss[] = "crime_boss";
const char kBribedOfficial[] = "official";

const char kMainGame[] = "main_game_1";
const char kCrimeGroup[] = "Crime";

// What the first main episode's rules count.
struct MainProgress {
    // Discovered elements the episode did not start with.
    uint32_t found = 0;
    // Distinct groups of those.
    uint32_t groups = 0;
    // Reactions the episode has done.
    uint32_t reactions = 0;
    // Held elements of the crime group, discovered or not.
    uint32_t crime = 0;
};

struct CountRule {
    const char* achievement;
    // A pointer to a member picks which count of MainProgress the rule compares.
    uint32_t MainProgress::*count;
    // Earned once the count is above this.
    uint32_t above;
};

// Thresholds are strict: 11 found elements earn "a good start", and 10 do not.
const CountRule kMainCountRules[] = {
    {"grp.001_a_good_start", &MainProgress::found, 10},
    {"grp.002_worlds_diversity", &MainProgress::groups, 15},
    {"grp.003_half_the_battle", &MainProgress::found, 150},
    {"grp.004_practice_makes_perfect", &MainProgress::reactions, 50},
    {"grp.005_master_of_his_craft", &MainProgress::reactions, 300},
    {"grp.007_push_the_matter_through", &MainProgress::crime, 9},
};

struct OpenedRule {
    const char* achievement;
    const char* element;
};

const OpenedRule kMainOpenedRules[] = {
    {"grp.008_criminals_nightmare", "alcatraz"},
    {"grp.009_legend_of_the_criminal_world", kCrimeBoss},
};

// A quest's rule: an element opened in the current game (the quest need not
// be current), or a reaction the quest itself has done.
struct QuestRule {
    const char* game;
    const char* achievement;
    const char* opened;
    const char* firstSource;
    const char* secondSource;
};

const QuestRule kQuestRules[] = {
    {"quest_1", "grp.012_pyromaniac", "burned_pub", nullptr, nullptr},
    {"quest_2", "grp.013_first_aid", "ambulance", nullptr, nullptr},
    {"quest_3", "grp.014_fixed_fight", nullptr, "second_round", "fall"},
    {"quest_4", "grp.015_bribe_taker", nullptr, "bribe", kBribedOfficial},
    {"quest_5", "grp.016_psycho", nullptr, "bank_clerk", "rpg"},
    {"quest_6", "grp.017_car_enthusiast", "automotive_warehouse", nullptr, nullptr},
};

// Over every game, after the walk.
struct ReactionRule {
    const char* achievement;
    const char* element;
    int above;
};

const ReactionRule kReactionRules[] = {
    {"grp.010_criminal", "criminal", 20},
    {"grp.011_policeman", "police", 20},
};

MainProgress measureMainGame(const Game& game)
{
    MainProgress progress;
    std::set<std::string> groups;
    for (const auto& entry : game.elements()) {
        const Game::ElementInfo& element = entry.second;
        // Elements with initial equal to 1 are left out; the set counts each group only once.
        if (element.discovered && element.initial != 1) {
            ++progress.found;
            groups.insert(element.group);
        }
        // A held crime element counts whether or not it was discovered.
        if (element.count > 0 && element.group == kCrimeGroup)
            ++progress.crime;
    }
    progress.groups = static_cast<uint32_t>(groups.size());
    progress.reactions = static_cast<uint32_t>(game.doneReactions().size());
    return progress;
}

void checkMainGame(AchievementsMng& manager, const Game& game, const Game::ElementRefMap& opened)
{
    const MainProgress progress = measureMainGame(game);
    for (const CountRule& rule : kMainCountRules) {
        // For example, 51 reactions pass 50 and unlock the first reaction rule but not the one at
        // 300.
        if (progress.*rule.count > rule.above)
            manager.unlock(rule.achievement);
    }
    for (const OpenedRule& rule : kMainOpenedRules) {
        if (opened.count(rule.element))
            manager.unlock(rule.achievement);
    }
}

void checkQuest(AchievementsMng& manager, const QuestRule& rule, const Game& game, const Game::ElementRefMap& opened)
{
    bool earned = false;
    if (rule.opened) {
        // A rule that names an opened element is decided by it alone; the source pair is used only
        // when opened is null.
        earned = opened.count(rule.opened) > 0;
    } else {
        LogicReactionInfo reaction;
        // A reaction is built from the two sources, and the quest's own game is asked whether it
        // was done.
        reaction.source.add(rule.firstSource);
        reaction.source.add(rule.secondSource);
        earned = game.isReactionDone(reaction);
    }
    if (earned)
        manager.unlock(rule.achievement);
}

} // namespace

void AchievementsCheckerPellixKavrin::check(AchievementsMng* manager, const std::string& /*text*/,
                                            const Game::ElementRefMap& elements, const Game::GroupMap& /*groups*/)
{
    Application* application = getApplication();
    GameFlow* flow = application ? application->getGameFlow() : nullptr;
    if (!manager || !flow)
        return;
    // Packages the flow cannot return are skipped. A name can match the main rules and the quest
    // rules alike.
    for (const std::string& name : flow->gameList().getPackagesInOrder()) {
        const Game* game = flow->getGame(name);
        if (!game)
            continue;
        if (name == kMainGame)
            checkMainGame(*manager, *game, elements);
        for (const QuestRule& rule : kQuestRules) {
            if (name == rule.game)
                checkQuest(*manager, rule, *game, elements);
        }
    }
    for (const ReactionRule& rule : kReactionRules) {
        // Counted over every game through the flow and strictly above the limit, so 21 reactions
        // earn the rule and 20 do not.
        if (flow->countReactionsWith(rule.element) > rule.above)
            manager->unlock(rule.achievement);
    }
}
