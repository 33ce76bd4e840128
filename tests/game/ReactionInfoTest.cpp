/*
 * Exercises the reaction types and element records the game logic is built from. Reaction sides
 * behave as sorted multisets: order of entry is ignored, duplicates count, and text and comparison
 * follow byte order. A ReactionTable is keyed by source, and LogicReactionInfo carries a result,
 * its conditions and flags, parameter changes and a time. Result conditions parse from text, and
 * LogicElementInfo round-trips through a TinyXML element.
 */
#include "game/ReactionInfo.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "game/LogicElementInfo.h"

namespace {

TEST(ReactionInfo, SidesAreSortedMultisetsJoinedWithoutBlanks)
{
    // Duplicates are kept and sorted, so the three names print as "Fire,Water,Water". removeAll
    // then drops both copies of "Water", not just one.
    ReactionSource source{"Water", "Fire", "Water"};
    EXPECT_EQ(source.toString(), "Fire,Water,Water");
    EXPECT_EQ(source.count("Water"), 2u);
    source.removeAll("Water");
    EXPECT_EQ(source.toString(), "Fire");
    EXPECT_EQ(ReactionSource().toString(), "");

    // Byte order: upper-case letters sort before lower-case ones.
    EXPECT_EQ((ReactionResult{"apple", "Zebra"}).toString(), "Zebra,apple");
}

TEST(ReactionInfo, SourcesCompareNameByNameWithAPrefixFirst)
{
    EXPECT_EQ((ReactionSource{"A", "B"}), (ReactionSource{"B", "A"}));
    // When one side is a prefix of the other, the shorter side sorts first.
    EXPECT_TRUE((ReactionSource{"A", "B"}) < (ReactionSource{"A", "B", "C"}));
    // The first differing name decides, so "A" before "B" wins even though the right side has
    // fewer names.
    EXPECT_TRUE((ReactionSource{"A", "C"}) < (ReactionSource{"B"}));
    EXPECT_FALSE((ReactionSource{"B"}) < (ReactionSource{"A", "C"}));
    // Multiplicity matters: one "Water" and two "Water" are different sources.
    EXPECT_NE((ReactionSource{"Water"}), (ReactionSource{"Water", "Water"}));
}

TEST(ReactionInfo, TableKeepsTheFirstReactionOfASourceAndFindsByBareSource)
{
    ReactionTable table;
    table.insert(LogicReactionInfo(ReactionSource{"A", "B"}, ReactionResult{"C"}, {}));
    // {"B","A"} is the same multiset as {"A","B"}, so this insert is ignored and "C" stays.
    // {"A","A"} is a new key, which makes two entries.
    table.insert(LogicReactionInfo(ReactionSource{"B", "A"}, ReactionResult{"D"}, {}));
    table.insert(LogicReactionInfo(ReactionSource{"A", "A"}, ReactionResult{"E"}, {}));
    ASSERT_EQ(table.size(), 2u);
    auto found = table.find(ReactionSource{"B", "A"});
    ASSERT_NE(found, table.end());
    EXPECT_EQ(found->result.toString(), "C");
    // Lookup needs the whole multiset; a source that is only part of a key finds nothing.
    EXPECT_EQ(table.find(ReactionSource{"A"}), table.end());
}

TEST(ReactionInfo, ReactionTextAndCopiesKeepEveryPart)
{
    ReactionResult result{"Steam"};
    result.addCondition(StringTriple("-?", "Cloud", "Steam"));
    result.setResultFlag("Steam", true);
    LogicReactionInfo reaction(ReactionSource{"Water", "Fire"}, result, {ReactionParamChange("heat", "+", "3")});
    EXPECT_EQ(reaction.toString(), "Fire,Water = Steam");
    EXPECT_EQ(reaction.getTime(), 0);

    // A derived record whose time comes from its own getTime.
    struct Stamped : LogicReactionInfo {
        explicit Stamped(const LogicReactionInfo& base) : LogicReactionInfo(base) {}
        int64_t getTime() const override { return 1234; }
    } stamped(reaction);
    // The copy takes its time from the source's overridden getTime, 1234, not from a stored field.
    LogicReactionInfo copy(stamped);
    EXPECT_EQ(copy.getTime(), 1234);
    EXPECT_EQ(copy.toString(), "Fire,Water = Steam");
    EXPECT_TRUE(copy.result.resultFlag("Steam"));
    EXPECT_EQ(copy.getParamChanges(), reaction.paramChanges);

    LogicReactionInfo assigned;
    assigned.setTime(99);
    // Assignment replaces the time 99 set before it, along with every other part.
    assigned = stamped;
    EXPECT_EQ(assigned.getTime(), 1234);
    EXPECT_EQ(assigned.result.findCondition("Steam"), StringTriple("-?", "Cloud", "Steam"));

    // With an empty result the text still ends in " = ".
    EXPECT_EQ(LogicReactionInfo(ReactionSource{"A", "B"}).toString(), "A,B = ");
    EXPECT_EQ(TimeHolder().toString(), "");
}

TEST(ReactionInfo, ResultLooksUpTheFirstConditionAndFlagOfAName)
{
    ReactionResult result{"Steam", "Rain"};
    result.addCondition(StringTriple("-+", "Cloud", "Steam"));
    // Both conditions name "Steam"; findCondition returns the first one added.
    result.addCondition(StringTriple("--", "Sun", "Steam"));
    EXPECT_EQ(result.findCondition("Steam"), StringTriple("-+", "Cloud", "Steam"));
    // A result name with no condition yields a default triple, and its flag reads false.
    EXPECT_EQ(result.findCondition("Rain"), StringTriple());
    EXPECT_FALSE(result.resultFlag("Rain"));
}

TEST(ReactionInfo, ParseResultConditionSplitsAtTheFirstBlank)
{
    struct Case {
        const char* text;
        const char* kind;
        const char* argument;
    };
    // The kind is the text before the first blank and the argument is everything after it. Without
    // a blank both are empty, a leading blank gives an empty kind, and a trailing blank gives an
    // empty argument.
    const Case cases[] = {
        {"-+ Cloud", "-+", "Cloud"},
        {"-! Rain Cloud", "-!", "Rain Cloud"},
        {"-+Cloud", "", ""},
        {"", "", ""},
        {" Cloud", "", "Cloud"},
        {"-? ", "-?", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseResultCondition(c.text, "Steam"), StringTriple(c.kind, c.argument, "Steam")) << c.text;
    }
}

TEST(LogicElementInfo, SaveWritesFlagsInOrderAndLoadReadsThemBack)
{
    LogicElementInfo info;
    info.name = "Steam";
    info.group = "weather";
    info.tags = "hot";
    info.jsondata = "[1,2]";
    info.consumable = true;
    info.adult = true;
    info.count = 7;
    info.discovered = true;

    TiXmlElement element("Element");
    EXPECT_TRUE(info.save(&element));
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    // Group is written as the last child element. count and discovered are not written at all.
    EXPECT_EQ(std::string(printer.CStr()),
              "<Element name=\"Steam\" tags=\"hot\" jsondata=\"[1,2]\"><Consumable>1</Consumable>"
              "<RequiredForWin>1</RequiredForWin><Adult>1</Adult><Quest>0</Quest><AsLast>0</AsLast>"
              "<Group>weather</Group></Element>");

    LogicElementInfo loaded;
    // count is not in the XML, so its 3 survives the load, and discovered reads back false.
    loaded.count = 3;
    EXPECT_TRUE(loaded.load(&element));
    EXPECT_EQ(loaded.name, "Steam");
    EXPECT_EQ(loaded.group, "weather");
    EXPECT_EQ(loaded.tags, "hot");
    EXPECT_EQ(loaded.jsondata, "[1,2]");
    EXPECT_TRUE(loaded.consumable);
    EXPECT_TRUE(loaded.adult);
    EXPECT_TRUE(loaded.requiredForWin);
    EXPECT_FALSE(loaded.quest);
    EXPECT_EQ(loaded.count, 3u);
    EXPECT_FALSE(loaded.discovered);
}

TEST(LogicElementInfo, LoadDefaultsMissingChildrenAndTakesAnyNonZeroFlag)
{
    TiXmlDocument document;
    // Load sets a missing RequiredForWin to true and a missing Adult to false, whatever they held
    // before. Any nonzero text, here 5 or -1, reads as true.
    document.Parse("<Element name=\"X\"><Quest>5</Quest><AsLast>-1</AsLast></Element>");
    LogicElementInfo info;
    info.requiredForWin = false;
    info.adult = true;
    info.load(document.RootElement());
    EXPECT_TRUE(info.requiredForWin);
    EXPECT_FALSE(info.adult);
    EXPECT_TRUE(info.quest);
    EXPECT_TRUE(info.asLast);
    EXPECT_EQ(info.group, "");
    EXPECT_EQ(info.tags, "");
}

} // namespace
