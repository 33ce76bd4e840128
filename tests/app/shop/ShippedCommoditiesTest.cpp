// The shipped goods catalogue: it names the goods the game uses, each good
// sold for mana names a setting with a price by default, each icon is a
// picture of the image set, every text is in every language; the goods
// manager loads every good whose kind exists; and there is a bonus pack for
// every product sold, for the gifts that name one, and a random pack of day
// 5 without mana.

#include "shop/CommodityManager.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/ShellCreators.h"
#include "core/Config.h"
#include "core/ScriptableDevice.h"
#include "ui/FactoryKeysEnvironment.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

namespace {

// Goods are made by key, and the keys are entered by the application.
const testing::Environment* const s_keys =
    enterFactoryKeys(FactoryKeysEnvironment::ApplicationKeys, &addShellFactoryOffers);

const std::string kCatalogue = std::string(PK_DATA_DIR) + "/shop/commodities.xml";
const std::string kImageSet = std::string(PK_DATA_DIR) + "/resolution/1024x768/";

// Goods never sold for mana: mana itself and those bought with money.
const std::set<std::string> kNotSoldForMana = {"mana", "pentagram_power", "noads_com"};

struct Entry {
    std::string name, icon, price, title, shortDesc, longDesc;
    int amount = 0;
};

struct PackEntry {
    std::string name, header, text;
    std::vector<std::pair<std::string, int>> items;
};

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<Entry> entries() {
    std::vector<Entry> out;
    TiXmlDocument document;
    if (!document.LoadFile(kCatalogue.c_str())) return out;
    const TiXmlElement* root = document.FirstChildElement("Commodities");
    for (const TiXmlElement* e = root ? root->FirstChildElement("Commodity") : nullptr; e;
         e = e->NextSiblingElement("Commodity")) {
        out.push_back({xmlGetString(e, "name", ""), xmlGetString(e, "icon", ""), xmlGetString(e, "price", ""),
                       xmlGetString(e, "title", ""), xmlGetString(e, "short_desc", ""),
                       xmlGetString(e, "long_desc", ""), xmlGetInt(e, "amount", 0)});
    }
    return out;
}

std::vector<PackEntry> packEntries() {
    std::vector<PackEntry> out;
    TiXmlDocument document;
    if (!document.LoadFile(kCatalogue.c_str())) return out;
    const TiXmlElement* root = document.FirstChildElement("Commodities");
    for (const TiXmlElement* e = root ? root->FirstChildElement("BonusPack") : nullptr; e;
         e = e->NextSiblingElement("BonusPack")) {
        PackEntry pack{xmlGetString(e, "name", ""), xmlGetString(e, "header", ""), xmlGetString(e, "text", ""), {}};
        for (const TiXmlElement* item = e->FirstChildElement("Commodity"); item;
             item = item->NextSiblingElement("Commodity"))
            pack.items.emplace_back(xmlGetString(item, "name", ""), xmlGetInt(item, "amount", 0));
        out.push_back(pack);
    }
    return out;
}

// The text keys of one language's string tables.
std::set<std::string> textKeys(const std::string& language) {
    std::set<std::string> keys;
    const std::string folder = std::string(PK_DATA_DIR) + "/localization/" + language;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return keys;
    while (dirent* file = readdir(dir)) {
        const std::string name = file->d_name;
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
        TiXmlDocument document;
        if (!document.LoadFile((folder + "/" + name).c_str())) continue;
        const TiXmlElement* root = document.FirstChildElement("Localization");
        for (const TiXmlElement* s = root ? root->FirstChildElement("String") : nullptr; s;
             s = s->NextSiblingElement("String"))
            keys.insert(xmlGetString(s, "name", ""));
    }
    closedir(dir);
    return keys;
}

// The "what" of every product among the settings as shipped: the built-in
// ones under the shipped settings file.
std::set<std::string> soldProducts() {
    Config config;
    config.setDefaults();
    std::istringstream shipped(fileText(std::string(PK_DATA_DIR) + "/data/config.txt"));
    for (std::string line; std::getline(shipped, line);) {
        const size_t blank = line.find(' ');
        if (blank != std::string::npos) config.setString(line.substr(0, blank), line.substr(blank + 1));
    }
    std::vector<std::string> keys;
    config.keysWithPrefix(keys, "inapp");
    std::set<std::string> what;
    for (const std::string& key : keys) {
        JsonDocument product(config.getString(key));
        const JsonValue value = product.root().child("what");
        if (value.type() == JSON_STRING) what.insert(value.asString());
    }
    return what;
}

class ShippedPacks : public ::testing::Test {
protected:
    void SetUp() override {
        device->files["/res/shop/commodities.xml"] = fileText(kCatalogue);
        goods.load("/res/shop/commodities.xml");
    }

    ScriptableDevice::Install device;
    CommodityManager goods;
};

}  // namespace

TEST(ShippedCommodities, NamesTheGoodsOfTheGameWithPricesIconsAndTexts) {
    // This build's defaults.
    ScriptableDevice::Install device;
    const std::vector<Entry> goods = entries();
    std::vector<std::string> names;
    for (const Entry& good : goods) names.push_back(good.name);
    EXPECT_EQ(names, (std::vector<std::string>{"mana", "hint1", "hint2", "hint3", "undo1", "key", "dotted", "gray",
                                               "luck", "disable_repetitions", "light1", "light2", "light3",
                                               "pentagram_power", "noads_com", "bonuspack"}))
        << "\"disable_repetitions_frame\" stays out: it would make a running timed perk permanent";

    Config config;
    config.setDefaults();
    const std::set<std::string> english = textKeys("EN"), russian = textKeys("RU");
    for (const Entry& good : goods) {
        SCOPED_TRACE(good.name);
        if (kNotSoldForMana.count(good.name)) {
            EXPECT_EQ(good.price, "") << "never sold for mana";
        } else {
            EXPECT_TRUE(config.hasKey(good.price)) << good.price;
            EXPECT_GT(config.getUInt(good.price), 0u) << good.price;
        }
        if (good.name != "mana") { EXPECT_GT(good.amount, 0); }
        EXPECT_TRUE(std::ifstream(kImageSet + good.icon).good()) << good.icon;
        for (const std::string& key : {good.title, good.shortDesc, good.longDesc}) {
            EXPECT_FALSE(key.empty());
            EXPECT_TRUE(english.count(key)) << key << " in EN";
            EXPECT_TRUE(russian.count(key)) << key << " in RU";
        }
    }
}

TEST_F(ShippedPacks, TheGoodsManagerLoadsEveryGoodWhoseKindExists) {
    for (const Entry& good : entries()) {
        SCOPED_TRACE(good.name);
        if (!CommodityManager::createCommodity(good.name)) continue;  // a kind not built yet
        const Commodity* loaded = goods.findCommodity(good.name);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->info().icon, good.icon);
        EXPECT_EQ(loaded->info().price, good.price);
        EXPECT_EQ(loaded->info().amount, good.amount);
        EXPECT_EQ(loaded->info().title, good.title);
    }
    for (const char* name : {"mana", "hint1", "hint2", "hint3", "undo1", "key"})
        EXPECT_NE(goods.findCommodity(name), nullptr) << name;
}

// Every product sold has its pack (the random pack product draws one of day
// 5), and so do the gifts that name theirs.
TEST_F(ShippedPacks, EveryProductAndGiftFindsItsPack) {
    std::set<std::string> wanted = soldProducts();
    ASSERT_TRUE(wanted.count("mana_unlimited"));
    ASSERT_TRUE(wanted.count("bonuspack"));
    wanted.insert({"starterKitBonus", "action_pack3", "free_bonus_smallest"});
    for (const std::string& name : wanted) EXPECT_NE(goods.findBonusPack(name), nullptr) << name;

    for (int draw = 0; draw < 50; ++draw) {
        const std::shared_ptr<BonusPack> random = goods.findBonusPack("bonuspack");
        ASSERT_NE(random, nullptr) << "a day-5 pack without mana has a chance";
        EXPECT_EQ(random->name.find("mana"), std::string::npos);
        EXPECT_FALSE(random->items.empty());
    }
}

// Items name goods of the catalogue with an amount; texts are in every
// language.
TEST(ShippedCommodities, EveryPackItemNamesAGoodOfTheCatalogueAndItsTextsExist) {
    std::set<std::string> goods;
    for (const Entry& good : entries()) goods.insert(good.name);
    const std::set<std::string> english = textKeys("EN"), russian = textKeys("RU");
    std::set<std::string> names;
    for (const PackEntry& pack : packEntries()) {
        SCOPED_TRACE(pack.name);
        EXPECT_TRUE(names.insert(pack.name).second) << "one pack of each name";
        EXPECT_NE(pack.name, "bonuspack") << "it would hide the random pack";
        EXPECT_FALSE(pack.items.empty());
        for (const auto& item : pack.items) {
            EXPECT_TRUE(goods.count(item.first)) << item.first;
            EXPECT_NE(item.second, 0) << item.first;
        }
        for (const std::string& key : {pack.header, pack.text}) {
            EXPECT_TRUE(english.count(key)) << key << " in EN";
            EXPECT_TRUE(russian.count(key)) << key << " in RU";
        }
    }
}
