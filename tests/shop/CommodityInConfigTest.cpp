#include "shop/CommodityInConfig.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "shop/CommodityMana.h"

namespace {

// An application with a settings store over in-memory files, and a recorder
// of the goods' events.
class GoodsInConfig : public ::testing::Test, public EventListener {
protected:
    void SetUp() override
    {
        app.setDataFolder("/save");
        setApplication(&app);
        app.initConfig();
        for (const char* name : {Commodity::kChangedEvent, blink_mana, mana_subtracted, event_mana_depleted})
            EventManager::instance()->addListener(name, this);
    }
    void TearDown() override
    {
        EventManager::instance()->removeListener(this);
        setApplication(nullptr);
    }
    bool onEvent(Event* event) override
    {
        events.push_back(event->name);
        if (event->name == mana_subtracted)
            subtracted.push_back(static_cast<uint32_t>(event->parameter.asNumber().value_or(0)));
        return false;
    }
    Config& config() { return *app.getConfig(); }

    ScriptableDevice::Install device;
    Application app;
    std::vector<std::string> events;
    std::vector<uint32_t> subtracted;
};

} // namespace

TEST_F(GoodsInConfig, SpendTakesTheFreePartFirst)
{
    struct Case {
        uint32_t amount;
        uint32_t base;
        uint32_t bought;
    };
    const Case cases[] = {{6, 0, 2}, {8, 0, 0}, {9, 0, 0}, {2, 3, 3}, {5, 0, 3}, {0, 5, 3}};
    CommodityKey keys;
    for (const Case& c : cases) {
        config().setString("initgame_params_key", "5");
        config().setString("initgame_params_key_buy", "3");
        events.clear();
        keys.spend(c.amount);
        EXPECT_EQ(keys.baseCount(), c.base) << c.amount;
        EXPECT_EQ(keys.boughtCount(), c.bought) << c.amount;
        EXPECT_EQ(events, std::vector<std::string>{Commodity::kChangedEvent}) << "also for 0";
    }
}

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

    // Malformed stored values count as 0; quantities wrap in 32 bits.
    config().setString("initgame_params_undo", "many");
    config().setString("initgame_params_undo_buy", "4294967295");
    EXPECT_EQ(undo.count(), 4294967295u);
    undo.add(1, false);
    EXPECT_EQ(undo.count(), 0u);
    EXPECT_EQ(undo.baseCount(), 1u);
}

TEST_F(GoodsInConfig, UnlimitedManaIsAnnouncedButNotSpent)
{
    CommodityMana mana;
    config().setString(ConfigKey::initgame_params_mana, "10");
    config().setString(ConfigKey::social_net_mana_depleted_threshold, "10");
    struct Case {
        const char* unlimited;
        uint32_t left;
    };
    const Case cases[] = {{"1", 10}, {"yes", 7}, {"0", 4}};
    for (const Case& c : cases) {
        config().setString(ConfigKey::mana_unlimited_purchased, c.unlimited);
        events.clear();
        mana.spend(3);
        EXPECT_EQ(mana.count(), c.left) << c.unlimited;
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), mana_subtracted);
        EXPECT_EQ(events.back(), event_mana_depleted) << "at or below the threshold";
    }
    EXPECT_EQ(subtracted, (std::vector<uint32_t>{3, 3, 3}));

    config().setString(ConfigKey::social_net_mana_depleted_threshold, "0");
    events.clear();
    mana.add(0, true);
    EXPECT_EQ(events, std::vector<std::string>{blink_mana}) << "the counter blinks even for 0";
    events.clear();
    mana.spend(3);
    EXPECT_EQ(events, (std::vector<std::string>{mana_subtracted, Commodity::kChangedEvent})) << "1 left";
    mana.spend(100);
    EXPECT_EQ(mana.count(), 0u);
    EXPECT_EQ(events.back(), event_mana_depleted) << "emptied with a threshold of 0";
}
