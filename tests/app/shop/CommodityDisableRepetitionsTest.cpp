// The permanent no-repetition perk over the settings store and a clock the
// test sets: what making it does to the stored values (a running timed perk
// in the shared keys becomes permanent), owning it across restarts, adding
// and spending, and what it tells the shop.

#include "shop/CommodityDisableRepetitions.h"

#include <gtest/gtest.h>

#include <string>

#include "app/FlowWorld.h"
#include "core/Config.h"

namespace {

const char kBase[] = "initgame_params_disable_repetitions";
const char kBought[] = "initgame_params_disable_repetitions_buy";
constexpr int64_t kNow = 5000;

}  // namespace

// Made over the stored values: owned (bought 2147483647, base 0) when
// either part is later than now, else nothing.
TEST(CommodityDisableRepetitions, MakingItTurnsAnyLaterStoredTimeIntoOwnership) {
    struct Case {
        const char* base;
        const char* bought;
        bool owned;
    };
    const Case cases[] = {
        {"", "", false},
        {"0", "2147483647", true},  // owned before: stays owned across restarts
        {"5001", "0", true},        // a timed perk still running
        {"0", "5001", true},
        {"5000", "4000", false},    // running out this very second
        {"4999", "1", false},
        {"4294967295", "0", true},
        {"soon", "later", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " / " + c.bought);
        FlowWorld world;
        world.config().setString(kBase, c.base);
        world.config().setString(kBought, c.bought);
        CommodityDisableRepetitions perk([] { return kNow; });
        EXPECT_EQ(world.config().getUInt(kBought), c.owned ? 2147483647u : 0u);
        EXPECT_EQ(world.config().getString(kBase), "0");
        EXPECT_EQ(perk.count(), c.owned ? 1u : 0u);
    }
}

// The timed form writes expiry times into the same keys; made after it, the
// permanent one owns the perk for good.
TEST(CommodityDisableRepetitions, ARunningTimedPerkBecomesPermanent) {
    FlowWorld world;
    CommodityDisableRepetitionsFrame timed;
    timed.setClock([] { return kNow; });
    timed.add(24, true);
    ASSERT_EQ(world.config().getUInt(kBought), kNow + 86400u);
    CommodityDisableRepetitions perk([] { return kNow + 100; });
    EXPECT_EQ(perk.count(), 1u);
    EXPECT_EQ(world.config().getUInt(kBought), 2147483647u);
    EXPECT_EQ(timed.count(), 1u) << "and the timed form reads it as a far expiry";
}

// Any amount but 0 owns it, in the bought part whichever was asked; an add
// of 0 or a spend takes it away; a spend of 0 changes nothing.
TEST(CommodityDisableRepetitions, AddingOwnsItAndAddingNothingOrSpendingRemovesIt) {
    FlowWorld world;
    CommodityDisableRepetitions perk([] { return kNow; });
    const struct {
        const char* step;
        bool owned;
    } steps[] = {{"add 5 free", true}, {"spend 0", true}, {"add 0", false}, {"add 1 bought", true},
                 {"spend 1", false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        const std::string step = s.step;
        if (step == "add 5 free") perk.add(5, false);
        if (step == "spend 0") perk.spend(0);
        if (step == "add 0") perk.add(0, true);
        if (step == "add 1 bought") perk.add(1, true);
        if (step == "spend 1") perk.spend(1);
        EXPECT_EQ(perk.count(), s.owned ? 1u : 0u);
        EXPECT_EQ(world.config().getUInt(kBought), s.owned ? 2147483647u : 0u);
        EXPECT_EQ(world.config().getUInt(kBase), 0u);

        float progress = 0.0f;
        int32_t value = 0;
        EXPECT_EQ(perk.status(progress, value), s.owned ? 1 : 0);
        EXPECT_EQ(progress, s.owned ? 0.5f : 1.0f);
        EXPECT_EQ(value, s.owned ? 1 : 2147483647);
    }
}

// Owned means the two parts sum to 2147483647 exactly, however they split.
TEST(CommodityDisableRepetitions, OwnedIsTheExactSumOfBothParts) {
    FlowWorld world;
    CommodityDisableRepetitions perk([] { return kNow; });
    const struct {
        uint32_t base, bought, count;
    } cases[] = {{2147483600u, 47u, 1}, {2147483647u, 1u, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0}, {2147483646u, 0u, 0}};
    for (const auto& c : cases) {
        world.config().setUInt(kBase, c.base);
        world.config().setUInt(kBought, c.bought);
        EXPECT_EQ(perk.count(), c.count) << c.base << " + " << c.bought;
    }
}
