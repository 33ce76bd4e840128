// Loads a games list and every episode in it the way the game does, and
// checks that the content is complete, consistent and playable: the list
// shipped in data/, every name read from it, and the copy of the world as it
// first shipped, which also shows every feature of the data files being read.

#include "game/LogicEpisode.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>

#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "game/FirstEpisode.h"
#include "core/LocalFilesDevice.h"
#include "utils/ConditionParser.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// The games list the real build ships, built from the compile-time PK_DATA_DIR. It is one of the
// two parameters of EveryContent, and the name generator tells it apart from the copy by comparing
// against this exact string.
const std::string kShippedGamesList = std::string(PK_DATA_DIR) + "/data/pellix_morv.xml";

// Stands in for every condition class an episode may name, keeping the
// attributes it was read from so the test can check the names in them.
class ScriptCondition : public LogicCondition {
public:
    // Records every attribute by name, then lets the base class read the element as usual. The
    // condition is built as any other would be, while tests can still read attributes such as
    // elements that the base class keeps to itself.
    void load(const TiXmlElement* element) override
    {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            attributes[a->Name()] = a->Value();
        LogicCondition::load(element);
    }
    std::map<std::string, std::string> attributes;
};

// Each key is registered in SetUpTestSuite to create a ScriptCondition. The action test downcasts
// every loaded condition and asserts that the cast is not null, so conditions must come from these
// keys.
const char* const kConditionKeys[] = {"initial",        "check_elements",       "check_reaction",
                                      "count_elements", "all_elements",         "quest_elements",
                                      "any_element",    "any_element_reaction", "progress_percents",
                                      "check_rection_property"};

// The only command names the action test accepts; any other name in an episode's actions fails it.
// Of these, only unlock, next_episode and open_element have their parameters checked further.
const std::set<std::string> kCommandNames = {
    "finish",     "show_teaser", "teaser_shown",       "open_element",     "show_blitz",         "next_episode",
    "unlock",     "inherit_progress", "set_reaction_background", "complete", "failed",           "show_layout",
    "enable_daily_bonus", "set_status", "promo_dialog", "add_element_to_open_list"};

// Answers the symbols the games list may use as a build of the given variant would.
class VariantResolver : public SymbolResolver {
public:
    explicit VariantResolver(std::string variant) : m_variant(std::move(variant)) {}
    // Only the game-type symbol is known. Any other word records a non-fatal failure and resolves
    // to an empty string, so the parse can still run to its end and report every unknown symbol in
    // one run.
    std::string resolve(const std::string& word) override
    {
        if (word == "$device.getGameType")
            return m_variant;
        ADD_FAILURE() << "the games list uses a symbol this test does not know: " << word;
        return std::string();
    }

private:
    std::string m_variant;
};

// Evaluates a create_if or unlocked_if expression as a build of the given variant would, as in
// holds(quest.unlockedIf, "PAID"). A fresh resolver and parser per call keep one evaluation from
// affecting the next, and position starts at 0 so the whole text is parsed.
bool holds(const std::string& expression, const std::string& variant)
{
    VariantResolver resolver(variant);
    ConditionParser parser(&resolver);
    parser.text = expression;
    parser.position = 0;
    return parser.evaluate();
}

// Turns a comma-separated attribute such as elements into single names that can be looked up in
// the episode's element list.
std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> out;
    splitString(out, text, ",", true);
    return out;
}

// One Package element of the games list as read in load. Attributes the XML leaves out stay empty,
// and unlocked is true only when the attribute reads exactly 1.
struct Package {
    std::string name;
    std::string file;
    std::string next;
    bool unlocked = false;
    std::string unlockedIf;
    std::string createIf;
};

// What each first-world episode must match in EveryEpisodeReadsAsWritten. Sets and the ordered
// action ids must match exactly, but element, group and reaction counts are only lower bounds, so
// content may grow without breaking the test.
struct Expected {
    const char* package;
    const char* gameType;
    bool csv;
    const char* save;
    std::set<std::string> start;
    std::set<std::string> reset;
    std::vector<std::string> actionIds;
    size_t minElements;
    size_t minGroups;
    size_t minReactions;
};

// The episodes of the copy of the world as it first shipped, as written.
const Expected kExpected[] = {
    {"main_game_1", "main", true, "main_game_1_save.xml", {"Fire", "Stone", "Water", "Wind"},
     {"Fire", "Stone", "Water", "Wind"}, {"a_start", "b_unlock", "c_heat", "d_complete"}, 30, 5, 40},
    {"main_game_2", "main", false, "main_game_2_save.xml", {"Rain", "Seed", "Soil", "Sunlight"},
     {"Rain", "Seed", "Soil", "Sunlight"}, {"a_start", "b_unlock", "c_complete"}, 10, 3, 10},
    {"main_game_3", "main", true, "main_game_3_save.xml", {"Sand", "Sea", "Sun", "Wind"},
     {"Sand", "Sea", "Sun", "Wind"}, {"a_start", "b_unlock", "c_complete"}, 10, 3, 10},
    {"main_game_4", "main", false, "main_game_4_save.xml", {"Cloud", "Fire", "Metal", "Wind"},
     {"Cloud", "Fire", "Metal", "Wind"}, {"a_start", "b_unlock", "c_complete"}, 10, 3, 10},
    {"quest_lighthouse", "quest", false, "quest_lighthouse_save.xml", {"Fire", "Sand", "Sea", "Stone"},
     {"Fire", "Sand", "Sea", "Stone"}, {"a_start", "b_unlock", "c_complete"}, 10, 3, 8},
    {"puzzle_apothecary", "puzzle", true, "puzzle_apothecary_save.xml", {"Fire", "Herb", "Salt", "Water"},
     {"Fire", "Herb", "Salt", "Water"}, {"a_start", "b_unlock", "c_complete"}, 10, 3, 7},
};

// A games list and its episodes, loaded once per list for the whole run.
struct Content {
    // Kept in the games list's order; the tests take front() as the first, open package.
    std::vector<Package> packages;
    // Keyed by package name, so a repeated name replaces the earlier episode while packages still
    // holds both; the chain test reports such repeats through byName.emplace.
    std::map<std::string, std::unique_ptr<LogicEpisode>> episodes;

    // at() throws std::out_of_range for a name without an episode, so a mistyped name fails the
    // test instead of dereferencing nothing.
    const LogicEpisode& episode(const std::string& name) const { return *episodes.at(name); }
};

class ContentTest : public testing::Test {
protected:
    // gtest runs this before each suite built on the fixture. The registrations and the
    // local-files device are in place before load reads any file or builds any condition.
    static void SetUpTestSuite()
    {
        for (const char* key : kConditionKeys)
            FactoryRegistry::registerClass(key, &createFactoryObject<ScriptCondition>);
        installDevice(std::make_unique<LocalFilesDevice>());
    }
    // Clears the cache before removing the device, in the reverse order of setup. gtest calls this
    // after each derived suite, so the next suite loads its lists again.
    static void TearDownTestSuite()
    {
        s_loaded->clear();
        installDevice(nullptr);
    }

    // Returns the cached Content when the list was read before. Otherwise it inserts the entry
    // first and fills it in place, so a list that fails to read stays cached with no packages, and
    // its failures are reported only on the first call. std::map references stay valid across
    // later insertions, so returned references last until TearDownTestSuite clears the map.
    static const Content& load(const std::string& gamesList)
    {
        auto found = s_loaded->find(gamesList);
        if (found != s_loaded->end())
            return found->second;
        Content& content = (*s_loaded)[gamesList];
        TiXmlDocument document;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void, and this one returns a reference.
        EXPECT_TRUE(xmlLoadFile(&document, gamesList)) << gamesList;
        const TiXmlElement* game = document.FirstChildElement("Game");
        EXPECT_NE(game, nullptr) << gamesList;
        // Without a Game element the loop starts at null and runs zero times, leaving packages
        // empty.
        for (const TiXmlElement* p = game ? game->FirstChildElement("Package") : nullptr; p;
             p = p->NextSiblingElement("Package")) {
            Package package;
            package.name = xmlGetString(p, "name", "");
            package.file = xmlGetString(p, "file", "");
            package.next = xmlGetString(p, "next", "");
            package.unlocked = xmlGetInt(p, "unlocked", 0) == 1;
            package.unlockedIf = xmlGetString(p, "unlocked_if", "");
            package.createIf = xmlGetString(p, "create_if", "");
            content.packages.push_back(package);
            // Each episode is named after its package and read from a path derived from the games
            // list's path and the package's file attribute.
            auto episode = std::make_unique<LogicEpisode>(package.name);
            episode->load(resolveRelativePath(gamesList, package.file));
            content.episodes[package.name] = std::move(episode);
        }
        return content;
    }

private:
    // Created with new and never freed, so it has no destructor at program exit; TearDownTestSuite
    // empties it explicitly.
    static std::map<std::string, Content>* const s_loaded;
};

std::map<std::string, Content>* const ContentTest::s_loaded = new std::map<std::string, Content>;

// Checks that hold for any games list, run over the shipped one and the copy.
class EveryContent : public ContentTest, public testing::WithParamInterface<std::string> {
protected:
    // load caches by path, so repeated calls within a test read the files only once.
    const Content& content() { return load(GetParam()); }
};

// The copy of the world as it first shipped, whose names the checks know.
class FirstWorldContent : public ContentTest {
protected:
    const Content& content() { return load(firstWorldGamesList()); }
    const LogicEpisode& episode(const std::string& name) { return content().episode(name); }
};

// Runs every EveryContent test once per list. The generator maps the paths to "Shipped" and
// "FirstWorld" because gtest test names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lists, EveryContent, testing::Values(kShippedGamesList, firstWorldGamesList()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             return info.param == kShippedGamesList ? std::string("Shipped") : std::string("FirstWorld");
                         });

// The first package is open, the main episodes form one chain from it, and
// every package the list keeps locked is unlocked by some episode.
TEST_P(EveryContent, GamesListChainsTheMainEpisodesAndUnlocksEveryPackage)
{
    const Content& c = content();
    ASSERT_FALSE(c.packages.empty());
    std::map<std::string, Package> byName;
    for (const Package& package : c.packages) {
        // emplace returns false for a name seen before, flagging duplicates; byName keeps the
        // first.
        EXPECT_TRUE(byName.emplace(package.name, package).second) << package.name;
        EXPECT_FALSE(package.file.empty()) << package.name;
    }
    const Package& first = c.packages.front();
    EXPECT_TRUE(first.unlocked);

    std::set<std::string> chain;
    // Follows next links from the first package until one is empty. The count check runs before
    // byName[name] in the increment, so an unknown name stops the test before operator[] can
    // insert a default Package. The chain set stops a cycle: for a→b→a, the second a fails the
    // insert.
    for (std::string name = first.name; !name.empty(); name = byName[name].next) {
        ASSERT_EQ(byName.count(name), 1u) << "the chain names " << name;
        ASSERT_TRUE(chain.insert(name).second) << "the chain meets " << name << " twice";
    }
    std::set<std::string> unlockedByPlay;
    for (const auto& entry : c.episodes) {
        // Every main episode must lie on the chain; quest and puzzle episodes may sit outside it.
        if (entry.second->gameType == "main") {
            EXPECT_EQ(chain.count(entry.first), 1u) << entry.first << " is a main episode outside the chain";
        }
        for (const auto& condition : entry.second->actions) {
            for (const Command& command : condition.second->actions) {
                if (command.name == "unlock" && !command.params.empty())
                    unlockedByPlay.insert(command.params[0]);
            }
        }
    }
    for (const Package& package : c.packages) {
        // A locked package with no unlocked_if expression must be the first parameter of some
        // unlock command in some episode; one with an expression is exempt here.
        if (!package.unlocked && package.unlockedIf.empty()) {
            EXPECT_EQ(unlockedByPlay.count(package.name), 1u) << package.name << " is never unlocked";
        }
    }
}

TEST_P(EveryContent, EveryEpisodeHasItsTypeSaveListsAndActions)
{
    const Content& c = content();
    std::set<std::string> saves;
    for (const Package& package : c.packages) {
        SCOPED_TRACE(package.name);
        const LogicEpisode& ep = c.episode(package.name);
        EXPECT_EQ((std::set<std::string>{"main", "quest", "puzzle"}).count(ep.gameType), 1u) << ep.gameType;
        EXPECT_FALSE(ep.saveName.empty());
        // insert returns false when an earlier package already used this save name, so two
        // episodes would write one file.
        EXPECT_TRUE(saves.insert(ep.saveName).second) << "shares its save file " << ep.saveName;
        EXPECT_GE(ep.version, 1);
        EXPECT_FALSE(ep.getValue("gameName", "").empty());
        EXPECT_FALSE(ep.startElements.empty());
        // A null result from find means the name is not in the episode's element list.
        for (const std::set<std::string>* listed : {&ep.startElements, &ep.resetElements}) {
            for (const std::string& name : *listed)
                EXPECT_NE(ep.elements.find(name), nullptr) << name;
        }
        EXPECT_FALSE(ep.elements.groups.empty());
        EXPECT_FALSE(ep.reactions.empty());
        EXPECT_FALSE(ep.actions.empty());
    }
}

TEST_P(EveryContent, ActionsStartAndCompleteWithKnownCommandsAndNames)
{
    const Content& c = content();
    // Package names of this list, the only targets allowed for unlock and next_episode.
    std::set<std::string> packages;
    for (const Package& package : c.packages)
        packages.insert(package.name);

    for (const Package& package : c.packages) {
        SCOPED_TRACE(package.name);
        const LogicEpisode& ep = c.episode(package.name);
        ASSERT_FALSE(ep.actions.empty());
        size_t completes = 0;
        for (const auto& entry : ep.actions) {
            const auto* condition = dynamic_cast<const ScriptCondition*>(entry.second.get());
            ASSERT_NE(condition, nullptr);
            // The first action as iterated must be built from the initial key.
            if (entry.first == ep.actions.begin()->first) {
                EXPECT_EQ(condition->classKey(), "initial");
            }
            // Only conditions that carry an elements attribute are checked; each name in it must
            // be a known element.
            auto listed = condition->attributes.find("elements");
            if (listed != condition->attributes.end()) {
                for (const std::string& name : splitNames(listed->second))
                    EXPECT_NE(ep.elements.find(name), nullptr) << entry.first << " names " << name;
            }
            for (const Command& command : condition->actions) {
                EXPECT_EQ(kCommandNames.count(command.name), 1u) << command.name;
                completes += command.name == "complete" ? 1 : 0;
                // Both commands take exactly one parameter: another package of the same list,
                // never the episode's own.
                if (command.name == "unlock" || command.name == "next_episode") {
                    ASSERT_EQ(command.params.size(), 1u);
                    EXPECT_EQ(packages.count(command.params[0]), 1u) << command.params[0];
                    EXPECT_NE(command.params[0], package.name);
                }
                if (command.name == "open_element") {
                    ASSERT_EQ(command.params.size(), 1u);
                    EXPECT_NE(ep.elements.find(command.params[0]), nullptr) << command.params[0];
                }
            }
        }
        // A puzzle without an ending action is completed by its game when
        // its target is made.
        if (ep.gameType == "puzzle" && completes == 0) {
            // Only a puzzle with no complete command is excused, and only if its targetElement is
            // a known element.
            EXPECT_NE(ep.elements.find(ep.getValue("targetElement", "")), nullptr) << "targetElement";
        } else {
            // Every other episode needs exactly one complete command across all its actions; none
            // or two both fail.
            EXPECT_EQ(completes, 1u);
        }
    }
}

TEST_P(EveryContent, ActionStateOfEveryEpisodeSurvivesASaveAndAReload)
{
    for (const Package& package : content().packages) {
        SCOPED_TRACE(package.name);
        const LogicEpisode& played = content().episode(package.name);
        // The id is taken before anything changes, so the reloaded states can be compared against
        // it.
        const std::string first = played.actions.begin()->first;
        // Completes the first action, saves every action's state under an Actions element, then
        // resets it, because later tests share this episode through the cache.
        played.actions.begin()->second->complete();
        TiXmlElement saved("Actions");
        played.actions.save(&saved);
        played.actions.begin()->second->reset();

        // A fresh episode read from the same file carries state only from the saved element. The
        // first action must read back complete and every other one incomplete.
        LogicEpisode reloaded(package.name);
        reloaded.load(played.filePath);
        reloaded.actions.load(&saved);
        for (const auto& entry : reloaded.actions)
            EXPECT_EQ(entry.second->isComplete(), entry.first == first) << entry.first;
    }
}

// Plays each episode from its start set: a result counts as reachable only
// when no order of play can take it away, so results guarded by "--" or "-!"
// must also come from some other reaction.
TEST_P(EveryContent, EveryElementCanBeReachedFromTheStartSet)
{
    for (const Package& package : content().packages) {
        SCOPED_TRACE(package.name);
        const LogicEpisode& ep = content().episode(package.name);
        // First, every source, result and condition element that a reaction names must be in the
        // element list.
        for (const LogicReactionInfo& reaction : ep.reactions) {
            for (const std::string& name : reaction.source.names())
                EXPECT_NE(ep.elements.find(name), nullptr) << reaction.toString();
            for (const std::string& name : reaction.result.names())
                EXPECT_NE(ep.elements.find(name), nullptr) << reaction.toString();
            for (const StringTriple& condition : reaction.result.conditions())
                EXPECT_NE(ep.elements.find(condition.second), nullptr) << reaction.toString();
        }

        // A fixed point: passes over all reactions repeat until one adds nothing. opened only
        // grows and names are finite, so the loop ends.
        std::set<std::string> opened = ep.startElements;
        for (bool grew = true; grew;) {
            grew = false;
            for (const LogicReactionInfo& reaction : ep.reactions) {
                const auto& sources = reaction.source.names();
                // A reaction fires only once all of its sources are open.
                if (!std::all_of(sources.begin(), sources.end(), [&](const std::string& s) { return opened.count(s); }))
                    continue;
                for (const std::string& name : reaction.result.names()) {
                    StringTriple condition = reaction.result.findCondition(name);
                    const std::string& kind = condition.first;
                    // "-+" and "-?" give the result only when the condition's element is already
                    // open; "--" and "-!" never count; any other kind gives it. For example, a
                    // result guarded by "-+" on Fire counts once Fire is open.
                    bool given = kind == "-+" || kind == "-?" ? opened.count(condition.second) > 0
                                                              : kind != "--" && kind != "-!";
                    if (given && opened.insert(name).second)
                        grew = true;
                }
            }
        }
        // Every element the episode lists must have been opened.
        for (const auto& element : ep.elements.elements)
            EXPECT_EQ(opened.count(element.first), 1u) << element.first << " cannot be reached";
    }
}

TEST_F(FirstWorldContent, FourChainedMainEpisodesAndTheOthersGatedOnPaidBuilds)
{
    // Exactly six packages, matching the six rows of kExpected.
    ASSERT_EQ(content().packages.size(), 6u);
    std::map<std::string, Package> byName;
    for (const Package& package : content().packages)
        byName.emplace(package.name, package);
    EXPECT_EQ(content().packages.front().name, "main_game_1");

    std::vector<std::string> chain;
    // The size cap stops a cycling chain from looping forever. byName[name] inserts a default
    // Package for an unknown name, and its empty next ends the walk.
    for (std::string name = "main_game_1"; !name.empty() && chain.size() < 10; name = byName[name].next)
        chain.push_back(name);
    EXPECT_EQ(chain, (std::vector<std::string>{"main_game_1", "main_game_2", "main_game_3", "main_game_4"}));
    for (const char* locked : {"main_game_2", "main_game_3", "main_game_4", "quest_lighthouse"})
        EXPECT_FALSE(byName[locked].unlocked) << locked;

    // Paid builds (variant 4, "PAID") open the quest and create the puzzle;
    // a free-to-play build does neither.
    const Package& quest = byName["quest_lighthouse"];
    const Package& puzzle = byName["puzzle_apothecary"];
    ASSERT_FALSE(quest.unlockedIf.empty());
    ASSERT_FALSE(puzzle.createIf.empty());
    // The same expressions are evaluated as a paid build and as a free-to-play one, through
    // VariantResolver.
    EXPECT_TRUE(holds(quest.unlockedIf, "PAID"));
    EXPECT_FALSE(holds(quest.unlockedIf, "F2P"));
    EXPECT_TRUE(holds(puzzle.createIf, "PAID"));
    EXPECT_FALSE(holds(puzzle.createIf, "F2P"));
}

TEST_F(FirstWorldContent, EveryEpisodeReadsAsWritten)
{
    bool sawCsv = false;
    bool sawXml = false;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.package);
        const LogicEpisode& ep = episode(e.package);
        EXPECT_EQ(ep.gameType, e.gameType);
        // Both reaction formats must appear among the six episodes, which sawCsv and sawXml
        // confirm below.
        EXPECT_EQ(ep.reactionsAreCsv, e.csv);
        EXPECT_EQ(ep.saveName, e.save);
        EXPECT_EQ(ep.startElements, e.start);
        EXPECT_EQ(ep.resetElements, e.reset);
        std::vector<std::string> ids;
        for (const auto& condition : ep.actions)
            ids.push_back(condition.first);
        EXPECT_EQ(ids, e.actionIds);
        EXPECT_GE(ep.elements.elements.size(), e.minElements);
        EXPECT_GE(ep.elements.groups.size(), e.minGroups);
        EXPECT_GE(ep.reactions.size(), e.minReactions);
        sawCsv = sawCsv || e.csv;
        sawXml = sawXml || !e.csv;
    }
    EXPECT_TRUE(sawCsv && sawXml);

    const LogicEpisode& puzzle = episode("puzzle_apothecary");
    EXPECT_EQ(puzzle.specTotal, 7);
    // Per-element counts of the puzzle's stock, as written in its file.
    const std::map<std::string, uint32_t> stock = {{"Water", 3}, {"Herb", 3}, {"Salt", 2}, {"Fire", 2}};
    for (const auto& item : stock)
        EXPECT_EQ(puzzle.elements.find(item.first)->count, item.second) << item.first;
}

TEST_F(FirstWorldContent, FirstEpisodeUsesEveryFeatureOfTheDataFiles)
{
    const LogicEpisode& ep = episode("main_game_1");
    EXPECT_EQ(ep.startElements.size(), 4u);

    std::set<std::string> kinds;
    bool twoResults = false;
    bool heatRaise = false;
    bool sameElementTwice = false;
    for (const LogicReactionInfo& reaction : ep.reactions) {
        twoResults = twoResults || reaction.result.size() >= 2;
        // True when the first source element appears twice in one reaction, as in an element
        // combined with itself.
        sameElementTwice = sameElementTwice || reaction.source.count(reaction.source.names()[0]) == 2;
        for (const StringTriple& condition : reaction.result.conditions())
            kinds.insert(condition.first);
        for (const ReactionParamChange& change : reaction.paramChanges)
            heatRaise = heatRaise || (change.name == "heat" && change.op == "+" && change.value == "3");
    }
    // The episode must use exactly these four condition kinds, no more and no fewer.
    EXPECT_EQ(kinds, (std::set<std::string>{"-+", "--", "-?", "-!"}));
    EXPECT_TRUE(twoResults);
    EXPECT_TRUE(heatRaise);
    EXPECT_TRUE(sameElementTwice);

    bool consumable = false;
    bool adultAmongChildSafe = false;
    bool remembered = false;
    for (const auto& entry : ep.elements.elements) {
        const LogicElementInfo& info = entry.second;
        consumable = consumable || info.consumable;
        // An adult element in a group that is not adult-only; groups.at throws if an element names
        // an unknown group.
        adultAmongChildSafe = adultAmongChildSafe || (info.adult && !ep.elements.groups.at(info.group).adultOnly);
        remembered = remembered || info.asLast;
    }
    EXPECT_TRUE(consumable);
    EXPECT_TRUE(adultAmongChildSafe);
    EXPECT_TRUE(remembered);
    // At least one group must be adult-only, the counterpart of the mixed case above.
    EXPECT_TRUE(std::any_of(ep.elements.groups.begin(), ep.elements.groups.end(),
                            [](const auto& group) { return group.second.adultOnly; }));

    EXPECT_TRUE(episode("quest_lighthouse").elements.hasQuestElements);
}

} // namespace
