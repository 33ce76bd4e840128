// The product entries read from the settings, their timed bonus and the
// starter kit's sale.

#include "shop/InAppManager.h"

#include <gtest/gtest.h>

#include <ctime>

#include "core/Config.h"
#include "app/FlowWorld.h"

namespace {

TEST(InAppManager, ProductsAndTheStarterKitSale) {
    FlowWorld world(4);
    world.device().flags["isInAppEnabled"] = true;
    Config& config = world.config();
    config.setString("inapp9", R"({"id": 5, "what": "x"})");
    config.setString("inapp_broken", "{not json");
    config.setString("inapp_timed", R"({"id": "timed", "bonus": "b", "bonusEndTime": 1700000123})");
    InAppManager manager;
    manager.requestProducts();
    EXPECT_EQ(manager.productForId("inapp9"), nullptr) << "an id that is no text is no product";
    EXPECT_EQ(manager.productForId("inapp_broken"), nullptr);
    EXPECT_EQ(manager.productForId(""), nullptr);
    const StringTriple* timed = manager.productForId("inapp_timed");
    ASSERT_NE(timed, nullptr);
    EXPECT_EQ(*timed, StringTriple("", "inapp_timed", "timed"));
    EXPECT_EQ(manager.timedBonus(*timed).endTime, 1700000123);
    const StringTriple* kit = manager.productForId("inappStarterKit");
    ASSERT_NE(kit, nullptr) << "a default product";
    EXPECT_EQ(manager.timedBonus(*kit).pack, "starterKitBonus");

    const int64_t now = std::time(nullptr);
    struct Case {
        int64_t firstRunAgo;
        bool bought, disabled, available;
    };
    // The cases put the availability cut-off between one minute before and one minute after 172800
    // seconds (48 hours) since the first run; a first run an hour in the future still counts, and
    // a bought or disabled kit is never available at any age.
    const Case cases[] = {{0, false, false, true},       {172800 - 60, false, false, true},
                          {172800 + 60, false, false, false}, {-3600, false, false, true},
                          {0, true, false, false},       {0, false, true, false}};
    for (const Case& c : cases) {
        // The first-run time is written as now minus the offset, so a negative offset places the
        // first run in the future.
        config.setUInt("notify_first_run_time", static_cast<uint32_t>(now - c.firstRunAgo));
        config.setBool("social_net_starter_kit_bought", c.bought);
        config.setBool("disable_starter_kit_inapp", c.disabled);
        EXPECT_EQ(manager.isStarterKitAvailable(), c.available) << c.firstRunAgo << " " << c.bought << c.disabled;
    }

    world.device().flags["isInAppEnabled"] = false;
    manager.requestProducts();
    // Once in-app purchases are off, a fresh request drops every entry, including the default
    // ones.
    EXPECT_TRUE(manager.productEntries().empty());
}

} // namespace
