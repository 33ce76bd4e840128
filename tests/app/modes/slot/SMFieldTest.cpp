// Composing the slot machine's field: drawn on entering and on most spins,
// scripted onto a betted line in the tutorial's spin and the four spins after
// it, counted in "slotmachine_promo_state".

#include "modes/slot/SMField.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "app/modes/slot/SlotWorld.h"
#include "utils/Random15.h"
#include "utils/RandomMT.h"

namespace {

class SMFieldTest : public testing::Test {
protected:
    // The promo counter lives in the world's config, so it persists between fillField calls within
    // a test.
    uint32_t promoCounter() { return world.config().getUInt(ConfigKey::slotmachine_promo_state); }
    void setPromoCounter(uint32_t value) { world.config().setUInt(ConfigKey::slotmachine_promo_state, value); }
    int winners(const SMLine& line) const {
        return static_cast<int>(
            std::count_if(line.begin(), line.end(), [this](const std::string& s) { return rules.isWinning(s); }));
    }

    SlotWorld world;
    SMRules rules = SMRules::defaults();
};

}  // namespace

TEST_F(SMFieldTest, TheModeFollowsTheTutorialAndThePromoCounter) {
    struct Case {
        bool forSpin;
        int32_t tutorial;
        uint32_t counter;
        int32_t mode;
    };
    // Read across: without a spin the mode is 0; tutorial 0 or 2 gives 0, tutorial 3 gives 2
    // whatever the counter, tutorial 4 gives 2 at counter 0 and 4 at counter 1, and tutorial 5
    // gives 2 at counter 3 and 0 at counters 2, 4 and 9.
    const Case cases[] = {
        {false, 4, 0, 0}, {false, 3, 0, 0},                                      // entering
        {true, 0, 0, 0},  {true, 2, 0, 0},  {true, 3, 0, 2}, {true, 3, 2, 2},    // the tutorial's spin
        {true, 4, 0, 2},  {true, 4, 1, 4},  {true, 5, 2, 0}, {true, 5, 3, 2},    // the four after it
        {true, 5, 4, 0},  {true, 5, 9, 0},
    };
    for (const Case& c : cases) {
        setPromoCounter(c.counter);
        EXPECT_EQ(slotFieldMode(c.forSpin, c.tutorial), c.mode)
            << c.forSpin << " tutorial " << c.tutorial << " counter " << c.counter;
        EXPECT_EQ(promoCounter(), c.counter) << "asking changes nothing";
    }
}

TEST_F(SMFieldTest, EnteringDrawsEveryCellAndLeavesTheCounterAlone) {
    setPromoCounter(1);
    SMField field;
    // No line is betted and forSpin is false, yet entering still fills all nine cells and returns
    // true.
    EXPECT_TRUE(fillField(field, rules, {0, 0, 0}, false, 5));
    for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column) EXPECT_FALSE(field.cell(column, row).empty());
    EXPECT_EQ(promoCounter(), 1u);
}

TEST_F(SMFieldTest, AfterTheTutorialTheFirstFourSpinsAreScriptedAndCounted) {
    // Every line drawn loses, so only a scripted line can hold a winner.
    const SMRules losing = SMRules::fromText(
        "<Slotmachine><WinningSlotElement name=\"w0\"/><WinningSlotElement name=\"w1\"/>"
        "<WinningSlotElement name=\"w2\"/><WinningSlotElement name=\"w3\"/><WinningSlotElement name=\"w4\"/>"
        "<WinningSlotElement name=\"w5\"/><WinningSlotElement name=\"w6\"/><WinningSlotElement name=\"wild\"/>"
        "<RubbishSlotElement name=\"r0\"/><RubbishSlotElement name=\"r1\"/><RubbishSlotElement name=\"r2\"/>"
        "<RubbishSlotElement name=\"r3\"/></Slotmachine>",
        "test");
    // Having no WeightedRandom element, these rules hold only the loss outcome, as the rules tests
    // show for such a root.
    ASSERT_EQ(losing.wild(), "wild");
    srand15(5);
    // Both generators are seeded so the scripted and drawn symbols, and with them the expected
    // counts, repeat on every run.
    RandomMT::seed(5);
    const int expectedWinners[] = {1, 3, 0, 1, 0, 0};
    for (int spin = 0; spin < 6; ++spin) {
        SCOPED_TRACE(spin);
        SMField field;
        ASSERT_TRUE(fillField(field, losing, {0, 10, 0}, true, 5));
        // The counter reads 1, 2, 3 and 4 after the first four spins and stays at 4 after the
        // fifth and sixth.
        EXPECT_EQ(promoCounter(), static_cast<uint32_t>(std::min(spin + 1, 4)));
        const SMLine betted = field.line(1);
        const int winning = static_cast<int>(
            std::count_if(betted.begin(), betted.end(), [&](const std::string& s) { return losing.isWinning(s); }));
        EXPECT_EQ(winning, expectedWinners[spin]);
        if (spin == 1) {
            // The range 5 to 20 spans the multipliers of the first four kinds.
            EXPECT_TRUE(losing.lineMultiplier(betted) >= 5 && losing.lineMultiplier(betted) <= 20);
        }
        for (int32_t row : {0, 2}) EXPECT_EQ(losing.lineMultiplier(field.line(row)), 0) << "a drawn line";
    }
}

TEST_F(SMFieldTest, TheScriptedLineLandsOnABettedLineAndMode4PaysOneOfTheFirstFourKinds) {
    srand15(21);
    std::set<int32_t> scriptedRows;
    std::set<int32_t> multipliers;
    for (int trial = 0; trial < 300; ++trial) {
        // The tutorial's spin: one winning symbol on line 0 or 2.
        SMField field;
        ASSERT_TRUE(fillField(field, rules, {5, 0, 20}, true, 3));
        const bool first = winners(field.line(0)) == 1;
        const bool last = winners(field.line(2)) == 1;
        ASSERT_TRUE(first || last);
        scriptedRows.insert(first ? 0 : 2);

        // Reset on each trial, since every fillField spin advances the counter.
        setPromoCounter(1);
        SMField promo;
        ASSERT_TRUE(fillField(promo, rules, {0, 0, 5}, true, 5));
        multipliers.insert(rules.lineMultiplier(promo.line(2)));
    }
    EXPECT_EQ(scriptedRows, (std::set<int32_t>{0, 2}));
    EXPECT_EQ(multipliers, (std::set<int32_t>{5, 8, 15, 20}));
}

TEST_F(SMFieldTest, AScriptedSpinWithoutABetLeavesTheField) {
    SMField field;
    fillField(field, rules, {0, 0, 0}, false, 3);
    const SMField before = field;
    // With every bet 0 the spin returns false and leaves the field's lines as they were.
    EXPECT_FALSE(fillField(field, rules, {0, 0, 0}, true, 3));
    for (int32_t row = 0; row < 3; ++row) EXPECT_EQ(field.line(row), before.line(row));
}
