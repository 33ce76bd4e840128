/*
 * Exercises goods whose counts live in the settings store as two decimal texts: a free part under
 * a key and a bought part under the same key with "_buy" appended. The fixture installs an
 * in-memory device, brings up the settings through the test services and listens for four goods
 * events. It records every event name in order, plus the number carried by each mana_subtracted
 * event. Each test writes the stored texts directly, calls add, spend or status on a good, and
 * then checks the parts, the stored texts and the events announced.
 */
#include "shop/CommodityInConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "core/TestServices.h"
#include "shop/CommodityMana.h"

namespace {

// A settings store over in-memory files, and a recorder of the goods' events.
class GoodsInConfig : public ::testing::Test, public EventListener {
protected:
    // Settings are initialised before the listeners are added, so events raised during setup are
    // not recorded.
    void SetUp() override
    {
        services.initConfig();
        // Only these four event names reach onEvent; any other event a good raises is not
        // recorded.
        for (const char* name : {Commodity::kChangedEvent, blink_mana, mana_subtracted, event_mana_depleted})
            EventManager::instance()->addListener(name, this);
    }
    // The event manager is a process-wide singleton, so the listener must be removed before the
    // fixture is destroyed, or later events would reach a dead object.
    void TearDown() override
    {
        EventManager::instance()->removeListener(this);
    }
    // Keeps the order of arrival, so tests can check which event came first and which came last.
    bool onEvent(Event* event) override
    {
        events.push_back(event->name);
        // A mana_subtracted parameter that is not a number is recorded as 0.
        if (event->name == mana_subtracted)
            subtracted.push_back(static_cast<uint32_t>(event->parameter.asNumber().value_or(0)));
        return false;
    }
    Config& config() { return services.config(); }

    // Members are built in declaration order, so the device exists before the services that use it
    // and outlives them.
    ScriptableDevice::Install device;
    TestServices services{std::string(), "/save"};
    std::vector<std::string> events;
    std::vector<uint32_t> subtracted;
};

} // namespace

// Every case starts from 5 free and 3 bought, and shows how much of each part is left after the
// spend.
TEST_F(GoodsInConfig, SpendTakesTheFreePartFirst)
{
    struct Case {
        uint32_t amount;
        uint32_t base;
        uint32_t bought;
    };
    // Traced from 5 free and 3 bought: 6 leaves 0 and 2; 8 leaves both at 0; 9 (more than is held)
    // also leaves 0 and 0; 2 leaves 3 and 3; 5 leaves 0 and 3; 0 leaves both parts alone.
    const Case cases[] = {{6, 0, 2}, {8, 0, 0}, {9, 0, 0}, {2, 3, 3}, {5, 0, 3}, {0, 5, 3}};
    // One good is reused across cases; resetting the stored texts before each spend shows that it
    // reads its counts from the settings rather than keeping them itself.
    CommodityKey keys;
    for (const Case& c : cases) {
        config().setString("initgame_params_key", "5");
        config().setString("initgame_params_key_buy", "3");
        events.clear();
        keys.spend(c.amount);
        EXPECT_EQ(keys.baseCount(), c.base) << c.amount;
        EXPECT_EQ(keys.boughtCount(), c.bought) << c.amount;
        // Exactly one change event per spend, even when the amount is 0 and nothing changes.
        EXPECT_EQ(events, std::vector<std::string>{Commodity::kChangedEvent}) << "also for 0";
    }
}

// An add of 0 is silent, but each real add announces once; the bought part is written under the
// _buy key.
TEST_F(GoodsInConfig, AddFillsOnePartAndAnnouncesOnlyARealChange)
{
    CommodityUndo undo;
    config().setString("initgame_params_undo", "0");
    events.clear();
    undo.add(0, false);
    EXPECT_TRUE(events.empty());
    undo.add(4, false);
    undo.add(2, true);
    EXPECT_EQ(undo.baseCount(), 4u);
    EXPECT_EQ(undo.boughtCount(), 2u);
    EXPECT_EQ(undo.count(), 6u);
    EXPECT_EQ(config().getString("initgame_params_undo_buy"), "2");
    EXPECT_EQ(events.size(), 2u);

    // Malformed stored values count as 0.
    config().setString("initgame_params_undo", "many");
    // The free part "many" counts as 0, so the sum is 0 + 4294967295.
    config().setString("initgame_params_undo_buy", "4294967295");
    EXPECT_EQ(undo.count(), 4294967295u);
    // 0 + 1 gives a free part of 1, but 1 + 4294967295 would overflow, so the count saturates at
    // 4294967295.
    undo.add(1, false);
    EXPECT_EQ(undo.baseCount(), 1u);
    EXPECT_EQ(undo.count(), 4294967295u) << "the sum stops at the top instead of wrapping to 0";
}

// A quantity never wraps round to a small number: parts and sums stop at
// 4294967295, and the stored text is the unsigned decimal number. Stored
// negative text (older files) reads as the same 32 bits.
TEST_F(GoodsInConfig, QuantitiesStopAtTheTopAndAreStoredUnsigned)
{
    // Each case gives the stored texts before an add, the add, and the texts and count expected
    // afterwards.
    struct Case {
        const char* base;
        const char* bought;
        uint32_t add;
        bool toBought;
        const char* storedBase;
        const char* storedBought;
        uint32_t count;
    };
    // Traces: 4294967290 + 10 saturates to 4294967295; a full bought part stays full; two parts of
    // 3000000000 are kept, but their sum saturates; 2147483647 + 1 is stored as "2147483648", not
    // as a negative value. "-1" reads as 4294967295 and is written back unsigned, even after an
    // add of 0. "-2" reads as 4294967294, and adding 1 reaches the top.
    const Case cases[] = {
        {"4294967290", "0", 10, false, "4294967295", "0", 4294967295u},
        {"0", "4294967295", 1, true, "0", "4294967295", 4294967295u},
        {"3000000000", "3000000000", 0, false, "3000000000", "3000000000", 4294967295u},
        {"2147483647", "0", 1, false, "2147483648", "0", 2147483648u},
        {"-1", "0", 0, false, "4294967295", "0", 4294967295u},
        {"-2", "5", 1, false, "4294967295", "5", 4294967295u},
    };
    // The same good is reused across cases; each case overwrites both stored texts before adding.
    CommodityKey keys;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + std::to_string(c.add));
        config().setString("initgame_params_key", c.base);
        config().setString("initgame_params_key_buy", c.bought);
        keys.add(c.add, c.toBought);
        EXPECT_EQ(config().getString("initgame_params_key"), c.storedBase);
        EXPECT_EQ(config().getString("initgame_params_key_buy"), c.storedBought);
        EXPECT_EQ(keys.count(), c.count);
    }
    // What a spend leaves is written unsigned as well.
    config().setString("initgame_params_key", "-1");
    config().setString("initgame_params_key_buy", "0");
    // "-1" reads as 4294967295, so spending 1 leaves 4294967294, which is written as an unsigned
    // decimal.
    keys.spend(1);
    EXPECT_EQ(config().getString("initgame_params_key"), "4294967294");
}

// Whatever progress and value hold on entry, status sets progress to 1 and value to 1 for all
// three goods. It returns 2 for mana and 0 for keys and undos.
TEST_F(GoodsInConfig, ManaIsNotBuyableKeysAndUndosAreOneAPurchase)
{
    CommodityMana mana;
    CommodityKey keys;
    CommodityUndo undo;
    struct Case {
        Commodity* good;
        int32_t code;
    };
    const Case cases[] = {{&mana, 2}, {&keys, 0}, {&undo, 0}};
    for (const Case& c : cases) {
        float progress = 0.25f;
        int32_t value = 0;
        EXPECT_EQ(c.good->status(progress, value), c.code);
        EXPECT_EQ(progress, 1.0f);
        EXPECT_EQ(value, 1);
    }
}

// Mana starts at 10, with a depleted threshold of 10. The unlimited setting counts only as "1":
// "yes" is not unlimited.
TEST_F(GoodsInConfig, UnlimitedManaIsAnnouncedButNotSpent)
{
    CommodityMana mana;
    config().setString(ConfigKey::initgame_params_mana, "10");
    config().setString(ConfigKey::social_net_mana_depleted_threshold, "10");
    struct Case {
        const char* unlimited;
        uint32_t left;
    };
    // Traced: with "1" nothing is spent and 10 is left; with "yes", 10 - 3 = 7; with "0", 7 - 3 =
    // 4.
    const Case cases[] = {{"1", 10}, {"yes", 7}, {"0", 4}};
    for (const Case& c : cases) {
        config().setString(ConfigKey::mana_unlimited_purchased, c.unlimited);
        events.clear();
        mana.spend(3);
        EXPECT_EQ(mana.count(), c.left) << c.unlimited;
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), mana_subtracted);
        // Every count here (10, 7, 4) is at or below the threshold of 10, so the depleted event
        // comes last each time.
        EXPECT_EQ(events.back(), event_mana_depleted) << "at or below the threshold";
    }
    // The amount asked for is announced even when unlimited mana spends nothing.
    EXPECT_EQ(subtracted, (std::vector<uint32_t>{3, 3, 3}));

    config().setString(ConfigKey::social_net_mana_depleted_threshold, "0");
    events.clear();
    // Adding 0 to the bought part is still announced, as a blink rather than a change.
    mana.add(0, true);
    EXPECT_EQ(events, std::vector<std::string>{blink_mana}) << "the counter blinks even for 0";
    events.clear();
    // 4 - 3 leaves 1, which is above the threshold of 0, so a change event follows the subtraction
    // instead of a depleted one.
    mana.spend(3);
    EXPECT_EQ(events, (std::vector<std::string>{mana_subtracted, Commodity::kChangedEvent})) << "1 left";
    // Spending 100 out of 1 stops at 0 instead of wrapping, and 0 is at the threshold of 0.
    mana.spend(100);
    EXPECT_EQ(mana.count(), 0u);
    EXPECT_EQ(events.back(), event_mana_depleted) << "emptied with a threshold of 0";
}
