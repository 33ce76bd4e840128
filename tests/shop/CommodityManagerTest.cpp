#include "shop/CommodityManager.h"

#include <gtest/gtest.h>

#include "app/Application.h"
#include "app/ShellCreators.h"
#include "core/Config.h"
#include "core/ScriptableDevice.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityMana.h"
#include "ui/FactoryKeys.h"

namespace {

const char kCatalogue[] = R"(<Commodities>
    <Commodity name="mana" icon="mana.png" icon_big="mana_big.png" short_desc="MANA_SHORT" long_desc="MANA_LONG"
               price="price_mana" title="MANA" amount="200"/>
    <Commodity name="hint2" amount="3"/>
    <Commodity name="mana" icon="other.png"/>
    <Commodity name="" amount="1"/>
    <Commodity name="no_such_good"/>
    <Commodity name="HINT3"/>
</Commodities>)";

} // namespace

TEST(CommodityManager, LoadsTheCatalogueKeepingTheFirstOfEachName)
{
    ScriptableDevice::Install device;
    device->files["/res/shop/commodities.xml"] = kCatalogue;
    addShellFactoryOffers();
    registerCommodityClasses();
    CommodityManager goods;
    goods.load("/res/shop/commodities.xml");

    Commodity* mana = goods.findCommodity("mana");
    ASSERT_NE(mana, nullptr);
    EXPECT_NE(dynamic_cast<CommodityMana*>(mana), nullptr);
    const CommodityInfo& info = mana->info();
    EXPECT_EQ(info.name, "mana");
    EXPECT_EQ(info.icon, "mana.png");
    EXPECT_EQ(info.icon_big, "mana_big.png");
    EXPECT_EQ(info.short_desc, "MANA_SHORT");
    EXPECT_EQ(info.long_desc, "MANA_LONG");
    EXPECT_EQ(info.price, "price_mana");
    EXPECT_EQ(info.title, "MANA");
    EXPECT_EQ(info.amount, 200);

    auto* hint = dynamic_cast<CommodityInConfig*>(goods.findCommodity("hint2"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->baseKey(), "initgame_params_hint2");
    EXPECT_EQ(hint->boughtKey(), "initgame_params_hint2_buy");

    // Factory keys ignore letter case; lookups by name do not.
    EXPECT_NE(goods.findCommodity("HINT3"), nullptr);
    EXPECT_EQ(goods.findCommodity("hint3"), nullptr);
    EXPECT_EQ(goods.findCommodity("no_such_good"), nullptr);
    EXPECT_EQ(goods.findCommodity(""), nullptr);

    // A second file adds nothing it already has.
    device->files["/res/shop/extra_commodities.xml"] = "<Commodities><Commodity name=\"mana\" amount=\"1\"/>"
                                                       "<Commodity name=\"key\"/></Commodities>";
    goods.load("/res/shop/extra_commodities.xml");
    EXPECT_EQ(goods.findCommodity("mana")->info().amount, 200);
    EXPECT_NE(goods.findCommodity("key"), nullptr);
}

TEST(CommodityManager, RefusesBrokenCatalogues)
{
    ScriptableDevice::Install device;
    const char* broken[] = {
        "<Commodities><Commodity name=\"mana\"",       // truncated
        "<Shop><Commodity name=\"mana\"/></Shop>",      // wrong root
        "",                                             // empty
    };
    for (const char* text : broken) {
        device->files["/res/bad.xml"] = text;
        CommodityManager goods;
        goods.load("/res/bad.xml");
        goods.load("/res/missing.xml");
        EXPECT_EQ(goods.findCommodity("mana"), nullptr) << text;
    }
}
