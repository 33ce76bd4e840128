// Loads the games list and every episode shipped in data/ the way the game
// does, and checks that the content is complete, consistent and playable.

#include "game/LogicEpisode.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <set>

#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "platform/win/WinDevice.h"
#include "utils/ConditionParser.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

const std::string kGamesList = std::string(PK_DATA_DIR) + "/data/pellix_morv.xml";

// Stands in for every condition class an episode may name, keeping the
// attributes it was read from so the test can check the names in them.
class ScriptCondition : public LogicCondition {
public:
    void load(const TiXmlElement* element) override
    {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
            attributes[a->Name()] = a->Value();
        LogicCondition::load(element);
    }
    std::map<std::string, std::string> attributes;
};

const char* const kConditionKeys[] = {"initial",        "check_elements",       "check_reaction",
                                      "count_elements", "all_elements",         "quest_elements",
                                      "any_element",    "any_element_reaction", "progress_percents",
                                      "check_rection_property"};

const std::set<std::string> kCommandNames = {
    "finish",     "show_teaser", "teaser_shown",       "open_element",     "show_blitz",         "next_episode",
    "unlock",     "inherit_progress", "set_reaction_background", "complete", "failed",           "show_layout",
    "enable_daily_bonus", "set_status", "promo_dialog", "add_element_to_open_list"};

// Answers the symbols the games list may use as a build of the given variant would.
class VariantResolver : public SymbolResolver {
public:
    explicit VariantResolver(std::string variant) : m_variant(std::move(variant)) {}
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

bool holds(const std::string& expression, const std::string& variant)
{
    VariantResolver resolver(variant);
    ConditionParser parser(&resolver);
    parser.text = expression;
    parser.position = 0;
    return parser.evaluate();
}

std::vector<std::string> splitNames(const std::string& text)
{
    std::vector<std::string> out;
    splitString(out, text, ",", true);
    return out;
}

struct Package {
    std::string name;
    std::string file;
    std::string next;
    bool unlocked = false;
    std::string unlockedIf;
    std::string createIf;
};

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

class ShippedContent : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* key : kConditionKeys)
            FactoryRegistry::registerClass(key, &createFactoryObject<ScriptCondition>);
        installDevice(std::make_unique<ScriptedAnswers<WinDevice>>());

        TiXmlDocument document;
        ASSERT_TRUE(xmlLoadFile(&document, kGamesList));
        const TiXmlElement* game = document.FirstChildElement("Game");
        ASSERT_NE(game, nullptr);
        for (const TiXmlElement* p = game->FirstChildElement("Package"); p; p = p->NextSiblingElement("Package")) {
            Package package;
            package.name = xmlGetString(p, "name", "");
            package.file = xmlGetString(p, "file", "");
            package.next = xmlGetString(p, "next", "");
            package.unlocked = xmlGetInt(p, "unlocked", 0) == 1;
            package.unlockedIf = xmlGetString(p, "unlocked_if", "");
            package.createIf = xmlGetString(p, "create_if", "");
            s_packages->push_back(package);
            auto episode = std::make_unique<LogicEpisode>(package.name);
            episode->load(resolveRelativePath(kGamesList, package.file));
            (*s_episodes)[package.name] = std::move(episode);
        }
    }

    static void TearDownTestSuite()
    {
        s_episodes->clear();
        s_packages->clear();
        installDevice(nullptr);
    }

    static const LogicEpisode& episode(const std::string& name) { return *s_episodes->at(name); }

    static std::vector<Package>* const s_packages;
    static std::map<std::string, std::unique_ptr<LogicEpisode>>* const s_episodes;
};

std::vector<Package>* const ShippedContent::s_packages = new std::vector<Package>;
std::map<std::string, std::unique_ptr<LogicEpisode>>* const ShippedContent::s_episodes =
    new std::map<std::string, std::unique_ptr<LogicEpisode>>;

TEST_F(ShippedContent, GamesListChainsFourMainEpisodesAndGatesTheOthersOnPaidBuilds)
{
    ASSERT_EQ(s_packages->size(), 6u);
    std::map<std::string, Package> byName;
    for (const Package& package : *s_packages) {
        EXPECT_TRUE(byName.emplace(package.name, package).second) << package.name;
        EXPECT_FALSE(package.file.empty()) << package.name;
    }
    EXPECT_EQ(s_packages->front().name, "main_game_1");

    std::vector<std::string> chain;
    for (std::string name = "main_game_1"; !name.empty() && chain.size() < 10; name = byName[name].next)
        chain.push_back(name);
    EXPECT_EQ(chain, (std::vector<std::string>{"main_game_1", "main_game_2", "main_game_3", "main_game_4"}));

    EXPECT_TRUE(byName["main_game_1"].unlocked);
    for (const char* locked : {"main_game_2", "main_game_3", "main_game_4", "quest_lighthouse"})
        EXPECT_FALSE(byName[locked].unlocked) << locked;

    // Paid builds (variant 4, "PAID") open the quest and create the puzzle;
    // a free-to-play build does neither.
    const Package& quest = byName["quest_lighthouse"];
    const Package& puzzle = byName["puzzle_apothecary"];
    ASSERT_FALSE(quest.unlockedIf.empty());
    ASSERT_FALSE(puzzle.createIf.empty());
    EXPECT_TRUE(holds(quest.unlockedIf, "PAID"));
    EXPECT_FALSE(holds(quest.unlockedIf, "F2P"));
    EXPECT_TRUE(holds(puzzle.createIf, "PAID"));
    EXPECT_FALSE(holds(puzzle.createIf, "F2P"));
}

TEST_F(ShippedContent, EveryEpisodeHasItsTypeSaveListsAndActions)
{
    bool sawCsv = false;
    bool sawXml = false;
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.package);
        const LogicEpisode& ep = episode(e.package);
        EXPECT_EQ(ep.gameType, e.gameType);
        EXPECT_EQ(ep.reactionsAreCsv, e.csv);
        EXPECT_EQ(ep.saveName, e.save);
        EXPECT_EQ(ep.startElements, e.start);
        EXPECT_EQ(ep.resetElements, e.reset);
        EXPECT_GE(ep.version, 1);
        EXPECT_FALSE(ep.getValue("gameName", "").empty());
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
    const std::map<std::string, uint32_t> stock = {{"Water", 3}, {"Herb", 3}, {"Salt", 2}, {"Fire", 2}};
    for (const auto& item : stock)
        EXPECT_EQ(puzzle.elements.find(item.first)->count, item.second) << item.first;
}

TEST_F(ShippedContent, ActionsStartUnlockAndCompleteWithKnownCommandsAndNames)
{
    std::set<std::string> packages;
    for (const Package& package : *s_packages)
        packages.insert(package.name);

    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.package);
        const LogicEpisode& ep = episode(e.package);
        std::set<std::string> commands;
        bool startsWithInitial = false;
        for (const auto& entry : ep.actions) {
            const auto* condition = dynamic_cast<const ScriptCondition*>(entry.second.get());
            ASSERT_NE(condition, nullptr);
            if (entry.first == ep.actions.begin()->first)
                startsWithInitial = condition->classKey() == "initial";
            auto listed = condition->attributes.find("elements");
            if (listed != condition->attributes.end()) {
                for (const std::string& name : splitNames(listed->second))
                    EXPECT_NE(ep.elements.find(name), nullptr) << entry.first << " names " << name;
            }
            for (const Command& command : condition->actions) {
                EXPECT_EQ(kCommandNames.count(command.name), 1u) << command.name;
                commands.insert(command.name);
                if (command.name == "unlock" || command.name == "next_episode") {
                    ASSERT_EQ(command.params.size(), 1u);
                    EXPECT_EQ(packages.count(command.params[0]), 1u) << command.params[0];
                    EXPECT_NE(command.params[0], e.package);
                }
                if (command.name == "open_element") {
                    ASSERT_EQ(command.params.size(), 1u);
                    EXPECT_NE(ep.elements.find(command.params[0]), nullptr) << command.params[0];
                }
            }
        }
        EXPECT_TRUE(startsWithInitial);
        EXPECT_EQ(commands.count("unlock"), 1u);
        EXPECT_EQ(commands.count("complete"), 1u);
    }
}

TEST_F(ShippedContent, ActionStateOfEveryEpisodeSurvivesASaveAndAReload)
{
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.package);
        const LogicEpisode& played = episode(e.package);
        played.actions.begin()->second->complete();
        TiXmlElement saved("Actions");
        played.actions.save(&saved);
        played.actions.begin()->second->reset();

        LogicEpisode reloaded(e.package);
        reloaded.load(played.filePath);
        reloaded.actions.load(&saved);
        for (const auto& entry : reloaded.actions)
            EXPECT_EQ(entry.second->isComplete(), entry.first == e.actionIds.front()) << entry.first;
    }
}

// Plays each episode from its start set: a result counts as reachable only
// when no order of play can take it away, so results guarded by "--" or "-!"
// must also come from some other reaction.
TEST_F(ShippedContent, EveryElementCanBeReachedFromTheStartSet)
{
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.package);
        const LogicEpisode& ep = episode(e.package);
        for (const LogicReactionInfo& reaction : ep.reactions) {
            for (const std::string& name : reaction.source.names())
                EXPECT_NE(ep.elements.find(name), nullptr) << reaction.toString();
            for (const std::string& name : reaction.result.names())
                EXPECT_NE(ep.elements.find(name), nullptr) << reaction.toString();
            for (const StringTriple& condition : reaction.result.conditions())
                EXPECT_NE(ep.elements.find(condition.second), nullptr) << reaction.toString();
        }

        std::set<std::string> opened = ep.startElements;
        for (bool grew = true; grew;) {
            grew = false;
            for (const LogicReactionInfo& reaction : ep.reactions) {
                const auto& sources = reaction.source.names();
                if (!std::all_of(sources.begin(), sources.end(), [&](const std::string& s) { return opened.count(s); }))
                    continue;
                for (const std::string& name : reaction.result.names()) {
                    StringTriple condition = reaction.result.findCondition(name);
                    const std::string& kind = condition.first;
                    bool given = kind == "-+" || kind == "-?" ? opened.count(condition.second) > 0
                                                              : kind != "--" && kind != "-!";
                    if (given && opened.insert(name).second)
                        grew = true;
                }
            }
        }
        for (const auto& element : ep.elements.elements)
            EXPECT_EQ(opened.count(element.first), 1u) << element.first << " cannot be reached";
    }
}

TEST_F(ShippedContent, FirstEpisodeUsesEveryFeatureOfTheDataFiles)
{
    const LogicEpisode& ep = episode("main_game_1");
    EXPECT_EQ(ep.startElements.size(), 4u);

    std::set<std::string> kinds;
    bool twoResults = false;
    bool heatRaise = false;
    bool sameElementTwice = false;
    for (const LogicReactionInfo& reaction : ep.reactions) {
        twoResults = twoResults || reaction.result.size() >= 2;
        sameElementTwice = sameElementTwice || reaction.source.count(reaction.source.names()[0]) == 2;
        for (const StringTriple& condition : reaction.result.conditions())
            kinds.insert(condition.first);
        for (const ReactionParamChange& change : reaction.paramChanges)
            heatRaise = heatRaise || (change.name == "heat" && change.op == "+" && change.value == "3");
    }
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
        adultAmongChildSafe = adultAmongChildSafe || (info.adult && !ep.elements.groups.at(info.group).adultOnly);
        remembered = remembered || info.asLast;
    }
    EXPECT_TRUE(consumable);
    EXPECT_TRUE(adultAmongChildSafe);
    EXPECT_TRUE(remembered);
    EXPECT_TRUE(std::any_of(ep.elements.groups.begin(), ep.elements.groups.end(),
                            [](const auto& group) { return group.second.adultOnly; }));

    EXPECT_TRUE(episode("quest_lighthouse").elements.hasQuestElements);
}

} // namespace
