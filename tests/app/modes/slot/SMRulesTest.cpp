// The slot machine's rules: what a rules file gives and what it may not, the
// weighted draw against its weights, how each outcome is composed, and what
// a line pays.

#include "modes/slot/SMRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/CapturedStdout.h"
#include "app/modes/slot/SlotWorld.h"
#include "utils/Random15.h"
#include "utils/RandomMT.h"

namespace {

// Listed in index order; the kind multipliers follow this order, 5 for Lust through 1000 for
// Demon, as the line cases below show.
const std::vector<std::string> kDefaultWinning = {"Lust", "Gluttony", "Greed", "Sloth",
                                                  "Wrath", "Envy", "Pride", "Demon"};
const std::vector<std::string> kDefaultRubbish = {"Religion", "Friendship", "Human", "Soul",     "Prayer",
                                                  "Angel",    "Heavens",    "Knowledge", "Life"};
// Eleven weights out of 100000: the first ten are 100000 divided by the odds 10, 20, 50, 100, 200,
// 300, 500, 1000, 10000 and 100000, rounded down, and the loss comes last with what remains,
// 100000 - 19144 = 80856.
const std::vector<int32_t> kDefaultWeights = {10000, 5000, 2000, 1000, 500, 333, 200, 100, 10, 1, 80856};

// Reads a fixture file whole; the name is relative to the fixtures folder.
std::string fixtureText(const std::string& name) {
    std::ifstream file(SlotWorld::fixtures() + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Counts line breaks, so a message needs its trailing newline to count as one line.
size_t lineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

void expectDefaults(const SMRules& rules) {
    EXPECT_EQ(rules.winning(), kDefaultWinning);
    EXPECT_EQ(rules.rubbish(), kDefaultRubbish);
    EXPECT_EQ(rules.outcomes().weights(), kDefaultWeights);
    EXPECT_EQ(rules.wild(), "Demon");
}

const std::vector<std::string> kWinning = {"w0", "w1", "w2", "w3", "w4", "w5", "w6", "wild"};
const std::vector<std::string> kRubbish = {"r0", "r1", "r2"};

// A rules text of the symbols and odds given, and any further elements.
std::string rulesText(const std::vector<std::string>& winning, const std::vector<std::string>& rubbish,
                      const std::vector<int>& odds, const std::string& extra = std::string()) {
    // Builds the document in the order winning, rubbish, weights, then extra, all inside one
    // Slotmachine root.
    std::string text = "<Slotmachine>";
    for (const std::string& name : winning) text += "<WinningSlotElement name=\"" + name + "\"/>";
    for (const std::string& name : rubbish) text += "<RubbishSlotElement name=\"" + name + "\"/>";
    for (int value : odds) text += "<WeightedRandom value=\"" + std::to_string(value) + "\"/>";
    return text + extra + "</Slotmachine>";
}

}  // namespace

TEST(SMRules, TheDefaultsStandWhereTheFileGivesNoSlotmachineRootWithoutAWord) {
    expectDefaults(SMRules::defaults());
    const std::string sources[] = {std::string(), fixtureText("rules/other_root.xml")};
    for (const std::string& text : sources) {
        SCOPED_TRACE(text);
        // capturedStdout returns what the call printed, so a silent fallback shows as an empty
        // string.
        std::string printed = capturedStdout([&] { expectDefaults(SMRules::fromText(text, "rules.xml")); });
        EXPECT_EQ(printed, "");
    }
}

TEST(SMRules, AFileWithItsRootGivesItsOwnListsAndTheLoseWeightAfterItsWeights) {
    const SMRules rules = SMRules::fromText(fixtureText("data/slotmachine.xml"), "slotmachine.xml");
    EXPECT_EQ(rules.winning(), (std::vector<std::string>{"w0", "w1", "w2", "w3", "w4", "w5", "w6", "wild"}));
    EXPECT_EQ(rules.rubbish(), (std::vector<std::string>{"r0", "r1", "r2"}));
    // 100000 / 3 and 100000 / 50 in integer division, and what is left.
    EXPECT_EQ(rules.outcomes().weights(), (std::vector<int32_t>{33333, 2000, 64667}));
    // The loss is the outcome after the given weights, here index 2 for two odds.
    EXPECT_EQ(rules.outcomes().loseIndex(), 2);
    EXPECT_EQ(rules.wild(), "wild");
}

TEST(SMRules, TheShippedPathIsReadThroughTheDeviceAndAMissingFileGivesTheDefaults) {
    {
        SlotWorld world;
        // A plain SlotWorld reaches a shipped file whose wild is "wild"; one rooted at the rules
        // fixtures has no such file.
        EXPECT_EQ(SMRules::loadShipped().wild(), "wild");
    }
    SlotWorld world(SlotWorld::fixtures() + "/rules");
    expectDefaults(SMRules::loadShipped());
}

TEST(SMRules, ARootWithoutWeightsMakesEveryLineALoss) {
    const SMRules rules = SMRules::fromText(fixtureText("rules/no_weights.xml"), "no_weights.xml");
    // With no odds the loss takes all 100000 at index 0, so every draw is 0 and every composed
    // line pays nothing.
    ASSERT_EQ(rules.outcomes().weights(), std::vector<int32_t>{100000});
    RandomMT::seed(7);
    srand15(7);
    for (int i = 0; i < 2000; ++i) {
        EXPECT_EQ(rules.outcomes().draw(), 0);
        const SMLine line = rules.drawLine();
        ASSERT_EQ(rules.lineMultiplier(line), 0) << line[0] << line[1] << line[2];
    }
}

TEST(SMRules, RulesThatCouldNotBePlayedAreRefusedWithOneLogLineAndTheDefaultsApply) {
    struct Case {
        const char* what;
        std::string text;
    };
    // kWinning without its last name, the wild.
    const std::vector<std::string> seven(kWinning.begin(), kWinning.end() - 1);
    // Worked through: 100000 / 0 cannot be taken; -4 gives a negative weight; odds 1 and 2 give
    // 100000 + 50000 = 150000; eight winners make only ten paying outcomes (one winner, two
    // winners, and eight kinds), so eleven odds have nowhere to go; two distinct rubbish symbols
    // cannot fill a losing line with three different ones; a colon or a line break in a name would
    // not survive the log's colon-separated, one-per-line records.
    const Case cases[] = {
        {"a value of 0 would divide by zero", rulesText(kWinning, kRubbish, {3, 0})},
        {"a negative value", rulesText(kWinning, kRubbish, {-4})},
        {"weights above 100000 in all", rulesText(kWinning, kRubbish, {1, 2})},
        {"seven winning symbols", rulesText(seven, kRubbish, {3})},
        {"two distinct rubbish symbols", rulesText(kWinning, {"r0", "r1", "r1", "r0"}, {3})},
        {"eleven weights for eight winners",
         rulesText(kWinning, kRubbish, {10, 20, 50, 100, 200, 300, 500, 1000, 10000, 100000, 100000})},
        {"a symbol holding a colon", rulesText(kWinning, {"r0", "r1", "r:2"}, {3})},
        {"a symbol holding a line break", rulesText({"w0", "w1", "w2", "w3", "w4", "w5", "w&#10;6", "wild"}, kRubbish, {3})},
        {"a symbol without a name", rulesText(kWinning, kRubbish, {3}, "<RubbishSlotElement/>")},
        {"a text that does not parse", fixtureText("rules/truncated.xml")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string printed = capturedStdout([&] { expectDefaults(SMRules::fromText(c.text, "rules.xml")); });
        // Exactly one line, and it names the file passed as the second argument.
        EXPECT_EQ(lineCount(printed), 1u) << printed;
        EXPECT_NE(printed.find("rules.xml"), std::string::npos) << printed;
    }
    // At the limits the rules are taken: ten weights for eight winners, all
    // 100000 of the weights paying, repeated rubbish among three distinct.
    const std::string taken[] = {
        rulesText(kWinning, kRubbish, {10, 20, 50, 100, 200, 300, 500, 1000, 10000, 100000}),
        rulesText(kWinning, kRubbish, {2, 2}),
        rulesText(kWinning, {"r0", "r1", "r0", "r2"}, {3}),
        rulesText(kWinning, kRubbish, {}),
    };
    for (const std::string& text : taken) {
        const std::string printed = capturedStdout([&] { EXPECT_EQ(SMRules::fromText(text, "rules.xml").wild(), "wild"); });
        EXPECT_EQ(printed, "");
    }
}

TEST(SMRules, AMillionDrawsFollowTheWeights) {
    const SMRules rules = SMRules::defaults();
    const std::vector<int32_t>& weights = rules.outcomes().weights();
    std::vector<int64_t> counts(weights.size(), 0);
    constexpr int kDraws = 1000000;
    // Seeded so the run repeats; at the 99th percentile, about one seed in a hundred would exceed
    // the bound by chance.
    RandomMT::seed(20240601);
    for (int i = 0; i < kDraws; ++i) {
        const int32_t index = rules.outcomes().draw();
        ASSERT_GE(index, 0);
        ++counts[static_cast<size_t>(index)];
    }
    double chiSquare = 0.0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // For the weight 1, the expected count is 1000000 * 1 / 100000 = 10 draws.
        const double expected = static_cast<double>(kDraws) * weights[i] / SMWeightedRandom::kTotal;
        chiSquare += (counts[i] - expected) * (counts[i] - expected) / expected;
    }
    // The 99th percentile of the chi-square distribution with 10 degrees of
    // freedom (eleven outcomes), from the published tables.
    EXPECT_LT(chiSquare, 23.209);
}

TEST(SMRules, EachOutcomeIsComposedAsItsIndexSays) {
    const SMRules rules = SMRules::defaults();
    const std::string& wild = rules.wild();
    const auto winners = [&](const SMLine& line) {
        return std::count_if(line.begin(), line.end(), [&](const std::string& s) { return rules.isWinning(s); });
    };
    srand15(11);
    std::set<std::string> firstIndexWinners;
    std::map<int32_t, std::set<int>> wildsSeen;  // index -> how many wilds its lines held
    for (int trial = 0; trial < 400; ++trial) {
        // -1 and the loss index both compose losing lines: no winners and three different rubbish
        // symbols.
        for (int32_t index : {-1, rules.outcomes().loseIndex()}) {
            const SMLine line = rules.composeLine(index);
            EXPECT_EQ(winners(line), 0);
            EXPECT_EQ(std::set<std::string>(line.begin(), line.end()).size(), 3u) << "a rubbish symbol repeated";
        }
        const SMLine one = rules.composeLine(0);
        ASSERT_EQ(winners(one), 1);
        for (const std::string& s : one)
            if (rules.isWinning(s)) firstIndexWinners.insert(s);
        EXPECT_EQ(winners(rules.composeLine(1)), 2);
        // Indices 2 to 9 are three of a kind, one per winning symbol in list order, with the wild
        // allowed in any place.
        for (int32_t symbol = 0; symbol < 8; ++symbol) {
            const SMLine three = rules.composeLine(symbol + 2);
            const std::string& kind = rules.winning()[symbol];
            for (const std::string& s : three) ASSERT_TRUE(s == kind || s == wild) << s;
            const int wilds = static_cast<int>(std::count(three.begin(), three.end(), wild));
            wildsSeen[symbol].insert(wilds);
            EXPECT_EQ(rules.lineMultiplier(three), SMRules::kKindMultipliers[symbol]);
        }
    }
    EXPECT_EQ(firstIndexWinners.count(wild), 1u) << "the wild comes up as the one winning symbol too";
    EXPECT_EQ(firstIndexWinners.size(), 8u);
    // Over 400 trials a non-wild kind shows zero or one wild, never two or three.
    for (int32_t symbol = 0; symbol < 7; ++symbol) EXPECT_EQ(wildsSeen[symbol], (std::set<int>{0, 1})) << symbol;
    EXPECT_EQ(wildsSeen[7], std::set<int>{3}) << "the wild's own index gives three wilds";
}

TEST(SMRules, ALinePaysByItsWinningSymbolsAndItsKind) {
    const SMRules rules = SMRules::defaults();
    struct Case {
        SMLine line;
        int32_t multiplier;
    };
    // The wild completes a kind when the other two match (Demon with two Greeds pays Greed's 15)
    // but not when they differ (Demon, Lust, Greed pays 0); two winners without a kind pay 3 and
    // one pays 2, a wild counting as a winner; three unmatched winners pay 0.
    const Case cases[] = {
        {{"Demon", "Greed", "Greed"}, 15},
        {{"Greed", "Demon", "Demon"}, 15},
        {{"Greed", "Greed", "Demon"}, 15},
        {{"Demon", "Demon", "Demon"}, 1000},
        {{"Lust", "Lust", "Lust"}, 5},
        {{"Demon", "Gluttony", "Demon"}, 8},
        {{"Sloth", "Sloth", "Sloth"}, 20},
        {{"Wrath", "Demon", "Wrath"}, 30},
        {{"Envy", "Envy", "Envy"}, 50},
        {{"Demon", "Demon", "Pride"}, 100},
        {{"Lust", "Envy", "Greed"}, 0},
        {{"Demon", "Lust", "Greed"}, 0},
        {{"Lust", "Lust", "Religion"}, 3},
        {{"Demon", "Soul", "Demon"}, 3},
        {{"Religion", "Pride", "Life"}, 2},
        {{"Religion", "Soul", "Life"}, 0},
        {{"", "", ""}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rules.lineMultiplier(c.line), c.multiplier) << c.line[0] << "," << c.line[1] << "," << c.line[2];
}

TEST(SMRules, ReseedingTakesTheLow32BitsOfTheTime) {
    // 0x123456789 takes 33 bits; its low 32 bits are 0x23456789, the seed given directly below.
    reseedSlotRandom(0x123456789LL);
    const uint32_t first = RandomMT::next();
    const uint32_t second = RandomMT::next();
    RandomMT::seed(0x23456789u);
    EXPECT_EQ(RandomMT::next(), first);
    EXPECT_EQ(RandomMT::next(), second);
}
