#pragma once
// The one registry of goods, by name. The application owns it, fills it from
// the shop catalogue while loading, and nearly every part of the game finds a
// good here before counting, adding or spending it. Goods are never added or
// removed after loading; lookups run on the main thread. It is also the
// view of the goods that the layers below the shop are given.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Goods.h"
#include "shop/BonusPack.h"
#include "shop/Commodity.h"

class TiXmlElement;

class CommodityManager : public Goods {
public:
    // Goods are made by their factory keys, which the application enters
    // (registerCommodityClasses) when it is constructed.
    CommodityManager();
    ~CommodityManager() override;
    CommodityManager(const CommodityManager&) = delete;
    CommodityManager& operator=(const CommodityManager&) = delete;

    // Reads one catalogue file (root "Commodities", one "Commodity" child per
    // good, one "BonusPack" child per pack) through the device's resource
    // access and adds its goods and packs. A later pack of a name replaces
    // the earlier one. A good
    // whose name is already registered keeps its first description; entries
    // without a name or whose name is no good's factory key are skipped. A
    // missing or broken file adds nothing and gets one log line.
    void load(const std::string& path);
    // A new good of the class registered under the key (letter case ignored);
    // null when there is none or the object is no good.
    static std::unique_ptr<Commodity> createCommodity(const std::string& key);
    // Fills the description from a catalogue entry's attributes.
    static void readDescription(const TiXmlElement* entry, CommodityInfo& info);

    // The good of exactly that name, or null.
    Commodity* findCommodity(const std::string& name) const;
    // The goods by name; a name that is no good counts nothing and changes
    // nothing.
    bool hasGood(const std::string& name) const override { return findCommodity(name) != nullptr; }
    uint32_t countGood(const std::string& name) const override;
    void addGood(const std::string& name, uint32_t amount, bool toBought) override;
    void spendGood(const std::string& name, uint32_t amount) override;
    // The bonus pack of exactly that name, or null.
    BonusPack* findBonusPack(const std::string& name) const;
    // The settings keys that hold the quantities of the goods kept in the
    // settings store (base and bought parts).
    std::vector<std::string> quantityKeys() const;

private:
    std::map<std::string, std::unique_ptr<Commodity>> m_goods;
    // Packs point at goods: declared after them, so they go first.
    std::map<std::string, std::unique_ptr<BonusPack>> m_packs;
};

