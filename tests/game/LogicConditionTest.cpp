/*
 * Tests for building logic conditions from episode XML through the factory registry, and for
 * saving and loading their state in a ConditionList. A test-only FlagCondition passes its check
 * when it has a "holds" attribute and saves a "step" of its own, so the tests can follow both
 * custom and common state. Registration happens during static initialisation, before any test
 * runs. Conditions are built with build(), then changed, saved into an element and loaded into a
 * freshly built list.
 */
#include "game/LogicCondition.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "core/FactoryRegistry.h"
#include "game/ConditionList.h"

namespace {

// A condition whose check is its "holds" attribute and which keeps a step in
// its saved state, as the tutorial conditions do.
class FlagCondition : public LogicCondition {
public:
    void load(const TiXmlElement* element) override
    {
        // Only the presence of the attribute counts, so holds="" or holds="0" also makes check
        // pass.
        holds = element->Attribute(std::string("holds")) != nullptr;
        // The base load reads the command and the actions, which the tests below rely on.
        LogicCondition::load(element);
    }
    bool check() override { return holds; }
    void saveState(TiXmlElement* element) override { element->SetAttribute("step", step); }
    void loadState(const TiXmlElement* element) override { element->QueryIntAttribute("step", &step); }

    bool holds = false;
    int step = 0;
};

class NotACondition : public im::FactoryObject {};

struct Registered {
    Registered()
    {
        FactoryRegistry::registerClass("test_flag", &createFactoryObject<FlagCondition>);
        // "initial" is registered so that class="Initial" builds a condition that resetAll treats
        // as initial.
        FactoryRegistry::registerClass("initial", &createFactoryObject<FlagCondition>);
        // A registered class that is not a LogicCondition, used to check that creation rejects it.
        FactoryRegistry::registerClass("test_widget", &createFactoryObject<NotACondition>);
    }
};
// Built at static initialisation, so every test sees the three classes already registered.
const Registered s_registered;

void parse(TiXmlDocument& document, const char* text)
{
    document.Parse(text);
    // A parse error fails the test with the parser's message.
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
}

void build(ConditionList& list, const char* text)
{
    TiXmlDocument document;
    parse(document, text);
    LogicCondition::createFromXml(document.RootElement(), list);
}

FlagCondition* flag(const ConditionList& list, const std::string& id)
{
    // Returns null when the id is missing or the condition is not a FlagCondition.
    return dynamic_cast<FlagCondition*>(list.find(id));
}

TEST(LogicCondition, CreatesOnlyRegisteredConditionsIgnoringCase)
{
    // Lookup ignores case, so the upper-case name finds test_flag.
    EXPECT_NE(createLogicCondition("TEST_FLAG"), nullptr);
    EXPECT_EQ(createLogicCondition("test_widget"), nullptr);
    EXPECT_EQ(createLogicCondition("no_such_class"), nullptr);
    EXPECT_EQ(createLogicCondition(""), nullptr);
}

// The condition's own cmd becomes action 0, ahead of its Action children. An Action without cmd is
// dropped. Parameters come from a param attribute or from Param children, in order.
TEST(LogicCondition, ReadsItsOwnCommandBeforeItsActionChildren)
{
    ConditionList list;
    build(list, R"(<Actions>
        <Condition class="test_flag" id="c" cmd="finish">
            <Action cmd="unlock" param="main_game_2" id="u"/>
            <Action param="no command, no action"/>
            <Action cmd="open_element"><Param value="Steam"/><Param value="Rain"/></Action>
        </Condition>
    </Actions>)");
    LogicCondition* condition = list.find("c");
    ASSERT_NE(condition, nullptr);
    ASSERT_EQ(condition->actions.size(), 3u);
    EXPECT_EQ(condition->actions[0].name, "finish");
    EXPECT_EQ(condition->actions[1].name, "unlock");
    EXPECT_EQ(condition->actions[1].params, std::vector<std::string>{"main_game_2"});
    EXPECT_EQ(condition->actions[2].params, (std::vector<std::string>{"Steam", "Rain"}));
    EXPECT_EQ(condition->findAction("u"), &condition->actions[1]);
    EXPECT_EQ(condition->findAction("missing"), nullptr);
    EXPECT_FALSE(condition->actions[0].done);
}

// A condition with no actions counts as complete. One with actions is complete only when every
// action is done: complete() marks them all and reset() clears them all.
TEST(LogicCondition, BaseAnswersFalseAndIsCompleteOnlyWhenEveryActionIsDone)
{
    LogicCondition condition;
    EXPECT_FALSE(condition.check());
    EXPECT_EQ(condition.progressText(), "");
    EXPECT_TRUE(condition.isComplete());

    condition.actions.resize(2);
    EXPECT_FALSE(condition.isComplete());
    condition.actions[0].done = true;
    EXPECT_FALSE(condition.isComplete());
    condition.complete();
    EXPECT_TRUE(condition.isComplete());
    condition.reset();
    EXPECT_FALSE(condition.actions[0].done || condition.actions[1].done);
}

// A condition without an id is named "_" plus its position among the children, and positions still
// count children that are skipped. Unknown or missing classes, elements that are not Condition,
// and a repeated id all add nothing.
TEST(ConditionList, NamesIdlessConditionsByPositionAndKeepsTheFirstOfAnId)
{
    ConditionList list;
    build(list, R"(<Actions>
        <Condition class="test_flag" cmd="first"/>
        <Condition cmd="no class"/>
        <Condition class="test_flag" cmd="third"/>
        <Condition class="unknown" id="x"/>
        <Condition class="test_flag" id="_0" cmd="duplicate"/>
        <Other class="test_flag" id="not a condition"/>
    </Actions>)");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.find("_0")->actions[0].name, "first");
    EXPECT_EQ(list.find("_2")->actions[0].name, "third");
    EXPECT_EQ(list.find("x"), nullptr);

    TiXmlElement saved("Actions");
    list.save(&saved);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    saved.Accept(&printer);
    // Each saved condition carries its id, its own saveState attributes, and one Command per
    // action. A Command has no id when its action has none.
    EXPECT_EQ(std::string(printer.CStr()),
              "<Actions><Condition id=\"_0\" step=\"0\"><Command completed=\"0\" /></Condition>"
              "<Condition id=\"_2\" step=\"0\"><Command completed=\"0\" /></Condition></Actions>");
}

// After a round trip the custom step comes back, and so do the done flags, matched by action id
// for "b" and by position for the idless "_1".
TEST(ConditionList, DoneFlagsAndStateSurviveASaveAndALoad)
{
    const char* episode = R"(<Actions>
        <Condition class="test_flag" id="b"><Action cmd="one" id="1"/><Action cmd="two" id="2"/></Condition>
        <Condition class="test_flag"><Action cmd="plain"/><Action cmd="plain"/></Condition>
    </Actions>)";
    ConditionList before;
    build(before, episode);
    flag(before, "b")->step = 4;
    before.find("b")->actions[1].done = true;
    before.find("_1")->actions[0].done = true;
    TiXmlElement saved("Actions");
    before.save(&saved);

    ConditionList after;
    build(after, episode);
    after.load(&saved);
    EXPECT_EQ(flag(after, "b")->step, 4);
    EXPECT_FALSE(after.find("b")->actions[0].done);
    EXPECT_TRUE(after.find("b")->actions[1].done);
    EXPECT_TRUE(after.find("_1")->actions[0].done);
    EXPECT_FALSE(after.find("_1")->actions[1].done);
}

// A completed attribute marks the action done only when it parses fully as a nonzero integer.
// Leading space and a sign are accepted, while trailing text, an empty string or a lone sign mark
// it not done.
TEST(ConditionList, CompletedCountsOnlyAsAWholeNonZeroNumber)
{
    struct Case {
        const char* completed;
        bool done;
    };
    const Case cases[] = {{"1", true},  {"2", true},   {" -3", true}, {"+7", true}, {"0", false},
                          {"00", false}, {"1x", false}, {"yes", false}, {"", false}, {"-", false}};
    for (const Case& c : cases) {
        ConditionList list;
        build(list, R"(<Actions><Condition class="test_flag" id="c"><Action cmd="a" id="a"/></Condition></Actions>)");
        // Starting from the opposite flag shows that load set the value rather than leaving it as
        // it was.
        list.find("c")->actions[0].done = !c.done;
        TiXmlElement saved("Actions");
        TiXmlElement* condition = saved.InsertEndChild(TiXmlElement("Condition"))->ToElement();
        condition->SetAttribute("id", "c");
        TiXmlElement* command = condition->InsertEndChild(TiXmlElement("Command"))->ToElement();
        command->SetAttribute("id", "a");
        command->SetAttribute("completed", c.completed);
        list.load(&saved);
        EXPECT_EQ(list.find("c")->actions[0].done, c.done) << "completed=\"" << c.completed << "\"";
    }
}

// Saved commands match actions by id when they have one, and otherwise by position. Commands and
// conditions that match nothing are ignored.
TEST(ConditionList, LoadMatchesByIdOrByPositionAndIgnoresWhatFitsNothing)
{
    ConditionList list;
    build(list, R"(<Actions>
        <Condition class="test_flag" id="ids"><Action cmd="a" id="a"/><Action cmd="b" id="b"/></Condition>
        <Condition class="test_flag" id="pos"><Action cmd="a"/><Action cmd="b"/></Condition>
    </Actions>)");
    list.find("pos")->actions[0].done = true;
    TiXmlDocument saved;
    parse(saved, R"(<Actions>
        <Condition id="ids"><Command id="b" completed="1"/><Command completed="1"/><Command id="zz" completed="1"/></Condition>
        <Condition id="pos"><Command/><Command completed="1"/><Command completed="1"/></Condition>
        <Condition id="gone"><Command completed="1"/></Condition>
        <Condition><Command completed="1"/></Condition>
    </Actions>)");
    list.load(saved.RootElement());
    // Action a stays undone even though an idless entry and the unknown id "zz" both say
    // completed.
    EXPECT_FALSE(list.find("ids")->actions[0].done);
    EXPECT_TRUE(list.find("ids")->actions[1].done);
    // A positional entry without "completed" leaves its action as it was.
    EXPECT_TRUE(list.find("pos")->actions[0].done);
    // The third positional entry has no action to match and is ignored.
    EXPECT_TRUE(list.find("pos")->actions[1].done);
}

// findReady returns the first condition in id order, not document order, that is not complete and
// whose check passes.
TEST(ConditionList, FindReadySkipsCompleteAndFailingConditionsInIdOrder)
{
    ConditionList list;
    build(list, R"(<Actions>
        <Condition class="test_flag" id="d" holds="1"><Action cmd="x"/></Condition>
        <Condition class="test_flag" id="a" holds="1"><Action cmd="x"/></Condition>
        <Condition class="test_flag" id="b"><Action cmd="x"/></Condition>
        <Condition class="test_flag" id="c" holds="1"><Action cmd="x"/></Condition>
    </Actions>)");
    // "d" comes first in the document, but "a" sorts first by id.
    EXPECT_EQ(list.findReady(), list.find("a"));
    list.find("a")->complete();
    EXPECT_EQ(list.findReady(), list.find("c"));
    list.find("c")->complete();
    list.find("d")->complete();
    EXPECT_EQ(list.findReady(), nullptr);
}

// resetAll(true) resets only the conditions built from the Initial class, while resetAll(false)
// resets every condition.
TEST(ConditionList, ResetAllCanSpareEverythingButTheInitialConditions)
{
    ConditionList list;
    build(list, R"(<Actions>
        <Condition class="Initial" id="start"><Action cmd="x"/></Condition>
        <Condition class="test_flag" id="later"><Action cmd="x"/></Condition>
    </Actions>)");
    list.find("start")->complete();
    list.find("later")->complete();
    list.resetAll(true);
    EXPECT_FALSE(list.find("start")->isComplete());
    EXPECT_TRUE(list.find("later")->isComplete());
    list.resetAll(false);
    EXPECT_FALSE(list.find("later")->isComplete());
}

} // namespace
