// The first-visit bonus over a small catalogue: no grant on stores whose name
// says "steam" in any letter case, one grant elsewhere (goods, statistics
// name, reward box, setting) and none after it, a pack the catalogue lacks,
// missing properties; and the reward presenter it hands the pack to.

#include "widgets/FirstVisitBonus.h"
#include "app/QueuedBoxes.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "core/Config.h"
#include "core/FactoryRegistry.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopBonusMessageBox.h"
#include "ui/YMessageBox.h"
#include "app/widgets/PlayHelpersWorld.h"

namespace {

class FirstVisitBonusTest : public testing::Test {
protected:
    // Wraps the given Property elements in a FirstVisitBonus layout and builds it through the
    // factory. Each call gives a fresh widget, so holding back a grant across widgets depends on
    // the stored setting.
    std::unique_ptr<Widget> bonus(const std::string& properties) {
        const std::string xml = "<FirstVisitBonus><Properties>" + properties + "</Properties></FirstVisitBonus>";
        TiXmlDocument document;
        document.Parse(xml.c_str());
        std::unique_ptr<Widget> widget(FactoryRegistry::create<Widget>("FirstVisitBonus"));
        if (widget) widget->loadFromXml("test.xml", document.RootElement());
        return widget;
    }
    // These helpers look goods and packs up by name in the application's catalogue; good expects
    // the name to be present.
    Commodity& good(const std::string& name) { return *world.app->getCommodityManager()->findCommodity(name); }
    BonusPack* pack(const std::string& name) { return world.app->getCommodityManager()->findBonusPack(name).get(); }
    size_t boxes() { return queuedBoxes(*world.app).size(); }

    // cfg_id names the setting that records the grant, pack_id names the pack to grant, and desc
    // is the text of the box that is shown.
    static constexpr char kWelcome[] =
        R"(<Property key="cfg_id">fvb_welcome</Property><Property key="pack_id">welcome</Property>)"
        R"(<Property key="desc">WELCOME_DESC</Property>)";
    PlayHelpersWorld world;
};

}  // namespace

TEST_F(FirstVisitBonusTest, NeverGrantsOnASteamStore) {
    for (const char* store : {"STEAM", "steam", "SteamPowered", "my_Steam_shelf"}) {
        SCOPED_TRACE(store);
        // The device reports the store name, and every spelling here contains steam in some letter
        // case.
        world.device().texts["getStore"] = store;
        const uint32_t hints = good("hint1").count();
        auto widget = bonus(kWelcome);
        ASSERT_NE(widget, nullptr);
        widget->enter();
        EXPECT_EQ(good("hint1").count(), hints);
        EXPECT_EQ(boxes(), 0u);
        EXPECT_FALSE(world.config().getBool("fvb_welcome"));
    }
}

TEST_F(FirstVisitBonusTest, GrantsOnceOnAnotherStore) {
    world.device().texts["getStore"] = "GOG";
    const uint32_t hints = good("hint1").count();
    const uint32_t mana = good("mana").count();
    auto widget = bonus(kWelcome);
    // Two enters on one widget and one on a new widget grant only once, because the first grant
    // sets fvb_welcome.
    widget->enter();
    widget->leave();
    widget->enter();
    bonus(kWelcome)->enter();

    // The welcome pack gives 3 hint1 and 50 mana. A pack without its own statistics name is given
    // first_visit_bonus.
    EXPECT_EQ(good("hint1").count(), hints + 3);
    EXPECT_EQ(good("mana").count(), mana + 50);
    EXPECT_EQ(pack("welcome")->stat, "first_visit_bonus");
    EXPECT_TRUE(world.config().getBool("fvb_welcome"));
    ASSERT_EQ(boxes(), 1u);
    // The single box is a shop bonus box that shows the desc text and has tag 0.
    const YMessageBox& box = *queuedBoxes(*world.app).front().box;
    ASSERT_NE(dynamic_cast<const ShopBonusMessageBox*>(&box), nullptr);
    EXPECT_EQ(static_cast<const ShopBonusMessageBox&>(box).messageText(), "WELCOME_DESC");
    EXPECT_EQ(box.tag(), 0);
}

TEST_F(FirstVisitBonusTest, KeepsAPacksOwnStatisticsName) {
    world.device().texts["getStore"] = "itch";
    // stamped already names own_stat, and the grant keeps that name.
    bonus(R"(<Property key="cfg_id">fvb_stamped</Property><Property key="pack_id">stamped</Property>)")->enter();
    EXPECT_EQ(pack("stamped")->stat, "own_stat");
    EXPECT_TRUE(world.config().getBool("fvb_stamped"));
}

TEST_F(FirstVisitBonusTest, AMissingPackOrPropertyGrantsNothingAndLeavesTheSettingUnset) {
    world.device().texts["getStore"] = "itch";
    // An unknown pack, a missing cfg_id, a missing pack_id and no properties at all each grant
    // nothing and queue no box.
    const char* const cases[] = {
        R"(<Property key="cfg_id">fvb_x</Property><Property key="pack_id">no_such_pack</Property>)",
        R"(<Property key="pack_id">welcome</Property>)",
        R"(<Property key="cfg_id">fvb_x</Property>)",
        "",
    };
    const uint32_t hints = good("hint1").count();
    for (const char* properties : cases) {
        SCOPED_TRACE(properties);
        bonus(properties)->enter();
        EXPECT_EQ(boxes(), 0u);
        EXPECT_EQ(good("hint1").count(), hints);
        EXPECT_FALSE(world.config().getBool("fvb_x"));
    }
}

TEST_F(FirstVisitBonusTest, TheCatalogueKeepsPacksWithTheGoodsItKnows) {
    // The catalogue drops an unknown good and a zero amount from welcome. This leaves hint1, whose
    // amount is shown, and a second item whose amount is not, while amountOf gives 0 for a good
    // that is not in the pack.
    BonusPack* welcome = pack("welcome");
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->text, "WELCOME_TEXT");
    ASSERT_EQ(welcome->items.size(), 2u) << "an unknown good and an amount of 0 are left out";
    EXPECT_EQ(welcome->items[0].good, &good("hint1"));
    EXPECT_TRUE(welcome->items[0].showAmount);
    EXPECT_FALSE(welcome->items[1].showAmount);
    EXPECT_EQ(welcome->amountOf("mana"), 50);
    EXPECT_EQ(welcome->amountOf("hint2"), 0);
    EXPECT_TRUE(welcome->needApply);
    // needApply separates packs that grant goods from shown_only, which only shows; an unknown
    // pack name gives null.
    EXPECT_FALSE(pack("shown_only")->needApply);
    EXPECT_EQ(pack("nothing"), nullptr);
}

TEST_F(FirstVisitBonusTest, TheRewardPresenterGrantsWhatAsksToBeAppliedAndAlwaysShowsTheBox) {
    struct Case {
        const char* bought;
        const char* bonus;
        uint32_t boughtPart, freePart;
    };
    const Case cases[] = {
        {nullptr, "stamped", 0, 1},
        {"stamped", nullptr, 1, 0},
        {"stamped", "stamped", 2, 0},
        {nullptr, "shown_only", 0, 0},
        {nullptr, nullptr, 0, 0},
    };
    Commodity& hint2 = good("hint2");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bought ? c.bought : "-") << " " << (c.bonus ? c.bonus : "-"));
        const uint32_t bought = hint2.boughtCount();
        const uint32_t base = hint2.baseCount();
        const size_t before = boxes();
        // showReward takes a bought pack, a bonus pack, a text and a last argument passed as null,
        // and each row passes null for a missing side.
        BonusChecker::instance()->showReward(c.bought ? pack(c.bought) : nullptr, c.bonus ? pack(c.bonus) : nullptr,
                                             "REWARD", nullptr);
        // stamped gives one hint2. As the bonus it adds 1 to the base count, as the bought pack 1
        // to the bought count, and as both 2 to the bought count and none to the base; shown_only
        // adds nothing.
        EXPECT_EQ(hint2.boughtCount() - bought, c.boughtPart);
        EXPECT_EQ(hint2.baseCount() - base, c.freePart);
        // A box is queued on every call, even with no pack, with a DISMISS middle button, the
        // checker as delegate and tag 0.
        ASSERT_EQ(boxes(), before + 1);
        const QueuedBox shown = queuedBoxes(*world.app).back();
        EXPECT_NE(dynamic_cast<ShopBonusMessageBox*>(shown.box), nullptr);
        EXPECT_EQ(shown.box->middleButton(), "DISMISS");
        EXPECT_EQ(shown.delegate, BonusChecker::instance());
        EXPECT_EQ(shown.tag, 0);
    }
}
