// The timed sale after a purchase: which product goes on sale, its extra
// mana, its window on the application's clock, the file that carries it
// across a restart, and the purchase that gives it.

#include "shop/AutoAction.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/BackgroundWriter.h"
#include "core/ConfigKeys.h"
#include "media/PictureDevice.h"
#include "shop/InAppManager.h"
#include "app/shop/RewardWorld.h"

namespace {

// The world's base time. Every test sets the application clock as an offset from it.
const int64_t kStart = RewardWorld::kNow;

class AutoActionWorld : public testing::Test {
protected:
    void SetUp() override {
        // The device flags enable in-app purchases and let purchases go ahead, and the config key
        // below turns the timed sale on.
        device().flags["isInAppEnabled"] = true;
        device().flags["buyInApp"] = true;
        world.config().setString(ConfigKey::auto_action_enable, "1");
        // A raw pointer is kept before ownership moves into the application, which owns the
        // manager until TearDown clears it.
        auto made = std::make_unique<InAppManager>();
        made->setStorePath(world.app().dataPath("purchases.xml"));
        manager = made.get();
        world.app().setInAppManager(std::move(made));
        manager->start();
        // Every default product priced, as the store answers.
        std::vector<StringTriple> products;
        // Every default entry is priced under its store id (the third field). The sale's walk
        // starts at the first priced entry, so unpriced entries would change the cases below.
        for (const StringTriple& entry : manager->productEntries()) products.emplace_back(entry.third, "1.99 USD", "");
        manager->setProducts(products);
    }
    void TearDown() override {
        // The sale is removed before the manager it works with.
        world.app().setTimedSale(nullptr);
        world.app().setInAppManager(nullptr);
    }

    PictureDevice& device() { return *static_cast<PictureDevice*>(getDevice()); }
    AutoAction& restart() {
        // Pending background writes are flushed first so the new AutoAction reads the latest file.
        // The old sale is dropped before the new one is made, so two never exist at once.
        flushSavedDocuments();
        world.app().setTimedSale(nullptr);
        world.app().setTimedSale(std::make_unique<AutoAction>());
        return *world.app().getTimedSale();
    }
    std::string fileText() {
        flushSavedDocuments();
        std::string text;
        readSavedDocument(world.app().dataPath(AutoAction::kFile), text);
        return text;
    }
    void writeFile(const std::string& text) {
        // The flush comes first so that a queued write cannot land after, and overwrite, the text
        // written here.
        flushSavedDocuments();
        std::ofstream(world.app().dataPath(AutoAction::kFile)) << text;
    }
    std::string onSale(AutoAction& sale) {
        std::string ids;
        // Builds a space-separated list of ids in the order actions() yields them. An empty string
        // means nothing is on sale.
        for (const AutoAction::ActionData& action : sale.actions()) ids += (ids.empty() ? "" : " ") + action.id;
        return ids;
    }
    int32_t autoMana(const std::string& storeId) {
        std::shared_ptr<BonusPack> pack = world.goods().findBonusPack(storeId + "_auto");
        // Returns −1 when no "_auto" pack exists, which keeps "no pack" apart from a pack with 0
        // mana.
        return pack ? pack->amountOf("mana") : -1;
    }

    RewardWorld world;
    InAppManager* manager = nullptr;
    EventRecorder events{"e_update_inapp_widget"};
};

} // namespace

TEST_F(AutoActionWorld, WhichProductGoesOnSaleAfterAPurchase) {
    struct Case {
        const char* bought;
        const char* onSale;
    };
    const Case cases[] = {
        {"mana200", "mana450"},         // the next entry that sells mana
        {"mana30000", ""},              // unlimited mana is no plain mana; the starter kit's bonus ends the walk
        {"inappStarterKit", "mana200"}, // the walk starts at the first priced entry
        {"", ""},
        {"no_such_product", ""},
    };
    for (const Case& c : cases) {
        AutoAction& sale = restart();
        world.app().now = kStart;
        // An empty or unknown product id is expected to put nothing on sale.
        sale.onProductPurchased(c.bought);
        EXPECT_EQ(onSale(sale), c.onSale) << c.bought;
        // Ended, so the next case starts from nothing.
        world.app().now = kStart - 1;
        sale.update();
        EXPECT_EQ(onSale(sale), "");
    }
}

TEST_F(AutoActionWorld, ASaleGivesTwentyPerCentMoreManaLastsItsWindowAndSurvivesARestart) {
    AutoAction& sale = restart();
    world.app().now = kStart;
    // The completed order lets the device answer the purchase below. The sale starts on that
    // answer, not on buy.
    device().completedOrders.insert({"mana200", "T-1"});
    ASSERT_TRUE(manager->buy("mana200"));
    events.clear();
    device().purchaseAnswer("mana200", "T-1", true, "Ok");
    EXPECT_EQ(onSale(sale), "mana450") << "the store's answer starts the sale";
    // Starting the sale sends exactly one widget-update event.
    EXPECT_EQ(events.count("e_update_inapp_widget"), 1u);
    // The manager's update runs before the "_auto" pack is checked.
    manager->update(16);
    // Worked example: 450 × 20 % = 90.
    EXPECT_EQ(autoMana("mana450"), 90) << "20 % of 450";
    const AutoAction::ActionData* action = sale.findAction("mana450");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->StartTime, kStart);
    EXPECT_EQ(action->infoID, "inapp2");
    EXPECT_EQ(AutoAction::bonusPackName(*action), "mana450_auto");
    const StringTriple* entry = manager->findEntryByStoreId("mana450");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(manager->timedBonus(*entry).pack, "mana450_auto");
    // The window lasts 7200 seconds from the start.
    EXPECT_EQ(manager->timedBonus(*entry).endTime, kStart + 7200);

    std::vector<AutoAction::ActionData> stored;
    ASSERT_TRUE(AutoAction::parseActions(fileText(), stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "mana450");
    EXPECT_EQ(stored[0].infoID, "inapp2");
    EXPECT_EQ(stored[0].StartTime, kStart);
    // The file is written without an XML declaration, with each Action on its own tab-indented
    // line.
    EXPECT_EQ(fileText().find("<?xml"), std::string::npos);
    EXPECT_NE(fileText().find("\n\t<Action"), std::string::npos) << "tab indent";

    // A restart keeps it, with its pack.
    world.goods().removeBonusPack("mana450_auto");
    AutoAction& again = restart();
    EXPECT_EQ(onSale(again), "mana450");
    EXPECT_EQ(autoMana("mana450"), 90);

    // Bought while it runs: the extra mana comes with the product's own.
    const uint32_t before = world.good("mana").count();
    world.app().now = kStart + 100;
    device().completedOrders.insert({"mana450", "T-2"});
    ASSERT_TRUE(manager->buy("mana450"));
    device().purchaseAnswer("mana450", "T-2", true, "Ok");
    manager->update(16);
    // Buying the product on sale gives its own 450 plus the sale's 90, so 540 more in all.
    EXPECT_EQ(world.good("mana").count(), before + 450 + 90);
    EXPECT_EQ(onSale(again), "mana450 mana1000") << "and the next product goes on sale";

    // Running at its last second, gone one second later.
    events.clear();
    // The end is inclusive: kStart + 7200 still runs, and no event is sent.
    world.app().now = kStart + 7200;
    again.update();
    EXPECT_EQ(onSale(again), "mana450 mana1000");
    EXPECT_EQ(events.count("e_update_inapp_widget"), 0u);
    // One second later the sale ends, its pack goes, one event is sent, and the file is rewritten
    // with only mana1000.
    world.app().now = kStart + 7201;
    again.update();
    EXPECT_EQ(onSale(again), "mana1000");
    EXPECT_EQ(autoMana("mana450"), -1);
    EXPECT_EQ(events.count("e_update_inapp_widget"), 1u);
    stored.clear();
    ASSERT_TRUE(AutoAction::parseActions(fileText(), stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].id, "mana1000");
    // A second update with nothing left to end sends no further event.
    again.update();
    EXPECT_EQ(events.count("e_update_inapp_widget"), 1u) << "nothing more to end";
}

TEST_F(AutoActionWorld, OffByDefaultNothingLoadsOrStarts) {
    // "false" counts as off. The valid stored sale is then neither loaded nor rebuilt, and a
    // purchase starts nothing.
    world.config().setString(ConfigKey::auto_action_enable, "false");
    writeFile("<Actions><Action id=\"mana450\" infoID=\"inapp2\"><StartTime>1700000000</StartTime>"
              "<Bonus>{\"name\": \"mana450_auto\", \"items\": [{\"name\": \"mana\", \"amount\": 90}]}</Bonus>"
              "</Action></Actions>");
    world.app().now = kStart;
    AutoAction& sale = restart();
    EXPECT_EQ(onSale(sale), "");
    sale.onProductPurchased("mana200");
    EXPECT_EQ(onSale(sale), "");
    EXPECT_EQ(autoMana("mana450"), -1);
}

TEST_F(AutoActionWorld, LoadingDropsEndedFutureAndBrokenSalesAndRebuildsThePackFromTheCatalogue) {
    world.app().now = kStart;
    // A sale from the future (the clock was turned back), one ended, one
    // whose stored pack would replace "mana200" with a fortune, one with a
    // product the catalogue has no pack for.
    writeFile("<Actions>"
              "<Action id=\"mana1000\" infoID=\"inapp3\"><StartTime>1700000100</StartTime><Bonus/></Action>"
              "<Action id=\"mana3000\" infoID=\"inapp4\"><StartTime>1690000000</StartTime><Bonus/></Action>"
              "<Action id=\"mana450\" infoID=\"inapp2\"><StartTime>1699999000</StartTime>"
              "<Bonus>{\"name\": \"mana200\", \"items\": [{\"name\": \"mana\", \"amount\": 99999}]}</Bonus></Action>"
              "<Action id=\"nothing\" infoID=\"inapp9\"><StartTime>1699999000</StartTime><Bonus/></Action>"
              "<Action><StartTime>soon</StartTime></Action>"
              "</Actions>");
    AutoAction& sale = restart();
    // Of the five stored entries, only mana450 is kept: its start is in the past and within its
    // window.
    EXPECT_EQ(onSale(sale), "mana450");
    // The stored pack named "mana200" with 99999 mana is not applied. The mana450_auto pack is
    // made again from the catalogue at 90, and the stored start time is kept.
    EXPECT_EQ(world.goods().findBonusPack("mana200")->amountOf("mana"), 200) << "the catalogue's pack is untouched";
    EXPECT_EQ(autoMana("mana450"), 90);
    EXPECT_EQ(sale.findAction("mana450")->StartTime, 1699999000u);

    // An empty file, text that is not XML and an unclosed element each load as no sale.
    for (const char* broken : {"", "not xml <", "<Actions><Action"}) {
        writeFile(broken);
        EXPECT_EQ(onSale(restart()), "") << broken;
    }
}

TEST_F(AutoActionWorld, ATableNamingAProductTwiceKeepsOneSaleAndMovesItsWindow) {
    // A table that maps two products to the same target.
    world.config().setString(ConfigKey::auto_action_info, R"({"mana200": "mana3000", "mana450": "mana3000"})");
    AutoAction& sale = restart();
    world.app().now = kStart;
    // The second purchase, an hour later, moves the one mana3000 sale's start to kStart + 3600
    // instead of adding a second sale.
    sale.onProductPurchased("mana200");
    world.app().now = kStart + 3600;
    sale.onProductPurchased("mana450");
    // Once a table is set, a product not listed in it starts nothing, so the catalogue walk is not
    // used.
    sale.onProductPurchased("mana1000");  // not in the table
    EXPECT_EQ(onSale(sale), "mana3000");
    // Worked example: 3000 × 20 % = 600.
    EXPECT_EQ(autoMana("mana3000"), 600);
    // The first window would end at kStart + 7200, but the moved window runs to kStart + 10800.
    world.app().now = kStart + 7201;
    sale.update();
    EXPECT_EQ(onSale(sale), "mana3000") << "the second purchase moved the window";
    EXPECT_EQ(autoMana("mana3000"), 600);
    world.app().now = kStart + 3600 + 7201;
    sale.update();
    EXPECT_EQ(onSale(sale), "");
}
