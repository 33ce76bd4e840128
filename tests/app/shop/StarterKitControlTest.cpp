// The money shop's countdowns and the starter kit's row: shown while their
// sale runs, hidden once it ends, on the application's clock (the starter
// kit's start on the system clock).

#include "shop/StarterKitControl.h"

#include <gtest/gtest.h>

#include "core/ConfigKeys.h"
#include "shop/InAppManager.h"
#include "shop/InappTimer.h"
#include "app/shop/RewardWorld.h"
#include "ui/Label.h"

namespace {

// The starter-kit clock and the application's clock stand at the same second.
const int64_t kKitNow = RewardWorld::kNow;

// The label is named "time", the child the timers under test write their countdown into.
Label* addLabel(Widget& parent) {
    auto* label = new Label();
    label->setName("time");
    label->setOwned(true);
    parent.addChild(label);
    return label;
}

class StarterKitWorld : public testing::Test {
protected:
    void SetUp() override {
        // The system clock stub is set to the same second as the application. The 172800 s timeout
        // is 48 hours of sale.
        StarterKitTimer::setSystemClock([] { return kKitNow; });
        world.app().setInAppManager(std::make_unique<InAppManager>());
        world.app().now = kKitNow;
        world.config().setUInt(ConfigKey::social_net_starter_kit_timeout, 172800);
    }
    void TearDown() override {
        // Both the clock stub and the purchase manager are cleared, so neither outlives the test.
        StarterKitTimer::setSystemClock(nullptr);
        world.app().setInAppManager(nullptr);
    }
    void frame(Widget& widget) {
        double ms = 16.0;
        widget.update(ms);
    }

    RewardWorld world;
};

} // namespace

TEST_F(StarterKitWorld, InappTimerCountsToItsEndAndHidesWithoutOne) {
    InappTimer timer;
    Label* time = addLabel(timer);
    timer.enter();
    // With no end time set the timer is neither running nor visible.
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(timer.isVisible()) << "end time 0: hidden";

    // An end of 3725 s ahead, that is 1 h 2 min 5 s, shows as "1 h 2 min left" with the seconds
    // dropped. Reaching the end stops the timer and hides it.
    timer.setEndTime(kKitNow + 3725);
    EXPECT_TRUE(timer.isVisible());
    frame(timer);
    EXPECT_EQ(time->getText(), "1 h 2 min left");
    world.app().now = kKitNow + 3725;
    frame(timer);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(timer.isVisible());
}

TEST_F(StarterKitWorld, TheStarterKitRowAndCountdownShowOnlyWhileItIsOnSale) {
    struct Case {
        int64_t firstRunAgo;
        bool bought, onSale;
    };
    // The cases trace as follows. A first run just now is on sale. A first run 60 s short of the
    // 172800 s timeout is still on sale. Three days, 259200 s, is past it. A bought kit is never
    // on sale.
    const Case cases[] = {{0, false, true}, {172800 - 60, false, true}, {3 * 86400, false, false}, {0, true, false}};
    // The purchase manager reads the process's clock: both clocks stand at
    // the same second here.
    const int64_t realNow = static_cast<int64_t>(std::time(nullptr));
    StarterKitTimer::setSystemClock([realNow] { return realNow; });
    world.app().now = realNow;
    for (const Case& c : cases) {
        world.config().setUInt(ConfigKey::notify_first_run_time, static_cast<uint32_t>(realNow - c.firstRunAgo));
        world.config().setBool(ConfigKey::social_net_starter_kit_bought, c.bought);
        // The row named inappStarterKit shows during the sale, and any other row shows only when
        // the sale is off.
        StarterKitControl control;
        auto* row = new Widget();
        row->setName("inappStarterKit");
        row->setOwned(true);
        control.addChild(row);
        auto* other = new Widget();
        other->setName("plain_row");
        other->setOwned(true);
        control.addChild(other);
        auto* timer = new StarterKitTimer();
        Label* time = addLabel(*timer);
        timer->setOwned(true);
        row->addChild(timer);
        control.enter();
        frame(control);
        EXPECT_EQ(row->isVisible(), c.onSale) << c.firstRunAgo << c.bought;
        EXPECT_EQ(other->isVisible(), !c.onSale);
        if (c.onSale) {
            EXPECT_TRUE(time->isVisible());
            EXPECT_NE(time->getText().find("left"), std::string::npos) << time->getText();
        }
        control.leave();
    }
    // Marking the kit bought sets both the bought flag and inapp_made.
    EXPECT_TRUE(markStarterKitBought());
    EXPECT_TRUE(world.config().getBool(ConfigKey::social_net_starter_kit_bought));
    EXPECT_TRUE(world.config().getBool(ConfigKey::inapp_made));
}
