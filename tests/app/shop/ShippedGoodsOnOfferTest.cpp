// Every good the shipped game sells or gives changes something the player
// can see: the shop's rows, the bonus packs of the catalogue, the presents,
// the wheel's prizes, the chest and the daily packs of the shipped settings.
// Each good is added through the goods manager, and its count or state must
// move; a hint good must also show its count where the play screens offer
// it (the element hint is free and shows none, so it is neither sold nor
// given).

#include <dirent.h>
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "RewardWorld.h"
#include "core/ConfigKeys.h"
#include "shop/CommodityFrame.h"
#include "shop/CommoditySpecial.h"
#include "utils/XmlHelpers.h"
#include "utils/json/JsonDocument.h"

namespace {

const std::string kData = PK_DATA_DIR;

// Calls `visit` with every element of every XML file under the folder.
void eachElement(const std::string& folder, const std::function<void(const TiXmlElement&)>& visit) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        if (entry->d_type == DT_DIR) {
            eachElement(path, visit);
            continue;
        }
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".xml") != 0) continue;
        TiXmlDocument document;
        if (!document.LoadFile(path.c_str())) continue;
        std::function<void(const TiXmlElement&)> walk = [&](const TiXmlElement& element) {
            visit(element);
            for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
                walk(*child);
        };
        if (const TiXmlElement* root = document.RootElement()) walk(*root);
    }
    closedir(dir);
}

bool hasChildNamed(const TiXmlElement& element, const std::string& name) {
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        if (xmlGetString(child, "name", "") == name || hasChildNamed(*child, name)) return true;
    return false;
}

// The goods of a JSON list of items ({"name", "amount"}).
void addItems(const JsonValue& items, const std::string& where, std::map<std::string, std::string>& offered) {
    for (JsonValue item = items.firstChild(); item.isValid(); item = item.nextSibling())
        offered.emplace(item.child("name").asString(), where);
}

}  // namespace

TEST(ShippedGoodsOnOffer, EveryGoodSoldOrWonChangesACountThePlayerSees) {
    RewardWorld world;
    std::map<std::string, std::string> offered;  // good -> where the player gets it

    // Sold in the shop, and the hint offers of the play screens.
    std::map<std::string, bool> hintShowsCount;
    eachElement(kData + "/aspect", [&](const TiXmlElement& element) {
        const std::string good = xmlGetString(&element, "commodity", "");
        if (good.empty()) return;
        if (element.ValueStr() == "ShopItem") offered.emplace(good, "the shop");
        if (element.ValueStr() == "HintItem") hintShowsCount[good] = hasChildNamed(element, "remain");
    });
    ASSERT_FALSE(offered.empty());

    // The catalogue's packs: products, gifts, the wheel's chest.
    TiXmlDocument catalogue;
    ASSERT_TRUE(catalogue.LoadFile((kData + "/shop/commodities.xml").c_str()));
    for (const TiXmlElement* pack = catalogue.RootElement()->FirstChildElement("BonusPack"); pack;
         pack = pack->NextSiblingElement("BonusPack"))
        for (const TiXmlElement* item = pack->FirstChildElement("Commodity"); item;
             item = item->NextSiblingElement("Commodity"))
            offered.emplace(xmlGetString(item, "name", ""), "the pack " + xmlGetString(pack, "name", ""));

    // Presents handed out while playing.
    TiXmlDocument presents;
    ASSERT_TRUE(presents.LoadFile((kData + "/data/present.xml").c_str()));
    for (const TiXmlElement* present = presents.RootElement()->FirstChildElement("present"); present;
         present = present->NextSiblingElement("present")) {
        const TiXmlElement* reward = present->FirstChildElement("rewards");
        ASSERT_NE(reward, nullptr);
        offered.emplace(reward->GetText() ? reward->GetText() : "", "a present");
    }

    // The wheel's prizes that can come up, as the shipped settings have them;
    // the special prizes ("_CHEST_", ...) are not goods.
    JsonDocument wheel(world.config().getString(ConfigKey::fortune_wheel_slots));
    ASSERT_EQ(wheel.root().type(), JSON_OBJECT);
    for (JsonValue slot = wheel.root().firstChild(); slot.isValid(); slot = slot.nextSibling())
        if (slot.name()[0] != '_' && slot.child("appear_prob").asInt() > 0 && slot.child("choose_prob").asInt() > 0)
            offered.emplace(slot.name(), "the wheel");

    // The chest's rewards: name, weight and amount, again and again.
    std::istringstream chest(world.config().getString(ConfigKey::chest_bonuses));
    std::string name;
    int weight = 0, amount = 0;
    while (chest >> name >> weight >> amount) offered.emplace(name, "the chest");
    ASSERT_TRUE(offered.count("mana"));

    // The daily packs of the settings.
    std::vector<std::string> keys;
    world.config().keysWithPrefix(keys, ConfigKey::bonus_pack_prefix);
    for (const std::string& key : keys) {
        JsonDocument pack(world.config().getString(key));
        addItems(pack.root().child("items"), key, offered);
    }

    // The no-ads perk's pack is kept for its store product, which this
    // build offers nowhere (nor does it show advertisements).
    offered.erase("noads_com");
    for (const auto& entry : offered) {
        SCOPED_TRACE(entry.first + " from " + entry.second);
        Commodity* good = world.goods().findCommodity(entry.first);
        ASSERT_NE(good, nullptr) << "no such good";
        // The surprise pack opens one of the catalogue's surprise packs,
        // whose goods are checked with the rest.
        if (dynamic_cast<CommodityBonuspack*>(good)) continue;
        float progress = 1.0f;
        int32_t value = 0;
        const uint32_t countBefore = good->count();
        const int32_t statusBefore = good->status(progress, value);
        const int32_t valueBefore = value;
        // A timed good shows the time it has left.
        auto* timed = dynamic_cast<CommodityFrame*>(good);
        const uint32_t expiryBefore = timed ? timed->expiryTime() : 0;
        good->add(1, false);
        progress = 1.0f;
        value = 0;
        const int32_t statusAfter = good->status(progress, value);
        EXPECT_TRUE(good->count() != countBefore || statusAfter != statusBefore || value != valueBefore ||
                    (timed && timed->expiryTime() != expiryBefore))
            << "adding it changes nothing";
        const auto hint = hintShowsCount.find(entry.first);
        if (hint != hintShowsCount.end()) {
            EXPECT_TRUE(hint->second) << "the play screens show no count of it";
        }
    }
}
