// The time-limited good over the settings store and the application's
// clock: its expiry, whether it is active, how buying time extends it, how
// spending ends it and what it tells the shop.

#include "shop/CommodityFrame.h"

#include <gtest/gtest.h>

#include "core/Config.h"
#include "app/FlowWorld.h"

namespace {

class Frame : public CommodityFrame {
public:
    Frame() : CommodityFrame("frame_base", "frame_bought") {}
};

constexpr uint32_t kNow = static_cast<uint32_t>(FlowWorld::kNow);

}  // namespace

TEST(CommodityFrame, IsActiveUntilTheLaterOfItsTwoExpiryTimes) {
    FlowWorld world;
    Frame frame;
    struct Case {
        uint32_t base, bought;
        uint32_t expiry;
        uint32_t count;
        int32_t status;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0},
        {kNow - 1, 0, kNow - 1, 0, 0},
        {kNow, 0, kNow, 1, 2},
        {kNow + 5, kNow - 5, kNow + 5, 1, 2},
        {kNow - 5, kNow + 7, kNow + 7, 1, 2},
        {0xFFFFFFFFu, 0, 0xFFFFFFFFu, 1, 2},  // unsigned: the largest time is the latest
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " " + std::to_string(c.bought));
        frame.set(c.base, false);
        frame.set(c.bought, true);
        EXPECT_EQ(frame.expiryTime(), c.expiry);
        EXPECT_EQ(frame.count(), c.count);
        float progress = 1.0f;
        int32_t value = 0;
        EXPECT_EQ(frame.status(progress, value), c.status);
        EXPECT_EQ(value, c.status == 2 ? 0 : 24);
    }
}

TEST(CommodityFrame, BuyingExtendsFromTheExpiryWhileActiveElseFromNowAndSpendingEndsIt) {
    FlowWorld world;
    Frame frame;
    frame.add(2, true);
    EXPECT_EQ(frame.boughtCount(), kNow + 7200);
    EXPECT_EQ(frame.baseCount(), 0u);
    frame.add(1, false);
    EXPECT_EQ(frame.baseCount(), kNow + 7200 + 3600) << "from the running expiry";
    EXPECT_EQ(frame.boughtCount(), kNow + 7200) << "the other part keeps its time";

    frame.spend(0);
    EXPECT_EQ(frame.count(), 1u);
    frame.spend(1);
    EXPECT_EQ(frame.expiryTime(), 0u);
    world.app->now += 100;
    frame.add(1, false);
    EXPECT_EQ(frame.baseCount(), kNow + 100 + 3600) << "from now once run out";
}
