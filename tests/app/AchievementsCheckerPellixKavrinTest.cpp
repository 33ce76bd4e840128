/*
 * Checks which achievements the checker grants for given saves. Player writes element and reaction
 * records as save XML, one string per game, and check() loads them into the games of a fixture's
 * games list. check() then sends one check event and returns the ids the manager marks as done.
 * check() keeps a fixed order: it sets the current game, loads the element lists, clears the
 * discovered mark of held-but-undiscovered elements, and only then loads the reactions. Each Case
 * pairs a play routine with the expected ids, the current game and the fixture root; the table
 * runs every case on a fresh Player.
 */
#include "app/AchievementsCheckerPellixKavrin.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/FactoryRegistry.h"
#include "game/AchievementsMng.h"
#include "game/LogicEpisode.h"
#include "app/ScriptWorld.h"
#include "app/ShellCreators.h"
#include "ui/FactoryKeysEnvironment.h"

// The games lists are made by tools/make_achievement_fixtures.py.

namespace {

// Built at namespace scope, before any test runs. Besides the startup keys it enters the shell's
// factory offers, which the checker key relies on.
const testing::Environment* const s_keys = enterFactoryKeys(FactoryKeysEnvironment::StartupKeys, &addShellFactoryOffers);

// Ends in a slash, so a root name is appended directly.
const std::string kFixtures = std::string(PK_TESTS_DIR) + "/app/fixtures/";
const char kFull[] = "achievements";
const char kNoQuest4[] = "achievements_no_quest_4";
const char kMain[] = "main_game_1";

using Names = std::vector<std::string>;
using Reactions = std::vector<LogicReactionInfo>;

// The player's saves, written as save files hold them, loaded into the games
// of the fixture's games list; then one check through the achievements
// manager, as a play screen asks for it after a reaction.
class Player {
public:
    // Each Player owns its own script world, so no save state carries from one case to the next.
    explicit Player(const std::string& root) : m_world(kFixtures + root) {}

    // Elements the player made and holds.
    void find(const std::string& game, const Names& names) { add(game, names, 1, 1, 0); }
    // Held but never discovered: a start stock of a game not yet opened. A
    // save cannot say so (loading marks what is held as discovered), so the
    // mark is taken off after loading.
    void holdUndiscovered(const std::string& game, const Names& names)
    {
        // Held with a count of 1 but not discovered. Loading loses that mark, so the names are
        // also kept to be cleared after the load.
        add(game, names, 1, 0, 0);
        m_undiscovered[game].insert(m_undiscovered[game].end(), names.begin(), names.end());
    }
    // Discovered, then used up.
    void useUp(const std::string& game, const Names& names) { add(game, names, 0, 1, 0); }
    // Held from the start, as the episode's start list or an inheritance gives them.
    void startWith(const std::string& game, const Names& names) { add(game, names, 1, 1, 1); }
    // Each reaction becomes one Reaction record with a count of 1, holding its source and result
    // sides; the records are appended per game and loaded in check().
    void react(const std::string& game, const Reactions& reactions)
    {
        for (const LogicReactionInfo& record : reactions) {
            m_reactions[game] += "<Reaction count=\"1\">" + side("Source", record.source) +
                                 side("Result", record.result) + "</Reaction>";
        }
    }

    // Main-game elements that no rule names, alphabetically: nine per group.
    Names plainElements(size_t n) { return pick(n, [](const LogicElementInfo&) { return true; }); }
    // One plain element from each of n groups.
    Names onePerGroup(size_t n)
    {
        std::set<std::string> groups;
        // insert().second is true only the first time a group is seen, so pick takes the first
        // plain element of each group, n groups in all.
        return pick(n, [&](const LogicElementInfo& element) { return groups.insert(element.group).second; });
    }
    // Crime elements but the crime boss, whom a rule of its own names.
    Names crime(size_t n)
    {
        Names names;
        // Scans the whole main-game element list but stops adding at n, so crime(10) is crime(9)
        // plus one more element.
        for (const auto& entry : episode(kMain).elements.elements) {
            if (entry.second.group == "Crime" && entry.first != "crime_boss" && names.size() < n)
                names.push_back(entry.first);
        }
        return names;
    }
    // The first n reactions of the game whose sources hold the element;
    // without one, the first n with neither the criminal nor the police.
    Reactions reactions(const std::string& game, size_t n, const std::string& with = std::string())
    {
        Reactions picked;
        for (const LogicReactionInfo& record : episode(game).reactions) {
            // A reaction is "keyed" when either side names the criminal or the police.
            const bool keyed = record.source.contains("criminal") || record.source.contains("police") ||
                               record.result.contains("criminal") || record.result.contains("police");
            // Without a word, only unkeyed reactions are taken, so plain reaction counts cannot
            // also earn the criminal or policeman achievements. With a word, only the source side
            // is searched.
            if (picked.size() < n && (with.empty() ? !keyed : record.source.contains(with)))
                picked.push_back(record);
        }
        // Reports a fixture that is too short but still returns what was found.
        EXPECT_EQ(picked.size(), n) << game << " has too few reactions with \"" << with << "\"";
        return picked;
    }
    // The game's reaction of the two sources; none where the games list
    // lacks the game.
    Reactions reaction(const std::string& game, const std::string& first, const std::string& second)
    {
        // Gives nothing for a game missing from the games list, so "everything" on the list
        // without quest 4 records nothing there.
        if (!m_world.flow().getGame(game))
            return {};
        const ReactionTable& table = episode(game).reactions;
        // The lookup key is a reaction built from the source pair alone.
        auto found = table.find(LogicReactionInfo(ReactionSource{first, second}));
        EXPECT_NE(found, table.end()) << game << " has no reaction " << first << " + " << second;
        return found == table.end() ? Reactions{} : Reactions{*found};
    }

    // The ids the manager holds as done after the check.
    std::set<std::string> check(const std::string& current)
    {
        // The current game is set before the saves load, since some rules count only in the
        // current game.
        m_world.flow().setCurrentGame(current);
        for (const auto& entry : m_elements) {
            // Games that are not in the games list are skipped.
            if (Game* game = m_world.flow().getGame(entry.first))
                game->loadSave("<Save><ElementList>" + entry.second + "</ElementList></Save>");
        }
        // Runs after the element lists are loaded, since loading marks every held element as
        // discovered.
        for (const auto& entry : m_undiscovered) {
            for (const std::string& name : entry.second)
                m_world.flow().getGame(entry.first)->findElement(name)->discovered = false;
        }
        for (const auto& entry : m_reactions) {
            if (Game* game = m_world.flow().getGame(entry.first))
                game->loadSave("<Save><AllReactions>" + entry.second + "</AllReactions></Save>");
        }
        // Made once per Player and reused, so a second check sees the done flags left by the first
        // one.
        if (!m_manager)
            m_manager = std::make_unique<AchievementsMng>();
        // The done flags are read right after this call, so the check is expected to finish within
        // it.
        sendEventByName(event_check_achievement, nullptr);
        std::set<std::string> done;
        for (const auto& entry : m_manager->achievements()) {
            if (entry.second->done)
                done.insert(entry.first);
        }
        return done;
    }

private:
    void add(const std::string& game, const Names& names, int count, int discovered, int initial)
    {
        // One Element tag per name. find writes count 1, discovered 1, initial 0; useUp writes
        // 0,1,0; startWith writes 1,1,1; holdUndiscovered writes 1,0,0.
        for (const std::string& name : names) {
            m_elements[game] += "<Element name=\"" + name + "\" count=\"" + std::to_string(count) +
                                "\" discovered=\"" + std::to_string(discovered) + "\" initial=\"" +
                                std::to_string(initial) + "\"/>";
        }
    }
    // Writes one side of a reaction as a Source or Result element listing its element names.
    static std::string side(const char* name, const ReactionInfoBase& names)
    {
        std::string text = std::string("<") + name + ">";
        for (const std::string& element : names.names())
            text += "<Element name=\"" + element + "\"/>";
        return text + "</" + name + ">";
    }
    // Dereferences both the game and its episode, so it is only called for games in the list.
    const LogicEpisode& episode(const std::string& game) { return *m_world.flow().getGame(game)->episode(); }
    Names pick(size_t n, const std::function<bool(const LogicElementInfo&)>& accept)
    {
        // The groups that rules name; plain elements are taken only from the others.
        static const std::set<std::string> kNamedGroups = {"Street", "Crime", "Law", "Corruption",
                                                           "Rescue", "Fire", "Cars"};
        Names names;
        for (const auto& entry : episode(kMain).elements.elements) {
            if (names.size() < n && !kNamedGroups.count(entry.second.group) && accept(entry.second))
                names.push_back(entry.first);
        }
        EXPECT_EQ(names.size(), n) << "the fixture has too few plain elements";
        return names;
    }

    ScriptWorld m_world;
    // Declared after the world, so it goes first: it leaves the application's scheduler.
    std::unique_ptr<AchievementsMng> m_manager;
    // Game name mapped to its concatenated Element tags, loaded as one ElementList.
    std::map<std::string, std::string> m_elements;
    std::map<std::string, std::string> m_reactions;
    std::map<std::string, Names> m_undiscovered;
};

// Defaults to the main game as current, on the full games list.
struct Case {
    const char* what;
    std::function<void(Player&)> play;
    std::set<std::string> earned;
    std::string current = kMain;
    std::string root = kFull;
};

const char kGoodStart[] = "grp.001_a_good_start";
const char kDiversity[] = "grp.002_worlds_diversity";
const char kHalf[] = "grp.003_half_the_battle";
const char kPractice[] = "grp.004_practice_makes_perfect";
const char kMaster[] = "grp.005_master_of_his_craft";
const char kPush[] = "grp.007_push_the_matter_through";
const char kNightmare[] = "grp.008_criminals_nightmare";
const char kLegend[] = "grp.009_legend_of_the_criminal_world";
const char kCriminal[] = "grp.010_criminal";
const char kPoliceman[] = "grp.011_policeman";
const char kPyromaniac[] = "grp.012_pyromaniac";
const char kFirstAid[] = "grp.013_first_aid";
const char kFixedFight[] = "grp.014_fixed_fight";
const char kBribeTaker[] = "grp.015_bribe_taker";
const char kPsycho[] = "grp.016_psycho";
const char kCarEnthusiast[] = "grp.017_car_enthusiast";

// Everything a rule asks for, each where its rule looks.
void playEverything(Player& p)
{
    // 151 plain elements, 10 crime elements, the named elements, and 301 plain reactions, plus 21
    // with the criminal and 21 with the police, and one reaction in each of quests 3, 4 and 5.
    p.find(kMain, p.plainElements(151));
    p.find(kMain, p.crime(10));
    p.find(kMain, {"alcatraz", "crime_boss", "burned_pub", "ambulance", "automotive_warehouse"});
    p.react(kMain, p.reactions(kMain, 301));
    p.react(kMain, p.reactions(kMain, 21, "criminal"));
    p.react(kMain, p.reactions(kMain, 21, "police"));
    p.react("quest_3", p.reaction("quest_3", "second_round", "fall"));
    p.react("quest_4", p.reaction("quest_4", "bribe", "official"));
    p.react("quest_5", p.reaction("quest_5", "bank_clerk", "rpg"));
}

// The cases come in pairs on either side of a threshold: 10 and 11 found, 15 and 16 groups, 150
// and 151, 50 and 51 reactions, 300 and 301, 9 and 10 crime elements, 20 and 21 keyed reactions.
const Case kCases[] = {
    {"nothing played", [](Player&) {}, {}},
    {"10 found", [](Player& p) { p.find(kMain, p.plainElements(10)); }, {}},
    {"11 found", [](Player& p) { p.find(kMain, p.plainElements(11)); }, {kGoodStart}},
    {"10 found and the start elements",
     [](Player& p) {
         p.find(kMain, p.plainElements(10));
         // Start elements do not count as found, so the total stays at 10.
         p.startWith(kMain, {"citizen", "street"});
     },
     {}},
    {"10 found and one more inherited as a start element",
     [](Player& p) {
         p.find(kMain, p.plainElements(10));
         // The 11th plain element, given as a start element, is not counted either.
         p.startWith(kMain, {p.plainElements(11).back()});
     },
     {}},
    {"11 found but one used up again",
     [](Player& p) {
         p.find(kMain, p.plainElements(10));
         // An element discovered and then used up still counts, which makes 11.
         p.useUp(kMain, {p.plainElements(11).back()});
     },
     {kGoodStart}},
    {"11 held but one never discovered",
     [](Player& p) {
         p.find(kMain, p.plainElements(10));
         // An element held but never discovered does not count for a good start.
         p.holdUndiscovered(kMain, {p.plainElements(11).back()});
     },
     {}},
    {"15 groups", [](Player& p) { p.find(kMain, p.onePerGroup(15)); }, {kGoodStart}},
    {"16 groups", [](Player& p) { p.find(kMain, p.onePerGroup(16)); }, {kGoodStart, kDiversity}},
    {"150 found", [](Player& p) { p.find(kMain, p.plainElements(150)); }, {kGoodStart, kDiversity}},
    {"151 found", [](Player& p) { p.find(kMain, p.plainElements(151)); }, {kGoodStart, kDiversity, kHalf}},
    {"50 reactions", [](Player& p) { p.react(kMain, p.reactions(kMain, 50)); }, {}},
    {"51 reactions", [](Player& p) { p.react(kMain, p.reactions(kMain, 51)); }, {kPractice}},
    {"300 reactions", [](Player& p) { p.react(kMain, p.reactions(kMain, 300)); }, {kPractice}},
    {"301 reactions", [](Player& p) { p.react(kMain, p.reactions(kMain, 301)); }, {kPractice, kMaster}},
    {"9 crime elements held", [](Player& p) { p.find(kMain, p.crime(9)); }, {}},
    {"10 crime elements held, four never discovered",
     [](Player& p) {
         Names crime = p.crime(10);
         p.find(kMain, Names(crime.begin(), crime.begin() + 6));
         // For push the 10 crime elements count by being held, so six discovered and four
         // undiscovered are enough.
         p.holdUndiscovered(kMain, Names(crime.begin() + 6, crime.end()));
     },
     {kPush}},
    {"9 crime elements held and one used up",
     [](Player& p) {
         Names crime = p.crime(10);
         p.find(kMain, Names(crime.begin(), crime.begin() + 9));
         // A used-up crime element is no longer held, so this leaves 9.
         p.useUp(kMain, {crime.back()});
     },
     {}},
    {"alcatraz", [](Player& p) { p.find(kMain, {"alcatraz"}); }, {kNightmare}},
    {"the crime boss", [](Player& p) { p.find(kMain, {"crime_boss"}); }, {kLegend}},
    {"alcatraz held in the main game while a quest is current",
     [](Player& p) { p.find(kMain, {"alcatraz", "crime_boss"}); }, {}, "quest_1"},
    {"the burned pub in the current main game, quest 1 untouched",
     [](Player& p) { p.find(kMain, {"burned_pub", "ambulance", "automotive_warehouse"}); },
     {kPyromaniac, kFirstAid, kCarEnthusiast}},
    {"the burned pub in quest 1 while the main game is current",
     [](Player& p) { p.find("quest_1", {"burned_pub"}); }, {}},
    {"the burned pub in the current quest 1", [](Player& p) { p.find("quest_1", {"burned_pub"}); }, {kPyromaniac},
     "quest_1"},
    {"the ambulance in the current quest 2", [](Player& p) { p.find("quest_2", {"ambulance"}); }, {kFirstAid},
     "quest_2"},
    {"the warehouse in the current quest 6", [](Player& p) { p.find("quest_6", {"automotive_warehouse"}); },
     {kCarEnthusiast}, "quest_6"},
    {"the fixed fight", [](Player& p) { p.react("quest_3", p.reaction("quest_3", "second_round", "fall")); },
     {kFixedFight}},
    {"another reaction with the second round",
     [](Player& p) { p.react("quest_3", p.reaction("quest_3", "second_round", "punch")); }, {}},
    {"the bribe in quest 4", [](Player& p) { p.react("quest_4", p.reaction("quest_4", "bribe", "official")); },
     {kBribeTaker}},
    {"the bribe in the main game", [](Player& p) { p.react(kMain, p.reaction(kMain, "bribe", "official")); }, {}},
    {"the bank clerk and the rocket launcher",
     [](Player& p) { p.react("quest_5", p.reaction("quest_5", "bank_clerk", "rpg")); }, {kPsycho}},
    {"20 reactions with the criminal", [](Player& p) { p.react(kMain, p.reactions(kMain, 20, "criminal")); }, {}},
    {"21 reactions with the criminal", [](Player& p) { p.react(kMain, p.reactions(kMain, 21, "criminal")); },
     {kCriminal}},
    {"20 reactions with the criminal over three games",
     [](Player& p) {
         // 16, 2 and 2 make 20 across three games, one short.
         p.react(kMain, p.reactions(kMain, 16, "criminal"));
         p.react("quest_1", p.reactions("quest_1", 2, "criminal"));
         p.react("quest_6", p.reactions("quest_6", 2, "criminal"));
     },
     {}},
    {"21 reactions with the criminal over three games",
     [](Player& p) {
         // 17, 2 and 2 make 21, so reactions with the criminal are summed over games.
         p.react(kMain, p.reactions(kMain, 17, "criminal"));
         p.react("quest_1", p.reactions("quest_1", 2, "criminal"));
         p.react("quest_6", p.reactions("quest_6", 2, "criminal"));
     },
     {kCriminal}},
    {"20 reactions with the criminal and one that makes him",
     [](Player& p) {
         p.react(kMain, p.reactions(kMain, 20, "criminal"));
         // The citizen and thief reaction is expected to count as the 21st reaction with the
         // criminal.
         p.react(kMain, p.reaction(kMain, "citizen", "thief"));
     },
     {kCriminal}},
    {"20 reactions with the police", [](Player& p) { p.react(kMain, p.reactions(kMain, 20, "police")); }, {}},
    {"21 reactions with the police, one in a quest",
     [](Player& p) {
         p.react(kMain, p.reactions(kMain, 20, "police"));
         // The 21st police reaction is in quest 2, and it still counts.
         p.react("quest_2", p.reactions("quest_2", 1, "police"));
     },
     {kPoliceman}},
    {"everything",
     playEverything,
     {kGoodStart, kDiversity, kHalf, kPractice, kMaster, kPush, kNightmare, kLegend, kCriminal, kPoliceman,
      kPyromaniac, kFirstAid, kFixedFight, kBribeTaker, kPsycho, kCarEnthusiast}},
    {"everything, with a games list without quest 4",
     [](Player& p) {
         playEverything(p);
         // The list has no quest 4, so its bribe is never recorded; the same bribe in the main
         // game does not earn bribe taker.
         p.react(kMain, p.reaction(kMain, "bribe", "official"));
     },
     {kGoodStart, kDiversity, kHalf, kPractice, kMaster, kPush, kNightmare, kLegend, kCriminal, kPoliceman,
      kPyromaniac, kFirstAid, kFixedFight, kPsycho, kCarEnthusiast},
     kMain, kNoQuest4},
};

TEST(AchievementsCheckerPellixKavrin, TakesTheCheckerKeyFromTheStandIn)
{
    // The checker is created through its factory key alone; the dynamic cast shows the key yields
    // this class.
    std::unique_ptr<IAchievementsChecker> checker(
        FactoryRegistry::create<IAchievementsChecker>("achievements_checker"));
    EXPECT_NE(dynamic_cast<AchievementsCheckerPellixKavrin*>(checker.get()), nullptr);
}

TEST(AchievementsCheckerPellixKavrin, EarnsWhatEachRuleAsksForAndNothingElse)
{
    for (const Case& entry : kCases) {
        // Every failure is tagged with the case's text; each case gets a fresh Player.
        SCOPED_TRACE(entry.what);
        Player player(entry.root);
        entry.play(player);
        EXPECT_EQ(player.check(entry.current), entry.earned);
    }
}

TEST(AchievementsCheckerPellixKavrin, ASecondCheckAnnouncesNothingAgain)
{
    Player player(kFull);
    playEverything(player);
    std::vector<std::string> announced;
    struct Listener : EventListener {
        explicit Listener(std::vector<std::string>& out) : ids(out) {}
        bool onEvent(Event* event) override
        {
            // Records the id of each achievement carried in an announcement; other parameters are
            // ignored.
            if (const auto* achievement = event->parameter.asObject<Achievement>())
                ids.push_back(achievement->openfeintid);
            return false;
        }
        std::vector<std::string>& ids;
    } listener(announced);
    // Removed again before the listener goes out of scope.
    EventManager::instance()->addListener(event_achievement, &listener);
    const std::set<std::string> first = player.check(kMain);
    const size_t afterFirst = announced.size();
    EXPECT_EQ(player.check(kMain), first);
    EventManager::instance()->removeListener(&listener);
    // The first check earns all sixteen achievements, and the second, with the same manager,
    // announces none of them again.
    EXPECT_EQ(first.size(), 16u);
    EXPECT_EQ(announced.size(), afterFirst) << "the second check unlocked something again";
}

} // namespace
