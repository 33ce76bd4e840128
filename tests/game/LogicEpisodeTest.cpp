/*
 * Exercises the LogicEpisode loaders against files held in an in-memory scriptable device: element
 * lists, reactions in XML and CSV, and the episode file that names them. Each test puts text into
 * device->files, calls a static loader or LogicEpisode::load, and checks the tables, flags and
 * fields that result. The failure tests capture stdout to check that a failed read logs exactly
 * one line naming the file and leaves an empty table behind. NamedCondition, registered under
 * "initial", lets episode actions of that class be built, while an unregistered class is dropped.
 */
#include "game/LogicEpisode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"

namespace {

// Adds no behaviour; it exists only so the factory has a type to create for the "initial"
// condition class.
class NamedCondition : public LogicCondition {};

// Registered during static initialisation, before any test runs, so "initial" resolves in the
// episode files below while "not_registered" does not.
const FactoryRegistration s_initial("initial", &createFactoryObject<NamedCondition>);

// Keys of the element table in the table's own iteration order.
std::vector<std::string> names(const ElementTable& table)
{
    std::vector<std::string> out;
    for (const auto& entry : table.elements)
        out.push_back(entry.first);
    return out;
}

// Each reaction as its toString text, "inputs = results"; the inputs come out sorted whatever
// order the file gave them, e.g. e0=Fire e1=Earth e2=Air prints as "Air,Earth,Fire".
std::vector<std::string> reactionTexts(const ReactionTable& table)
{
    std::vector<std::string> out;
    for (const LogicReactionInfo& reaction : table)
        out.push_back(reaction.toString());
    return out;
}

// Counts the lines written to the log while the callable runs.
template <class F>
std::string logOf(F&& run)
{
    // The loaders report problems on stdout, so capturing it around run() collects exactly what
    // one load logged.
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

size_t lineCount(const std::string& text)
{
    // One logged message ending in a newline counts as 1, so two messages, or a message split over
    // lines, fail the one-line checks.
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class LogicEpisodeFiles : public testing::Test {
protected:
    // device->files is the in-memory file table that every loader in these tests reads from.
    ScriptableDevice::Install device;
};

TEST_F(LogicEpisodeFiles, ElementListReadsFlagsAndSkipsIncompleteOrRepeatedElements)
{
    // Rows 3 to 5 are dropped: a repeated name (A), an empty group and an empty name; the Other
    // tag is not an element at all.
    device->files["e.xml"] = R"(<Elements>
        <Element group="g" adult="TRUE" remember="TRUE" consumable="Yes" tags="t" jsondata="{}">A</Element>
        <Element group="g" quest="1" remember="true" requiredForWin="no">B</Element>
        <Element group="g" adult="false" quest="true">A</Element>
        <Element group="">NoGroup</Element>
        <Element group="h"></Element>
        <Element group="h" adult="true">C</Element>
        <Element group="h" adult="yes">D</Element>
        <Other group="h">E</Other>
    </Elements>)";
    ElementTable table;
    ASSERT_TRUE(LogicEpisode::loadElements("e.xml", table));
    EXPECT_EQ(names(table), (std::vector<std::string>{"A", "B", "C", "D"}));

    // The first A wins, so its adult="TRUE" and consumable="Yes" count and the later adult="false"
    // quest="true" row is ignored.
    const LogicElementInfo& a = *table.find("A");
    EXPECT_TRUE(a.adult);
    EXPECT_FALSE(a.asLast);
    EXPECT_TRUE(a.consumable);
    // No requiredForWin attribute on A, so the flag takes its default of true; B's "no" clears it.
    EXPECT_TRUE(a.requiredForWin);
    EXPECT_FALSE(a.quest);
    EXPECT_EQ(a.tags, "t");
    EXPECT_EQ(a.jsondata, "{}");
    EXPECT_EQ(a.count, 0u);
    const LogicElementInfo& b = *table.find("B");
    // B's remember="true" sets asLast, while A's remember="TRUE" leaves it false; B's quest="1"
    // counts as true.
    EXPECT_TRUE(b.asLast);
    EXPECT_TRUE(b.quest);
    EXPECT_FALSE(b.requiredForWin);
    EXPECT_EQ(table.find("E"), nullptr);

    // Only groups of kept elements exist; g holds non-adult B so it is not adultOnly, while every
    // kept element of h (C "true", D "yes") is adult.
    ASSERT_EQ(table.groups.size(), 2u);
    EXPECT_FALSE(table.groups["g"].adultOnly);
    EXPECT_TRUE(table.groups["h"].adultOnly);
    EXPECT_EQ(table.groups["h"].name, "h");
    EXPECT_TRUE(table.hasQuestElements);
}

TEST_F(LogicEpisodeFiles, XmlReactionsNeedTwoInputsAndAResultAndTheFirstOfAPairWins)
{
    // Reading stops at the first empty or missing input or result: A,"",B has one input and is
    // dropped, Fire/Earth/Air keep only Lava, and a row without e0 is dropped.
    device->files["r.xml"] = R"(<Reactions>
        <Reaction e0="Water" e1="Water" r0="Sea"/>
        <Reaction e0="Water" e1="Water" r0="Lake"/>
        <Reaction e0="A" e1="" e2="B" r0="C"/>
        <Reaction e0="A" e1="B"/>
        <Reaction e0="Fire" e1="Earth" e2="Air" r0="Lava" r1="" r2="Ash"/>
        <Reaction e1="X" e2="Y" r0="Z"/>
        <Reaction e0="Mud" e1="Fire" r0="Brick" r1="Steam"/>
    </Reactions>)";
    ReactionTable table;
    ASSERT_TRUE(LogicEpisode::loadReactionsXml("r.xml", table));
    // The second Water,Water row is dropped because the first reaction for a pair wins.
    EXPECT_EQ(reactionTexts(table),
              (std::vector<std::string>{"Air,Earth,Fire = Lava", "Fire,Mud = Brick,Steam", "Water,Water = Sea"}));
    // The XML format has no conditions, parameter changes or time, so every reaction keeps these
    // empty or zero.
    for (const LogicReactionInfo& reaction : table) {
        EXPECT_TRUE(reaction.result.conditions().empty());
        EXPECT_TRUE(reaction.paramChanges.empty());
        EXPECT_EQ(reaction.getTime(), 0);
    }
}

TEST_F(LogicEpisodeFiles, CsvRowsGiveResultsConditionsAndParameterChanges)
{
    // "A,B" has no result and is dropped, and "B,A,D" repeats the pair A,B, so it loses to the
    // earlier "A,B,C"; six rows remain.
    device->files["r.csv"] = "A,B\n"
                             "A,B,C\n"
                             "B,A,D\n"
                             "Fire,Water,Steam(-? Cloud)(-! Rain),$heat=+3\n"
                             "Sun,Rain,Steam (-+ Cloud),Rainbow(--  Night) junk (-+Cloud\n"
                             "Light,Dark,$light=5,$dim=,$=-2,$plain,Shadow(-+ Moon\n"
                             "X,Y,$heat=-4\n"
                             "Q,R,,S\n";
    ReactionTable table;
    ASSERT_TRUE(LogicEpisode::loadReactionsCsv("r.csv", table));
    ASSERT_EQ(table.size(), 6u);
    EXPECT_EQ(table.find(ReactionSource{"A", "B"})->result.toString(), "C");

    // Lookup ignores input order: the row was written Fire,Water.
    const LogicReactionInfo& steam = *table.find(ReactionSource{"Water", "Fire"});
    EXPECT_EQ(steam.result.toString(), "Steam");
    EXPECT_EQ(steam.result.conditions(),
              (std::vector<StringTriple>{{"-?", "Cloud", "Steam"}, {"-!", "Rain", "Steam"}}));
    // The first character after '=' is split off from the rest: "+3" gives ("+", "3").
    EXPECT_EQ(steam.paramChanges, (std::vector<ReactionParamChange>{{"heat", "+", "3"}}));

    const LogicReactionInfo& rainbow = *table.find(ReactionSource{"Rain", "Sun"});
    // A space before '(' stays part of the name ("Steam "), and names() lists results in sorted
    // rather than row order.
    EXPECT_EQ(rainbow.result.names(), (std::vector<std::string>{"Rainbow", "Steam "}));
    EXPECT_EQ(rainbow.result.findCondition("Steam "), StringTriple("-+", "Cloud", "Steam "));
    // Only one space after the operator is taken ("--  Night" leaves " Night"); text after a
    // closed condition that opens another without closing it adds the empty condition to Rainbow.
    EXPECT_EQ(rainbow.result.conditions(), (std::vector<StringTriple>{{"-+", "Cloud", "Steam "},
                                                                       {"--", " Night", "Rainbow"},
                                                                       {"", "", "Rainbow"}}));

    const LogicReactionInfo& shadow = *table.find(ReactionSource{"Light", "Dark"});
    // "$light=5" puts 5 in the second field, "$dim=" has both empty, and "$=-2" has an empty name;
    // "$plain" has no '=' and becomes a result name instead.
    EXPECT_EQ(shadow.paramChanges,
              (std::vector<ReactionParamChange>{{"light", "5", ""}, {"dim", "", ""}, {"", "-", "2"}}));
    EXPECT_EQ(shadow.result.names(), (std::vector<std::string>{"$plain", "Shadow"}));
    EXPECT_EQ(shadow.result.findCondition("Shadow"), StringTriple("-+", "Moon", "Shadow"));

    const LogicReactionInfo& onlyChange = *table.find(ReactionSource{"X", "Y"});
    // A row whose only extra field is a parameter change still counts as a reaction, with no
    // result.
    EXPECT_TRUE(onlyChange.result.empty());
    EXPECT_EQ(onlyChange.paramChanges, (std::vector<ReactionParamChange>{{"heat", "-", "4"}}));

    // An empty field between commas is kept as an empty result name.
    EXPECT_EQ(table.find(ReactionSource{"Q", "R"})->result.names(), (std::vector<std::string>{"", "S"}));
}

TEST_F(LogicEpisodeFiles, BrokenFilesGiveOneLogLineNamingThemAndAnEmptyTable)
{
    device->files["broken.xml"] = "<Elements><Element group=\"g\">A</Element>";
    device->files["other_root.xml"] = "<Reactions><Reaction e0=\"A\" e1=\"B\" r0=\"C\"/></Reactions>";
    // The CSV opens a quote that never closes.
    device->files["open_quote.csv"] = "A,B,C\nD,E,\"F\n";

    struct Case {
        const char* path;
        std::function<size_t()> load;
    };
    ElementTable elements;
    ReactionTable reactions;
    const Case cases[] = {
        {"missing.xml", [&] { LogicEpisode::loadElements("missing.xml", elements); return elements.elements.size(); }},
        {"broken.xml", [&] { LogicEpisode::loadElements("broken.xml", elements); return elements.elements.size(); }},
        {"other_root.xml",
         [&] { LogicEpisode::loadElements("other_root.xml", elements); return elements.elements.size(); }},
        {"broken.xml", [&] { LogicEpisode::loadReactionsXml("broken.xml", reactions); return reactions.size(); }},
        {"missing.csv", [&] { LogicEpisode::loadReactionsCsv("missing.csv", reactions); return reactions.size(); }},
        {"open_quote.csv",
         [&] { LogicEpisode::loadReactionsCsv("open_quote.csv", reactions); return reactions.size(); }},
    };
    // Covers a missing file, unterminated XML, a root of the wrong kind and an unclosed CSV quote;
    // tables are reused, so leftovers from a previous case would show.
    for (const Case& c : cases) {
        // Something from an earlier read must not survive a failed one.
        elements.elements["Old"] = LogicElementInfo();
        reactions.insert(LogicReactionInfo(ReactionSource{"Old", "Old"}, ReactionResult{"Old"}, {}));
        // Starts non-zero so that a load which never set it cannot pass the size check.
        size_t size = 1;
        std::string log = logOf([&] { size = c.load(); });
        EXPECT_EQ(size, 0u) << c.path;
        EXPECT_EQ(lineCount(log), 1u) << c.path << ": " << log;
        EXPECT_NE(log.find(c.path), std::string::npos) << log;
    }
    // A failed load also resets the quest flag, not only the maps.
    elements.hasQuestElements = true;
    logOf([&] { LogicEpisode::loadElements("missing.xml", elements); });
    EXPECT_FALSE(elements.hasQuestElements);
}

// Five plain elements in one group, used by every episode below.
const char* const kElements = R"(<Elements>
    <Element group="g">Water</Element>
    <Element group="g">Fire</Element>
    <Element group="g">Steam</Element>
    <Element group="g">Stone</Element>
    <Element group="g">Ice</Element>
</Elements>)";

TEST_F(LogicEpisodeFiles, EpisodeFileReadsEveryFieldWithPathsRelativeToItself)
{
    // Elements are named relative to the episode file's folder, while "/shared/reactions.csv" with
    // a leading slash is taken from the device root.
    device->files["games/one/elements.xml"] = kElements;
    device->files["shared/reactions.csv"] = "Water,Fire,Steam,$heat=+3\n";
    device->files["games/one/episode.xml"] = R"(<?xml version="1.0"?>
    <Episode version="3" spec_total="12">
        <Layout>Groups</Layout>
        <Elements>elements.xml</Elements>
        <Reactions type="csv">/shared/reactions.csv</Reactions>
        <GameType>quest</GameType>
        <Save>one_save.xml</Save>
        <Actions>
            <Condition class="initial" id="start"><Action cmd="set_status" param="playing"/></Condition>
            <Condition class="not_registered" id="skipped"/>
        </Actions>
        <Actions><Condition class="initial" id="second_actions"/></Actions>
        <Start>
            <Element count="3">Water</Element>
            <Element count="1">Fire</Element>
            <Element>Water</Element>
            <Element count="5">Unknown</Element>
            <Element count="2"></Element>
        </Start>
        <Reset><Element count="7">Stone</Element><Element>Unknown</Element></Reset>
        <Properties><Property key="gameName">ONE</Property><Property key="">lost</Property></Properties>
        <Properties><Property key="openGraphId">one</Property></Properties>
    </Episode>)";

    LogicEpisode episode("one");
    EXPECT_EQ(episode.gameType, "");
    // Before any load the game type is empty and the episode can be opened.
    EXPECT_TRUE(episode.canBeOpened);
    episode.load("games/one/episode.xml");

    EXPECT_EQ(episode.name, "one");
    EXPECT_EQ(episode.filePath, "games/one/episode.xml");
    EXPECT_EQ(episode.version, 3);
    EXPECT_EQ(episode.specTotal, 12);
    EXPECT_EQ(episode.layout, "Groups");
    EXPECT_EQ(episode.gameType, "quest");
    EXPECT_EQ(episode.saveName, "one_save.xml");
    EXPECT_TRUE(episode.reactionsAreCsv);
    EXPECT_EQ(episode.elements.elements.size(), 5u);
    EXPECT_EQ(reactionTexts(episode.reactions), std::vector<std::string>{"Fire,Water = Steam"});
    // Only the first <Actions> block is read, and its condition of unregistered class is skipped,
    // leaving "start".
    ASSERT_EQ(episode.actions.size(), 1u);
    EXPECT_EQ(episode.actions.find("start")->actions[0].name, "set_status");

    // The start set holds only known, named elements: Unknown and the empty name are dropped.
    EXPECT_EQ(episode.startElements, (std::set<std::string>{"Fire", "Water"}));
    // The first Water count of 3 stays although Water appears again without a count; Fire's count
    // of 1 is stored as 0.
    EXPECT_EQ(episode.elements.find("Water")->count, 3u);
    EXPECT_EQ(episode.elements.find("Fire")->count, 0u);
    // Reset keeps the unknown name in its set, and its count attribute is not applied to Stone.
    EXPECT_EQ(episode.resetElements, (std::set<std::string>{"Stone", "Unknown"}));
    EXPECT_EQ(episode.elements.find("Stone")->count, 0u);

    // The property with an empty key is lost, and the two <Properties> blocks are merged.
    EXPECT_EQ(episode.properties(), (PropertyContainer::Map{{"gameName", "ONE"}, {"openGraphId", "one"}}));
}

TEST_F(LogicEpisodeFiles, EpisodeDefaultsAndTheXmlReaderForAnyOtherReactionType)
{
    device->files["e.xml"] = kElements;
    device->files["r.xml"] = R"(<Reactions><Reaction e0="Water" e1="Fire" r0="Steam"/></Reactions>)";
    struct Case {
        const char* reactions;
        bool csv;
    };
    // Only the exact lowercase "csv" selects the CSV reader, so "CSV", "xml" and a missing type
    // all read r.xml as XML.
    const Case cases[] = {{"<Reactions type=\"CSV\">r.xml</Reactions>", false},
                          {"<Reactions>r.xml</Reactions>", false},
                          {"<Reactions type=\"xml\">r.xml</Reactions>", false}};
    for (const Case& c : cases) {
        device->files["episode.xml"] =
            std::string("<Episode version=\"v2\"><Elements>e.xml</Elements>") + c.reactions + "</Episode>";
        LogicEpisode episode("e");
        episode.load("episode.xml");
        EXPECT_EQ(episode.reactionsAreCsv, c.csv) << c.reactions;
        EXPECT_EQ(episode.reactions.size(), 1u) << c.reactions;
        // A version that is no number reads as 0, and the game type defaults to "main".
        EXPECT_EQ(episode.gameType, "main");
        EXPECT_EQ(episode.version, 0);
        EXPECT_EQ(episode.layout, "");
        EXPECT_EQ(episode.saveName, "");
        EXPECT_TRUE(episode.startElements.empty());
        EXPECT_TRUE(episode.actions.empty());
    }
}

TEST_F(LogicEpisodeFiles, AbsurdStartCountsAreReadAsNoCount)
{
    device->files["e.xml"] = kElements;
    struct Case {
        const char* count;
        uint32_t stored;
    };
    // Counts up to 9999 are kept; 10000, negatives, values past 32 bits and a leading non-digit
    // give 0, while leading spaces and trailing words are ignored (" 4 copies" gives 4).
    const Case cases[] = {{"2", 2},       {"9999", 9999},     {"10000", 0}, {"-1", 0},
                          {"4294967297", 0}, {"x5", 0}, {" 4 copies", 4}, {"0", 0}};
    for (const Case& c : cases) {
        device->files["episode.xml"] = std::string("<Episode><Elements>e.xml</Elements><Start><Element count=\"") +
                                       c.count + "\">Ice</Element></Start></Episode>";
        LogicEpisode episode("e");
        episode.load("episode.xml");
        EXPECT_EQ(episode.elements.find("Ice")->count, c.stored) << c.count;
        // A count that is dropped still leaves the element in the start set.
        EXPECT_EQ(episode.startElements, std::set<std::string>{"Ice"}) << c.count;
    }
}

TEST_F(LogicEpisodeFiles, BrokenOrForeignEpisodeFilesLeaveAnEmptyEpisode)
{
    device->files["e.xml"] = kElements;
    device->files["good.xml"] =
        "<Episode><Elements>e.xml</Elements><Start><Element>Ice</Element></Start>"
        "<Actions><Condition class=\"initial\"/></Actions></Episode>";
    device->files["broken.xml"] = "<Episode><Elements>e.xml</Elements>";
    device->files["foreign.xml"] =
        "<Game><Properties><Property key=\"k\">v</Property></Properties><Episode/></Game>";

    LogicEpisode episode("e");
    episode.load("good.xml");
    ASSERT_EQ(episode.elements.elements.size(), 5u);

    // A failed load clears what the good load left and still records the new file path.
    std::string log = logOf([&] { episode.load("broken.xml"); });
    EXPECT_EQ(lineCount(log), 1u) << log;
    EXPECT_NE(log.find("broken.xml"), std::string::npos);
    EXPECT_TRUE(episode.elements.elements.empty());
    EXPECT_TRUE(episode.startElements.empty());
    EXPECT_TRUE(episode.actions.empty());
    EXPECT_EQ(episode.filePath, "broken.xml");

    log = logOf([&] { episode.load("foreign.xml"); });
    EXPECT_EQ(lineCount(log), 1u) << log;
    EXPECT_NE(log.find("foreign.xml"), std::string::npos);
    // A root other than Episode logs one line, yet its properties are still read, while elements
    // stay empty.
    EXPECT_EQ(episode.properties(), (PropertyContainer::Map{{"k", "v"}}));
    EXPECT_TRUE(episode.elements.elements.empty());
}

} // namespace
