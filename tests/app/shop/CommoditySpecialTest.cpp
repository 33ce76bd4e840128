// The light goods, light power as a good, the no-ads good and the surprise
// pack.

#include "shop/CommodityLight.h"
#include "shop/CommoditySpecial.h"

#include <gtest/gtest.h>

#include "RewardWorld.h"
#include "app/FlowWorld.h"
#include "core/ConfigKeys.h"
#include "core/WorldRecorders.h"
#include "game/LightPower.h"
#include "utils/Random15.h"

namespace {

const int kLimitedLight = 16;

// type selects the active light (1, 2 or 3 here) and power is its amount; both are stored under
// the light settings keys.
struct LightState {
    uint32_t type, power;
};

void setLight(Config& config, LightState state) {
    config.setUInt(ConfigKey::initgame_params_light_type, state.type);
    config.setUInt(ConfigKey::initgame_params_light_power, state.power);
}

LightState light(Config& config) {
    return {config.getUInt(ConfigKey::initgame_params_light_type),
            config.getUInt(ConfigKey::initgame_params_light_power)};
}

// progress and value are filled by status() through its out-parameters; code is its return value.
struct Status {
    float progress;
    int32_t value, code;
};

// The shipped surprise packs out of the way of a test's own.
void removeSurprisePacks(CommodityManager& goods) {
    std::vector<std::shared_ptr<BonusPack>> shipped;
    // Every pack whose name carries the surprise prefix is collected first and then removed by
    // name, so draws can reach only the packs a test adds.
    goods.collectPacksWithPrefix(shipped, CommodityBonuspack::kSurprisePrefix);
    for (const auto& pack : shipped) goods.removeBonusPack(pack->name);
}

Status statusOf(Commodity& good) {
    // progress starts at 1.0 and value at 0, so a good that leaves them untouched reads back these
    // values.
    Status status{1.0f, 0, 0};
    status.code = good.status(status.progress, status.value);
    return status;
}

} // namespace

// With light 1 at power 40, only light 1 counts 40, all of it as bought. Its status shows the room
// left to 100: value 60, progress 0.6. The inactive light 3 offers a full 100.
TEST(CommodityLightGoods, CountAndStatusFollowTheOneActiveLight) {
    FlowWorld world;
    CommodityLight1 light1;
    CommodityLight2 light2;
    CommodityLight3 light3;

    setLight(world.config(), {1, 40});
    EXPECT_EQ(light1.count(), 40u);
    EXPECT_EQ(light2.count(), 0u);
    EXPECT_EQ(light3.count(), 0u);
    Status status = statusOf(light1);
    EXPECT_FLOAT_EQ(status.progress, 0.6f);
    EXPECT_EQ(status.value, 60);
    EXPECT_EQ(status.code, 0);
    status = statusOf(light3);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.value, 100);
    EXPECT_EQ(light1.baseCount(), 0u);
    EXPECT_EQ(light1.boughtCount(), 40u);

    setLight(world.config(), {2, 100});
    // Full power gives code 2, and a stored 250 is read as it is rather than capped.
    EXPECT_EQ(statusOf(light2).code, 2) << "full";
    setLight(world.config(), {2, 250});
    EXPECT_EQ(statusOf(light2).code, 2) << "a stored power above full is taken as it is";

    setLight(world.config(), {3, 100});
    // While light 3 is active, lights 1 and 2 answer code 3; light 3 itself answers code 1 with
    // progress 0.5.
    EXPECT_EQ(statusOf(light1).code, 3);
    EXPECT_EQ(statusOf(light2).code, 3);
    EXPECT_EQ(light3.count(), 100u);
    status = statusOf(light3);
    EXPECT_EQ(status.code, 1) << "owned; sold back at half";
    EXPECT_FLOAT_EQ(status.progress, 0.5f);
}

TEST(CommodityLightGoods, AddReplacesTheKindSpendLowersItsPower) {
    FlowWorld world;
    EventRecorder events{Commodity::kChangedEvent};
    CommodityLight1 light1;
    CommodityLight2 light2;
    CommodityLight3 light3;

    setLight(world.config(), {1, 40});
    // Adding switches the type to the adding light and drops light 1's power; the changed event is
    // sent once.
    light2.add(30, false);
    EXPECT_EQ(light(world.config()).type, 2u);
    EXPECT_EQ(light(world.config()).power, 30u) << "light 1's power is dropped";
    EXPECT_EQ(events.count(Commodity::kChangedEvent), 1u);
    light2.add(500, true);
    // 500 is capped at the full power of 100.
    EXPECT_EQ(light(world.config()).power, 100u);
    light2.add(0, false);
    EXPECT_EQ(events.count(Commodity::kChangedEvent), 2u) << "adding nothing announces nothing";

    // Spending lowers the power: 100-30 = 70.
    light2.spend(30);
    EXPECT_EQ(light(world.config()).power, 70u);
    light1.spend(5);
    EXPECT_EQ(light(world.config()).type, 2u) << "spending an inactive kind keeps the type";
    EXPECT_EQ(light(world.config()).power, 0u) << "and stores its count, 0";

    setLight(world.config(), {3, 100});
    events.clear();
    // Light 3 ignores a partial spend, power staying 100, yet still sends the changed event.
    light3.spend(50);
    EXPECT_EQ(light(world.config()).type, 3u);
    EXPECT_EQ(light(world.config()).power, 100u);
    EXPECT_EQ(events.count(Commodity::kChangedEvent), 1u) << "announced even when nothing changed";
    // Spending all of light 3 falls back to light 1 at 0; activate() restores light 3 at 100, the
    // third changed event.
    light3.spend(100);
    EXPECT_EQ(light(world.config()).type, 1u);
    EXPECT_EQ(light(world.config()).power, 0u);

    light3.activate();
    EXPECT_EQ(light(world.config()).type, 3u);
    EXPECT_EQ(light(world.config()).power, 100u);
    EXPECT_EQ(events.count(Commodity::kChangedEvent), 3u);
}

// The good counts in steps of getLightPowerStep(). Adding 2 stores 2*step power and counts 2,
// while spend takes raw power: 2*step-1 after spending 1. Status gives the whole steps left to
// 100, and 0 with code 2 when full.
TEST(CommodityPentagramPowerGood, CountsStepsAddsReactionsSpendsRawPower) {
    FlowWorld world(kLimitedLight);
    world.config().setUInt(ConfigKey::initgame_params_light_type, 2);
    const uint32_t step = getLightPowerStep();
    ASSERT_GT(step, 1u) << "the default step must tell reactions from raw power";
    CommodityPentagramPower good;

    setLightPower(0);
    good.add(2, false);
    EXPECT_EQ(getLightPower(), 2 * step);
    EXPECT_EQ(good.count(), 2u);
    EXPECT_EQ(good.boughtCount(), 2u);
    EXPECT_EQ(good.baseCount(), 0u);
    Status status = statusOf(good);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(status.value, static_cast<int32_t>((100 - 2 * step) / step));

    good.spend(1);
    EXPECT_EQ(getLightPower(), 2 * step - 1) << "the amount is raw power";
    good.spend(1000);
    // Spending 1000 empties the light instead of wrapping the unsigned power round.
    EXPECT_EQ(getLightPower(), 0u) << "spending more than there is empties the light, never fills it";

    setLightPower(100);
    status = statusOf(good);
    EXPECT_EQ(status.code, 2);
    EXPECT_EQ(status.value, 0);
}

TEST(CommodityNoAdsGood, AddRecordsThePurchaseAndCannotBeSpent) {
    FlowWorld world;
    EventRecorder events{ConfigKey::no_ads_bought};
    CommodityNoAds good;
    // The count reads 1 before any purchase, and a spend leaves it at 1.
    EXPECT_EQ(good.count(), 1u);
    EXPECT_FALSE(world.config().getBool(ConfigKey::ad_inapp_bought));
    // Even an add of 0 sets the purchase flag and sends "no_ads_bought" with a null sender.
    good.add(0, false);
    EXPECT_TRUE(world.config().getBool(ConfigKey::ad_inapp_bought));
    EXPECT_EQ(events.names, std::vector<std::string>{"no_ads_bought"});
    EXPECT_EQ(events.senders[0], nullptr);
    good.spend(1);
    EXPECT_EQ(good.count(), 1u);
    EXPECT_EQ(statusOf(good).code, 3);
}

// Pack a has chance 0 and pack b chance 10. From the same seed the test predicts which draws give
// rand15()%10 == 0 and expects pack a on exactly those, pack b on the rest.
TEST(CommodityBonuspackGood, DrawsSurprisePacksByChanceAndADrawOfZeroTakesTheFirst) {
    RewardWorld world;
    removeSurprisePacks(world.goods());
    world.pack(R"({"name": "surprise_chest_a", "chance": 0, "items": [{"name": "hint1", "amount": 1}]})");
    world.pack(R"({"name": "surprise_chest_b", "chance": 10, "stat": "b_stat", "items": [{"name": "mana", "amount": 5}]})");

    // Which draws give 0 mod 10 comes from the same seeded source.
    const unsigned seed = 12345;
    srand15(seed);
    std::vector<bool> zeroDraws;
    for (int i = 0; i < 200; ++i) zeroDraws.push_back(rand15() % 10 == 0);
    srand15(seed);
    size_t firsts = 0;
    for (bool zero : zeroDraws) {
        std::shared_ptr<BonusPack> pack = CommodityBonuspack::drawSurprisePack();
        ASSERT_NE(pack, nullptr);
        EXPECT_EQ(pack->name, zero ? "surprise_chest_a" : "surprise_chest_b");
        firsts += pack->name == "surprise_chest_a";
    }
    EXPECT_GT(firsts, 0u);
    // Over 200 draws pack a must come up at least once and fewer than 60 times.
    EXPECT_LT(firsts, 60u) << "about one in ten";
}

TEST(CommodityBonuspackGood, AddShowsThePackWithItsStatOrTheDefaultOne) {
    RewardWorld world;
    removeSurprisePacks(world.goods());
    auto only = world.pack(R"({"name": "surprise_chest_only", "chance": 3, "items": [{"name": "hint1", "amount": 2}]})");
    Commodity& good = world.good("bonuspack");
    auto& bonuspack = dynamic_cast<CommodityBonuspack&>(good);
    EXPECT_EQ(bonuspack.lastPack(), nullptr);
    const uint32_t hints = world.good("hint1").count();

    // Adding draws the only surprise pack. Having no stat of its own, the pack takes
    // "commodity_random_bonuspack", and the catalogue's copy shows the same stat. The queued
    // ShopBonusMessageBox grants its two hint1, while the good itself stays at count 0.
    good.add(1, true);
    EXPECT_EQ(bonuspack.lastPack(), only);
    EXPECT_EQ(only->stat, "commodity_random_bonuspack");
    EXPECT_EQ(world.goods().findBonusPack("surprise_chest_only")->stat, "commodity_random_bonuspack")
        << "the catalogue's pack keeps the stat";
    std::vector<QueuedBox> boxes = queuedBoxes(world.app());
    ASSERT_EQ(boxes.size(), 1u);
    auto* box = dynamic_cast<ShopBonusMessageBox*>(boxes[0].box);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(world.good("hint1").count(), hints + 2) << "the reward box grants the pack";
    EXPECT_EQ(good.count(), 0u);
    EXPECT_EQ(statusOf(good).code, 0);
}

TEST(CommodityBonuspackGood, WithoutSurprisePacksADayFivePackWithoutManaAndWithoutAnyNothing) {
    {
        FlowWorld world;
        CommodityManager& goods = *world.app->getCommodityManager();
        goods.load(std::string(PK_TESTS_DIR) + "/shop/fixtures/packs.xml");
        CommodityBonuspack good;
        // With no surprise packs, each of 20 seeded adds picks a day-5 pack whose name has no
        // "mana"; with no packs loaded at all, lastPack stays null.
        srand15(3);
        for (int i = 0; i < 20; ++i) {
            good.add(1, false);
            ASSERT_NE(good.lastPack(), nullptr);
            EXPECT_EQ(good.lastPack()->day, 5);
            EXPECT_EQ(good.lastPack()->name.find("mana"), std::string::npos);
        }
    }
    FlowWorld empty;
    CommodityBonuspack none;
    none.add(1, false);
    EXPECT_EQ(none.lastPack(), nullptr);
}
