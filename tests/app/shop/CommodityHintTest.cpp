// The hint goods that refill themselves, over the settings store, the
// application's clock stepped by hand, a sound table whose plays are logged
// and the in-game notification log: which key and interval each level has,
// when a recharge starts, waits and completes, what a completion plays and
// logs, how buying cancels a recharge, a recharge due while the game was
// closed, and the free-to-play kinds.

#include "shop/CommodityHint.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/FlowWorld.h"
#include "core/FileText.h"
#include "game/NotificationInfo.h"
#include "game/NotificationMng.h"
#include "media/SoundFactory.h"
#include "media/SoundLoader.h"
#include "shop/CommodityManager.h"
#include "ui/LoggedSounds.h"

namespace {

class HintWorld : public FlowWorld {
public:
    explicit HintWorld(int variant = 4) : FlowWorld(variant) {
        installSoundFactory(std::make_unique<LoggedSoundFactory>(sounds));
        writeFileText(path("sounds.xml"),
                      R"(<Sounds><Sound name="hint_recharged" preload="1">/sounds/hint_recharged.ogg</Sound></Sounds>)");
        app->getSoundLoader().load(path("sounds.xml"), PK_DATA_DIR);
        app->setNotificationMng(std::make_unique<NotificationMng>());
        writeFileText(path("goods.xml"), R"(<Commodities><Commodity name="hint1"/><Commodity name="hint2"/>
            <Commodity name="hint3"/></Commodities>)");
        app->getCommodityManager()->load(path("goods.xml"));
        // The tests start from empty goods, not from the starting hints.
        for (const char* level : {"hint1", "hint2", "hint3"}) {
            config().setUInt(std::string("initgame_params_") + level, 0);
            config().setUInt(std::string("initgame_params_") + level + "_buy", 0);
        }
    }
    ~HintWorld() {
        app->getSoundLoader().unloadAll();
        installSoundFactory(nullptr);
    }

    CommodityHint& hint(const std::string& name) {
        return *dynamic_cast<CommodityHint*>(app->getCommodityManager()->findCommodity(name));
    }
    // One frame of the goods at that time.
    void frameAt(int64_t now) {
        app->now = now;
        app->getCommodityManager()->updateAll();
    }
    const std::vector<std::unique_ptr<NotificationInfo>>& notifications() {
        return app->getNotificationMng()->notifications();
    }

    Log sounds;
};

struct Level {
    const char* name;
    const char* key;
    int64_t interval;
    const char* picture;  // "" logs nothing
};
const Level kLevels[] = {
    {"hint1", "hint1_timeout", 120, "/hint/hint_1_recharged.png"},
    {"hint2", "hint2_timeout", 120, "/hint/hint_2_recharged.png"},
    {"hint3", "hint3_timeout", 3600, ""},
};

}  // namespace

// Spending the last hint at 1000 stores 1000 + interval; a frame a second
// before does nothing, the frame at it gives one hint, clears the key, plays
// the sound and (but for "hint3") logs the news with the level's picture.
TEST(CommodityHint, SpendingTheLastStartsARechargeThatGivesOneHintWhenDue) {
    for (const Level& level : kLevels) {
        SCOPED_TRACE(level.name);
        HintWorld world;
        CommodityHint& hint = world.hint(level.name);
        EXPECT_EQ(hint.rechargeKey(), level.key);
        EXPECT_EQ(hint.rechargeInterval(), level.interval);

        hint.add(1, true);
        world.app->now = 1000;
        hint.spend(1);
        EXPECT_EQ(world.config().getUInt(level.key), 1000 + level.interval);
        EXPECT_EQ(hint.rechargeTime(), 1000 + level.interval);

        world.frameAt(1000 + level.interval - 1);
        EXPECT_EQ(hint.count(), 0u);
        EXPECT_TRUE(world.sounds.empty());

        world.frameAt(1000 + level.interval);
        EXPECT_EQ(hint.count(), 1u);
        EXPECT_EQ(hint.baseCount(), 1u) << "a recharge is free";
        EXPECT_EQ(world.config().getUInt(level.key), 0u);
        EXPECT_EQ(world.sounds, (Log{"sound hint_recharged"}));
        if (*level.picture) {
            ASSERT_EQ(world.notifications().size(), 1u);
            EXPECT_EQ(world.notifications()[0]->msg, "HINT_RECHARGED");
            EXPECT_EQ(world.notifications()[0]->icon, level.picture);
            EXPECT_EQ(world.notifications()[0]->clickCmd, "");
        } else {
            EXPECT_TRUE(world.notifications().empty());
        }

        world.frameAt(1000 + 10 * level.interval);
        EXPECT_EQ(hint.count(), 1u) << "one hint a recharge; a good not empty starts none";
        EXPECT_EQ(world.config().getUInt(level.key), 0u);
    }
}

// A spend that leaves some starts nothing; an empty good without a running
// recharge (or with a key that does not read as a time) starts one on the
// next frame, from that frame's time.
TEST(CommodityHint, AnEmptyGoodWithoutARechargeStartsOneOnTheNextFrame) {
    HintWorld world;
    CommodityHint& hint = world.hint("hint1");
    hint.add(2, false);
    world.app->now = 1000;
    hint.spend(1);
    EXPECT_EQ(world.config().getUInt("hint1_timeout"), 0u);
    world.frameAt(1000);
    EXPECT_EQ(world.config().getUInt("hint1_timeout"), 0u);

    for (const char* stored : {"", "soon", "-5"}) {
        SCOPED_TRACE(stored);
        world.config().setString("hint1_timeout", stored);
        world.frameAt(5000);
        EXPECT_EQ(world.config().getString("hint1_timeout"), stored) << "a good with hints waits for nothing";
    }
    hint.spend(1);
    world.config().setString("hint1_timeout", "soon");
    world.frameAt(5000);
    EXPECT_EQ(world.config().getUInt("hint1_timeout"), 5120u);
    EXPECT_EQ(hint.count(), 0u);
}

// Buying while waiting drops the recharge: the bought hints and key 0, and
// no free hint when the old time comes. Adding nothing keeps it running.
TEST(CommodityHint, BuyingWhileWaitingDropsTheRecharge) {
    HintWorld world;
    CommodityHint& hint = world.hint("hint1");
    world.app->now = 1000;
    hint.spend(0);
    ASSERT_EQ(world.config().getUInt("hint1_timeout"), 1120u);
    hint.add(0, true);
    EXPECT_EQ(world.config().getUInt("hint1_timeout"), 1120u);
    hint.add(3, true);
    EXPECT_EQ(hint.count(), 3u);
    EXPECT_EQ(hint.boughtCount(), 3u);
    EXPECT_EQ(world.config().getUInt("hint1_timeout"), 0u);
    world.frameAt(1120);
    EXPECT_EQ(hint.count(), 3u);
    EXPECT_TRUE(world.sounds.empty());
}

// A recharge time that passed while the game was closed: exactly one hint
// on the first frame, however long ago it was due.
TEST(CommodityHint, ARechargeDueWhileClosedGivesExactlyOneHintOnTheFirstFrame) {
    HintWorld world;
    world.config().setUInt("hint3_timeout", 1000);
    world.frameAt(FlowWorld::kNow);
    EXPECT_EQ(world.hint("hint3").count(), 1u);
    world.frameAt(FlowWorld::kNow + 1);
    EXPECT_EQ(world.hint("hint3").count(), 1u);
    EXPECT_EQ(world.sounds.size(), 1u);
}

// Sounds switched off: the hint comes and is logged in silence.
TEST(CommodityHint, ARechargeWithSoundsOffPlaysNothing) {
    HintWorld world;
    world.app->getSoundLoader().soundsEnabled = false;
    world.config().setUInt("hint1_timeout", 1000);
    world.frameAt(1000);
    EXPECT_EQ(world.hint("hint1").count(), 1u);
    EXPECT_TRUE(world.sounds.empty());
    EXPECT_EQ(world.notifications().size(), 1u);
}

// The free-to-play kinds stop "hint2" only; a spend still stores its time,
// which no frame then completes.
TEST(CommodityHint, FreeToPlayKindsStopTheSecondLevelOnly) {
    for (int kind : {4, 16, 32, 48}) {
        SCOPED_TRACE(kind);
        HintWorld world(kind);
        const bool free = kind != 4;
        for (const Level& level : kLevels) {
            SCOPED_TRACE(level.name);
            CommodityHint& hint = world.hint(level.name);
            const bool stopped = free && std::string(level.name) == "hint2";
            EXPECT_EQ(hint.rechargingEnabled(), !free);
            EXPECT_EQ(hint.needsRecharge(), !stopped);
            world.app->now = 1000;
            hint.spend(1);
            EXPECT_EQ(world.config().getUInt(level.key), 1000 + level.interval);
            world.frameAt(1000 + level.interval);
            EXPECT_EQ(hint.count(), stopped ? 0u : 1u);
        }
    }
}

// "hint2" takes its interval from the settings (120 by default); without
// the setting an emptied good has its hint back a frame later.
TEST(CommodityHint, TheSecondLevelsIntervalIsASetting) {
    HintWorld world;
    CommodityHint& hint = world.hint("hint2");
    world.config().setUInt("commodity_hint2_reload_time", 45);
    EXPECT_EQ(hint.rechargeInterval(), 45);
    world.config().setString("commodity_hint2_reload_time", "never");
    EXPECT_EQ(hint.rechargeInterval(), 0);

    world.app->now = 1000;
    hint.spend(0);
    EXPECT_EQ(world.config().getUInt("hint2_timeout"), 1000u);
    world.frameAt(1000);
    EXPECT_EQ(hint.count(), 1u);
}

TEST(CommodityHint, IsAlwaysBuyableOneAtATime) {
    HintWorld world;
    for (const Level& level : kLevels) {
        float progress = 0.0f;
        int32_t value = 0;
        EXPECT_EQ(world.hint(level.name).status(progress, value), 0) << level.name;
        EXPECT_EQ(progress, 1.0f);
        EXPECT_EQ(value, 1);
    }
}
