// The time-limited goods over the settings store and a clock the test
// sets: the keys of each kind, when a perk is active, how buying time
// extends it (and stops at the largest stored time), how spending ends it and
// what each kind tells the shop.

#include "shop/CommodityFrame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/FlowWorld.h"
#include "core/Config.h"

namespace {

struct Kind {
    const char* name;
    std::function<std::unique_ptr<CommodityFrame>()> make;
    const char* baseKey;
    const char* boughtKey;
    bool luck;
};
const Kind kKinds[] = {
    {"dotted", [] { return std::make_unique<CommodityFrameDotted>(); }, "initgame_params_nonpaired",
     "initgame_params_nonpaired_buy", false},
    {"gray", [] { return std::make_unique<CommodityFrameGray>(); }, "initgame_params_final",
     "initgame_params_final_buy", false},
    {"disable_repetitions_frame", [] { return std::make_unique<CommodityDisableRepetitionsFrame>(); },
     "initgame_params_disable_repetitions", "initgame_params_disable_repetitions_buy", false},
    {"luck", [] { return std::make_unique<CommodityLuck>(); }, "initgame_params_luck", "initgame_params_luck_buy",
     true},
};

// A perk of the kind reading the test's clock.
struct Perk {
    explicit Perk(const Kind& kind) : good(kind.make()) {
        good->setClock([this] { return now; });
    }
    int64_t now = 5000;
    std::unique_ptr<CommodityFrame> good;
};

}  // namespace

// Active from the first moment up to the expiry itself: the later of the two
// stored times; an expiry of 0 is never active, and the largest stored time
// is the latest (the times are unsigned). Each kind reads its own keys and
// answers the shop by its rule: frames offer 24 hours, luck 2.
TEST(CommodityFrame, EachKindIsActiveUntilTheLaterOfItsTwoStoredTimes) {
    FlowWorld world;
    struct Case {
        uint32_t base, bought;
        int64_t now;
        uint32_t count;
    };
    const Case cases[] = {
        {0, 0, 0, 0},
        {1000, 0, 1000, 1},
        {1000, 0, 1001, 0},
        {0, 1000, 999, 1},
        {5005, 4995, 5005, 1},
        {4995, 5007, 5006, 1},
        {4995, 5007, 5008, 0},
        {0xFFFFFFFFu, 0, 0x100000000LL, 0},
        {0xFFFFFFFFu, 0, 0xFFFFFFFFLL, 1},
        {0x80000000u, 0, 0x7FFFFFFFLL, 1},  // past 2^31 is still later
    };
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Perk perk(kind);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.bought) + " at " + std::to_string(c.now));
            world.config().setUInt(kind.baseKey, c.base);
            world.config().setUInt(kind.boughtKey, c.bought);
            perk.now = c.now;
            EXPECT_EQ(perk.good->expiryTime(), std::max(c.base, c.bought));
            EXPECT_EQ(perk.good->count(), c.count);
            float progress = 0.25f;
            int32_t value = 7;
            const int32_t status = perk.good->status(progress, value);
            if (c.count == 0) {
                EXPECT_EQ(status, 0);
                EXPECT_EQ(progress, 1.0f);
                EXPECT_EQ(value, kind.luck ? 2 : 24);
            } else if (kind.luck) {
                EXPECT_EQ(status, 2);
                EXPECT_EQ(progress, 1.0f);
                EXPECT_EQ(value, 1);
            } else {
                EXPECT_EQ(status, 2);
                EXPECT_EQ(progress, 0.25f) << "an active frame leaves the caller's values";
                EXPECT_EQ(value, 7);
            }
        }
    }
}

// Bought time runs from now once expired, from the expiry while active, and
// goes into the selected part only.
TEST(CommodityFrame, BuyingExtendsFromTheExpiryWhileActiveElseFromNow) {
    FlowWorld world;
    Perk dotted(kKinds[0]);
    world.config().setUInt("initgame_params_nonpaired", 1000);
    dotted.now = 5000;
    dotted.good->add(24, true);
    EXPECT_EQ(world.config().getUInt("initgame_params_nonpaired_buy"), 91400u);
    EXPECT_EQ(world.config().getUInt("initgame_params_nonpaired"), 1000u);

    Perk gray(kKinds[1]);
    const uint32_t expiry = 20000;
    world.config().setUInt("initgame_params_final", 12000);
    world.config().setUInt("initgame_params_final_buy", expiry);
    gray.now = 10000;
    gray.good->add(2, false);
    EXPECT_EQ(world.config().getUInt("initgame_params_final"), expiry + 7200);
    EXPECT_EQ(world.config().getUInt("initgame_params_final_buy"), expiry) << "the other part keeps its time";
    EXPECT_EQ(gray.good->expiryTime(), expiry + 7200);

    gray.good->add(0, true);
    EXPECT_EQ(world.config().getUInt("initgame_params_final_buy"), expiry + 7200) << "nothing bought, the expiry kept";
}

// A time past the largest stored one stays at it: the perk reads active,
// never wrapped round into the past.
TEST(CommodityFrame, ALongPerkStopsAtTheLargestStoredTime) {
    FlowWorld world;
    Perk luck(kKinds[3]);
    luck.now = 0xFFFFF000LL;
    luck.good->add(2, true);
    EXPECT_EQ(world.config().getUInt("initgame_params_luck_buy"), 0xFFFFFFFFu);
    EXPECT_EQ(luck.good->count(), 1u);
    luck.good->add(1000000, false);
    EXPECT_EQ(world.config().getUInt("initgame_params_luck"), 0xFFFFFFFFu);
}

// Spending any amount but 0 ends both parts.
TEST(CommodityFrame, ANonZeroSpendEndsThePerk) {
    FlowWorld world;
    Perk gray(kKinds[1]);
    gray.good->add(1, false);
    gray.good->add(1, true);
    gray.good->spend(0);
    EXPECT_EQ(gray.good->count(), 1u);
    EXPECT_EQ(gray.good->expiryTime(), 5000u + 7200u);
    gray.good->spend(3);
    EXPECT_EQ(gray.good->count(), 0u);
    EXPECT_EQ(world.config().getUInt("initgame_params_final"), 0u);
    EXPECT_EQ(world.config().getUInt("initgame_params_final_buy"), 0u);
}

// Without a clock of its own a perk reads the system's, afresh at each call.
TEST(CommodityFrame, ReadsTheSystemClockByDefault) {
    FlowWorld world;
    CommodityFrameDotted dotted;
    const uint32_t now = static_cast<uint32_t>(systemUnixTime());
    world.config().setUInt("initgame_params_nonpaired", now + 60);
    EXPECT_EQ(dotted.count(), 1u);
    world.config().setUInt("initgame_params_nonpaired", now - 60);
    EXPECT_EQ(dotted.count(), 0u);
}
