// The shipped goods catalogue: it names the goods the play screens use, each
// price names a setting with a price by default, each icon is a picture of
// the image set, and the goods manager loads every good whose kind exists.

#include "shop/CommodityManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Config.h"
#include "core/ScriptableDevice.h"
#include "media/PictureDevice.h"
#include "app/ShellCreators.h"
#include "ui/FactoryKeysEnvironment.h"
#include "utils/XmlHelpers.h"

namespace {

// Goods are made by key, and the keys are entered by the application.
const testing::Environment* const s_keys = enterFactoryKeys(FactoryKeysEnvironment::ApplicationKeys, &addShellFactoryOffers);

const std::string kCatalogue = std::string(PK_DATA_DIR) + "/shop/commodities.xml";
const std::string kImageSet = std::string(PK_DATA_DIR) + "/resolution/1024x768/";

struct Entry {
    std::string name, icon, price;
    int amount = 0;
};

std::vector<Entry> entries() {
    std::vector<Entry> out;
    TiXmlDocument document;
    if (!document.LoadFile(kCatalogue.c_str())) return out;
    const TiXmlElement* root = document.FirstChildElement("Commodities");
    for (const TiXmlElement* e = root ? root->FirstChildElement("Commodity") : nullptr; e;
         e = e->NextSiblingElement("Commodity")) {
        out.push_back({xmlGetString(e, "name", ""), xmlGetString(e, "icon", ""), xmlGetString(e, "price", ""),
                       xmlGetInt(e, "amount", 0)});
    }
    return out;
}

}  // namespace

TEST(ShippedCommodities, NamesThePlayScreensGoodsWithPricesAndIconsThatExist) {
    const std::vector<Entry> goods = entries();
    std::vector<std::string> names;
    for (const Entry& good : goods) names.push_back(good.name);
    EXPECT_EQ(names, (std::vector<std::string>{"mana", "hint1", "hint2", "hint3", "disable_repetitions", "gray",
                                               "dotted"}));

    Config config;
    config.setDefaults();
    for (const Entry& good : goods) {
        SCOPED_TRACE(good.name);
        if (good.name == "mana") {
            EXPECT_EQ(good.price, "") << "mana is what prices are paid in";
            continue;
        }
        EXPECT_TRUE(config.hasKey(good.price)) << good.price;
        EXPECT_GT(config.getUInt(good.price), 0u) << good.price;
        EXPECT_GT(good.amount, 0);
        if (!good.icon.empty()) {
            EXPECT_TRUE(std::ifstream(kImageSet + good.icon).good()) << good.icon;
        }
    }
}

TEST(ShippedCommodities, TheGoodsManagerLoadsEveryGoodWhoseKindExists) {
    installDevice(std::make_unique<PictureDevice>());
    CommodityManager manager;
    manager.load(kCatalogue);
    for (const Entry& good : entries()) {
        SCOPED_TRACE(good.name);
        if (!CommodityManager::createCommodity(good.name)) continue;  // a kind not built yet
        const Commodity* loaded = manager.findCommodity(good.name);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->info().icon, good.icon);
        EXPECT_EQ(loaded->info().price, good.price);
        EXPECT_EQ(loaded->info().amount, good.amount);
    }
    for (const char* name : {"mana", "hint1", "hint2", "hint3"}) EXPECT_NE(manager.findCommodity(name), nullptr) << name;
    installDevice(nullptr);
}
