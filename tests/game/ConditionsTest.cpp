/*
 * Tests script conditions: which factory key builds which class, how conditionFromXml reads a
 * condition's own attributes, id and actions, and what check and progressText give against the
 * games of a ScriptWorld. Conditions read the current game of the world's flow. Each test
 * therefore plays a game, changes what it holds, and checks the same condition objects again. The
 * last test loads the shipped episode list and compares each episode's parsed actions with the
 * Condition elements whose class the model factory offers.
 */
#include "game/Conditions.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "game/GameList.h"
#include "game/LogicEpisode.h"

#include "core/LocalFilesDevice.h"
#include "game/ScriptWorld.h"
#include "game/GameFactoryKeys.h"

namespace {

// Wraps the attributes in a self-closing Condition element and parses it; the class attribute
// picks the type.
std::unique_ptr<LogicCondition> make(const std::string& attributes)
{
    return conditionFromXml("<Condition " + attributes + "/>");
}

TEST(Conditions, EveryFactoryKeyMakesItsClassWhateverTheLetterCase)
{
    // Registers the condition keys before any of them is looked up.
    enterGameFactoryKeys();
    struct Case {
        const char* key;
        const std::type_info& type;
    };
    const Case cases[] = {
        {"initial", typeid(Conditions::Initial)},
        {"check_elements", typeid(Conditions::CheckElements)},
        {"check_reaction", typeid(Conditions::CheckReaction)},
        {"count_elements", typeid(Conditions::CountElements)},
        {"all_elements", typeid(Conditions::AllElements)},
        {"quest_elements", typeid(Conditions::QuestElements)},
        {"any_element", typeid(Conditions::AnyElement)},
        {"any_element_reaction", typeid(Conditions::AnyElementReaction)},
        {"progress_percents", typeid(Conditions::ProgressPercents)},
        {"check_rection_property", typeid(Conditions::CheckReactionPropertyValue)},
        {"CHECK_Rection_Property", typeid(Conditions::CheckReactionPropertyValue)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<LogicCondition> condition = createLogicCondition(c.key);
        ASSERT_NE(condition, nullptr) << c.key;
        // typeid on a reference to the polymorphic object gives its dynamic class rather than
        // LogicCondition.
        LogicCondition& object = *condition;
        EXPECT_EQ(typeid(object), c.type) << c.key;
    }
    // Keys match in any letter case and are spelled check_rection_property; the spelling
    // check_reaction_property builds nothing.
    EXPECT_EQ(createLogicCondition("check_reaction_property"), nullptr);
}

TEST(Conditions, OwnAttributesAreReadBeforeTheIdAndTheActions)
{
    enterGameFactoryKeys();
    // The cmd attribute becomes the first action, ahead of the child Action elements. The elements
    // list splits on commas, double quotes keep a comma inside a name, and the part after the
    // &#10; newline is dropped.
    auto list = conditionFromXml("<Condition class=\"check_elements\" id=\"c1\" cmd=\"finish\" "
                                 "elements='\"Salt, Sea\",Sand&#10;Ignored'><Action cmd=\"unlock\" param=\"x\"/>"
                                 "</Condition>");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->id, "c1");
    ASSERT_EQ(list->actions.size(), 2u);
    EXPECT_EQ(list->actions[0].name, "finish");
    EXPECT_EQ(list->actions[1].params, std::vector<std::string>{"x"});
    EXPECT_EQ(static_cast<Conditions::CheckElements&>(*list).elements(),
              (std::vector<std::string>{"Salt, Sea", "Sand"}));

    struct Case {
        const char* attributes;
        int32_t count;
    };
    // count reads a leading integer: " 7x" gives 7, "abc" or no attribute gives 0, and a minus
    // sign is kept.
    const Case cases[] = {{"count=\"12\"", 12}, {"count=\" 7x\"", 7}, {"count=\"abc\"", 0}, {"", 0},
                          {"count=\"-3\"", -3}};
    for (const Case& c : cases) {
        auto condition = make(std::string("class=\"count_elements\" ") + c.attributes);
        EXPECT_EQ(static_cast<Conditions::CountElements&>(*condition).count(), c.count) << c.attributes;
    }
}

TEST(Conditions, WithoutACurrentGameOnlyTheGameFreeClassesCanHold)
{
    ScriptWorld world;
    ASSERT_EQ(world.flow().getCurrentGame(), nullptr);
    struct Case {
        const char* attributes;
        bool holds;
        const char* progress;
    };
    // Classes that need the current game fail with empty progress. progress_percents names its own
    // game and check_rection_property sums over all games, so both hold; the 6 percent of big
    // reads as two digits, "06".
    const Case cases[] = {
        {"class=\"initial\"", true, ""},
        {"class=\"check_elements\" elements=\"\"", false, ""},
        {"class=\"check_reaction\" elements=\"Fire,Water\"", false, ""},
        {"class=\"count_elements\" count=\"1\"", false, ""},
        {"class=\"all_elements\"", false, ""},
        {"class=\"quest_elements\"", false, ""},
        {"class=\"any_element\" elements=\"Fire\"", false, ""},
        {"class=\"any_element_reaction\" elements=\"Fire\"", false, ""},
        {"class=\"progress_percents\" percents=\"1\" game=\"big\"", true, "06"},
        {"class=\"check_rection_property\" property=\"heat\" conditionOperator=\"==\" value=\"0\"", true, ""},
    };
    for (const Case& c : cases) {
        auto condition = make(c.attributes);
        ASSERT_NE(condition, nullptr) << c.attributes;
        EXPECT_EQ(condition->check(), c.holds) << c.attributes;
        EXPECT_EQ(condition->progressText(), c.progress) << c.attributes;
    }
}

TEST(Conditions, CheckElementsSkipsNamesTheGameHidesOrLacks)
{
    ScriptWorld world;
    auto condition = make("class=\"check_elements\" elements=\"Fire,Wine,Unknown\"");
    auto empty = make("class=\"check_elements\"");
    auto hiddenOnly = make("class=\"check_elements\" elements=\"Wine\"");
    // Unknown is not in the game and is skipped, so the count is of 2 names, 1 of them held; an
    // empty list holds with "0/0".
    world.play("first");
    EXPECT_FALSE(condition->check());
    EXPECT_EQ(condition->progressText(), "1/2");
    EXPECT_TRUE(empty->check());
    EXPECT_EQ(empty->progressText(), "0/0");

    // Kids-safe mode is applied and the game played again, so the adult Wine drops out of the
    // count, leaving 1/1.
    world.config().setBool("options_kids_safe", true);
    world.flow().applyKidsSafe();
    world.play("first");
    EXPECT_TRUE(condition->check()) << "the adult Wine does not count in kids-safe mode";
    EXPECT_EQ(condition->progressText(), "1/1");
    EXPECT_TRUE(hiddenOnly->check());
}

TEST(Conditions, ElementAndReactionChecksOfTheCurrentGame)
{
    ScriptWorld world;
    Game& first = world.play("first"); // its script opens Steam
    auto reaction = make("class=\"check_reaction\" elements=\"Fire,Fire\"");
    auto other = make("class=\"check_reaction\" elements=\"Water,Fire\"");
    auto single = make("class=\"check_reaction\" elements=\"Fire\"");
    auto any = make("class=\"any_element\" elements=\"Glass,Stone\"");
    auto anyHeld = make("class=\"any_element_reaction\" elements=\"Unknown,Stone\"");
    auto count = make("class=\"count_elements\" count=\"4\"");
    auto zero = make("class=\"count_elements\" count=\"0\"");
    auto all = make("class=\"all_elements\"");

    // Before any reaction, 3 elements are held, one short of the count of 4.
    EXPECT_FALSE(reaction->check());
    EXPECT_FALSE(any->check());
    EXPECT_FALSE(anyHeld->check());
    EXPECT_FALSE(count->check());
    EXPECT_EQ(count->progressText(), "3");

    // Fire with Fire opens a fourth element and becomes a done reaction with exactly those two
    // inputs.
    first.performReaction(ReactionSource{"Fire", "Fire"});
    EXPECT_TRUE(reaction->check()) << "inputs compare as a multiset";
    EXPECT_FALSE(other->check()) << "Steam came from the script, not from a reaction";
    // A single-name list does not match the two-input reaction.
    EXPECT_FALSE(single->check());
    EXPECT_TRUE(any->check());
    EXPECT_TRUE(anyHeld->check());
    EXPECT_TRUE(count->check());
    EXPECT_EQ(count->progressText(), "4");

    EXPECT_FALSE(all->check());
    // Opening the remaining elements completes the game, so all_elements holds.
    for (const char* name : {"Sand", "Glass", "Wine"})
        first.openElement(name, 0, false);
    EXPECT_TRUE(all->check());
    EXPECT_FALSE(zero->check()) << "a count of 0 never holds";
}

TEST(Conditions, QuestElementsCountsOnlyVisibleQuestElements)
{
    ScriptWorld world;
    auto quest = make("class=\"quest_elements\"");
    Game& game = world.play("quest", {"Lamp"});
    EXPECT_FALSE(quest->check());
    // Lamp is the one held of the game's 3 quest elements.
    EXPECT_EQ(quest->progressText(), "1/3");
    game.openElement("Lens", 0, false);
    // Saved so the opened Lens is still held when the game is played again in kids-safe mode.
    game.save();
    EXPECT_FALSE(quest->check()) << "the adult quest element still counts outside kids-safe mode";

    world.config().setBool("options_kids_safe", true);
    world.flow().applyKidsSafe();
    world.play("quest");
    EXPECT_TRUE(quest->check());
    EXPECT_EQ(quest->progressText(), "2/2");

    world.play("open");
    EXPECT_TRUE(quest->check()) << "a game without quest elements passes";
    EXPECT_EQ(quest->progressText(), "0/0");
}

TEST(Conditions, ProgressPercentsDropsTheFraction)
{
    ScriptWorld world;
    auto half = make("class=\"progress_percents\" percents=\"50\" game=\"first\"");
    auto none = make("class=\"progress_percents\" percents=\"0\" game=\"first\"");
    auto missing = make("class=\"progress_percents\" percents=\"1\" game=\"nowhere\"");
    auto chain = make("class=\"progress_percents\" percents=\"20\"");
    Game& first = world.game("first");

    first.openElement("Steam", 0, false);
    // With 3 of first's 7 elements held, 300/7 is 42.86, which truncates to 42; at 4 held, 57.14
    // gives 57, which reaches 50.
    EXPECT_EQ(half->progressText(), "42");
    EXPECT_FALSE(half->check());
    first.openElement("Stone", 0, false);
    EXPECT_EQ(half->progressText(), "57");
    EXPECT_TRUE(half->check());
    // A percent of 0 fails, and a game that does not exist reads "00" and fails.
    EXPECT_FALSE(none->check());
    EXPECT_EQ(missing->progressText(), "00");
    EXPECT_FALSE(missing->check());

    // The main chain: first (4 of 7) and the locked second (3 more in total).
    EXPECT_EQ(chain->progressText(), "40");
    EXPECT_TRUE(chain->check());
}

TEST(Conditions, ReactionPropertyComparesSumsOverEveryGame)
{
    ScriptWorld world;
    Game& first = world.play("first");
    first.performReaction(ReactionSource{"Fire", "Water"}); // heat +3
    first.performReaction(ReactionSource{"Fire", "Fire"});  // heat +2, cold -1
    first.openElement("Stone", 0, false);
    first.performReaction(ReactionSource{"Water", "Stone"}); // heat -4, cold +2
    first.openElement("Sand", 0, false);
    first.performReaction(ReactionSource{"Sand", "Fire"}); // cold *5: not a sum
    world.game("second").performReaction(ReactionSource{"Seed", "Rain"}); // heat +1
    // heat sums to 3 + 2 - 4 + 1 = 2 and cold to -1 + 2 = 1; the *5 change on cold is not added.
    ASSERT_EQ(world.flow().sumReactionParameter("heat"), 2);
    ASSERT_EQ(world.flow().sumReactionParameter("cold"), 1);

    struct Case {
        const char* property;
        const char* op;
        const char* value;
        bool holds;
    };
    const Case cases[] = {
        {"heat", ">=", "2", true},  {"heat", ">", "2", false},   {"heat", "==", "2", true},
        {"heat", "<", "3", true},   {"heat", "<=", "1", false},  {"heat", "!=", "5", false},
        {"heat", "", "2", false},   {"heat", ">", "$cold", true}, {"cold", "==", "$cold", true},
        {"cold", ">", "abc", true}, {"none", "==", "0", true},    {"none", "<", "$heat", true},
        {"heat", "==", "2x", true},
    };
    // An empty operator fails; "$name" compares with that property's sum, "abc" reads as 0 and
    // "2x" as 2, and a property no reaction changes sums to 0.
    for (const Case& c : cases) {
        auto condition = make(std::string("class=\"check_rection_property\" property=\"") + c.property +
                              "\" conditionOperator=\"" + c.op + "\" value=\"" + c.value + "\"");
        EXPECT_EQ(condition->check(), c.holds) << c.property << " " << c.op << " " << c.value;
    }
}

// The model builds every condition of the shipped episodes whose class it
// offers; conditions of the screens above it (tutorials) are checked with the
// program's whole key table in the application's tests.
TEST(Conditions, EveryModelConditionOfTheShippedEpisodesIsBuilt)
{
    enterGameFactoryKeys();
    FactoryOffers model;
    offerGameCreators(model);
    // A local-files device lets the list and episode files be read from disk; it is uninstalled at
    // the end.
    installDevice(std::make_unique<LocalFilesDevice>());
    GameList list;
    list.load(std::string(PK_DATA_DIR) + "/data/pellix_morv.xml");
    ASSERT_FALSE(list.getPackages().empty());
    for (const std::string& name : list.getPackages()) {
        LogicEpisode* episode = list.findPackage(name);
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(episode->filePath.c_str())) << episode->filePath;
        size_t modelOwn = 0;
        // Only Condition elements directly under the root's Actions element are counted.
        const TiXmlElement* actions = document.RootElement()->FirstChildElement("Actions");
        for (const TiXmlElement* condition = actions ? actions->FirstChildElement("Condition") : nullptr; condition;
             condition = condition->NextSiblingElement("Condition")) {
            const char* key = condition->Attribute("class");
            // A class attribute that is missing or not offered by the model adds nothing, so the
            // episode's action count must equal the offered ones.
            modelOwn += key && model.find(key) ? 1 : 0;
        }
        EXPECT_EQ(episode->actions.size(), modelOwn) << name;
    }
    installDevice(nullptr);
}

} // namespace
