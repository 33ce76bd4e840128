// The application's part in the goods: loading reads the shop's catalogue,
// then every "*_commodities.xml" of its folder, then the bonus packs the
// settings hold; a settings reply reads those packs again; and every full
// frame updates every good once.

#include "app/Application.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/Config.h"
#include "core/FactoryRegistry.h"
#include "core/ScriptableDevice.h"
#include "shop/BonusPack.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityManager.h"

namespace {

// Counts calls to CountedGood::update across the whole program; the frame test zeroes it after
// loading so only frame updates are counted.
int s_updates = 0;

// The catalogue's "counted" entry is built as this class through the factory registered in SetUp,
// and each update call adds one to s_updates.
class CountedGood : public CommodityInConfig {
public:
    CountedGood() : CommodityInConfig("counted", "counted_buy") {}
    void update() override { ++s_updates; }
};

class ApplicationGoods : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be registered before loadCommodities reads the catalogue, or the "counted" entry
        // could not be made as CountedGood.
        FactoryRegistry::registerClass("counted", &createFactoryObject<CountedGood>);
        // The catalogue gives the "welcome" pack 50 mana and "extra_gift" 1 mana; the extra file
        // and the settings then override these packs.
        device->files["/res/shop/commodities.xml"] =
            R"(<Commodities><Commodity name="mana"/><Commodity name="counted"/>
               <BonusPack name="welcome"><Commodity name="mana" amount="50"/></BonusPack>
               <BonusPack name="extra_gift"><Commodity name="mana" amount="1"/></BonusPack></Commodities>)";
        // Adds "key", repeats "mana" with amount 9 and gives "extra_gift" 2 keys; only the pack
        // replaces the catalogue's, the repeated good does not.
        device->files["/res/shop/extra_commodities.xml"] =
            R"(<Commodities><Commodity name="key"/><Commodity name="mana" amount="9"/>
               <BonusPack name="extra_gift"><Commodity name="key" amount="2"/></BonusPack></Commodities>)";
        // Neither ends in a longer name with the suffix.
        device->files["/res/shop/_commodities.xml"] = R"(<Commodities><Commodity name="undo1"/></Commodities>)";
        device->files["/res/shop/commodities.xml.old"] = R"(<Commodities><Commodity name="hint1"/></Commodities>)";
        app.setDataFolder("/save");
        app.setResourceFolder("/res");
        app.initConfig();
    }
    CommodityManager& goods() { return *app.getCommodityManager(); }
    Config& config() { return *app.getConfig(); }

    // Declared before app, so the device is built first and is destroyed after app.
    ScriptableDevice::Install device;
    Application app;
};

}  // namespace

TEST_F(ApplicationGoods, LoadingReadsTheCatalogueThenTheExtraFilesThenTheSettingsPacks)
{
    // Set before loading, so this 75-mana "welcome" pack is read after both XML files and wins
    // over the catalogue's 50.
    config().setString("bonus_pack_gift", R"({"name": "welcome", "items": [{"name": "mana", "amount": 75}]})");
    app.loadCommodities();

    EXPECT_NE(goods().findCommodity("counted"), nullptr);
    EXPECT_NE(goods().findCommodity("key"), nullptr) << "from extra_commodities.xml";
    EXPECT_EQ(goods().findCommodity("mana")->info().amount, 0) << "the catalogue's own entry stays";
    EXPECT_EQ(goods().findCommodity("undo1"), nullptr);
    EXPECT_EQ(goods().findCommodity("hint1"), nullptr);
    ASSERT_NE(goods().findBonusPack("extra_gift"), nullptr);
    EXPECT_EQ(goods().findBonusPack("extra_gift")->amountOf("key"), 2) << "a later file's pack replaces";
    ASSERT_NE(goods().findBonusPack("welcome"), nullptr);
    EXPECT_EQ(goods().findBonusPack("welcome")->amountOf("mana"), 75) << "the settings' pack comes last";
    EXPECT_NE(goods().findBonusPack("day1_pack1"), nullptr) << "the built-in bonus_pack_1";
}

// Bonus packs are no goods of the player: a reply may bring them, and they
// are read at once.
TEST_F(ApplicationGoods, ASettingsReplyReadsThePacksAgain)
{
    app.loadCommodities();
    // Holding the old pack's shared pointer lets the test check that replacing the entry leaves
    // this object at 50 mana.
    const std::shared_ptr<BonusPack> before = goods().findBonusPack("welcome");
    // Each reply line is a key and a JSON pack; "weekend" carries day 5 and chance 3.
    app.onConfigReceived("bonus_pack_7 {\"name\": \"welcome\", \"items\": [{\"name\": \"mana\", \"amount\": 300}]}\n"
                         "bonus_pack_8 {\"name\": \"weekend\", \"day\": 5, \"chance\": 3}\n");
    ASSERT_NE(goods().findBonusPack("welcome"), nullptr);
    EXPECT_EQ(goods().findBonusPack("welcome")->amountOf("mana"), 300);
    EXPECT_EQ(before->amountOf("mana"), 50) << "the replaced pack stays whole for its holder";
    ASSERT_NE(goods().findBonusPack("weekend"), nullptr);
    EXPECT_EQ(goods().findBonusPack("weekend")->chance, 3);
}

TEST_F(ApplicationGoods, EveryFullFrameUpdatesEveryGoodOnce)
{
    app.loadCommodities();
    // Zeroed after loading, so any updates made while loading are not counted.
    s_updates = 0;
    double ms = 16.0;
    app.update(ms);
    EXPECT_EQ(s_updates, 0) << "not while loading";
    app.loadingFinished = true;
    // The catalogue holds one CountedGood, so after frames 1, 2 and 3 the counter reads 1, 2 and
    // 3.
    for (int frame = 1; frame <= 3; ++frame) {
        app.update(ms);
        EXPECT_EQ(s_updates, frame);
    }
}
