#pragma once
// The one registry of goods and bonus packs, by name. The application owns
// it, fills it from the shop catalogue and the packs held in settings while
// loading, updates every good once a frame, and re-reads the settings packs
// after each settings download; nearly every part of the game finds a good
// here before counting, adding or spending it. Goods are never added or
// removed after loading. Packs are shared with whoever asks for one, so a
// pack replaced or removed here stays whole for its holders; the pack table
// takes a lock of its own. It is also the view of the goods that the layers
// below the shop are given.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Goods.h"
#include "shop/BonusPack.h"
#include "shop/Commodity.h"

class Config;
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
    // The settings keys that hold what the player owns of the goods: the
    // base and bought parts, a hint's recharge time, the active light.
    std::vector<std::string> quantityKeys() const;
    // Every good's update, in name order; once a frame, main thread.
    void updateAll();
    // A JSON object of every good's name and count.
    std::string toJson() const;

    // The pack of exactly that name; without one, the name "bonuspack"
    // draws a new random pack of day 5 on each call (randomPackForDay(5,
    // true)). Null when there is none.
    std::shared_ptr<BonusPack> findBonusPack(const std::string& name) const;
    // A random pack of the day, weighted by chance: packs of that day, and
    // from day 5 on the packs of day 5 too; excludeMana leaves out packs
    // whose name holds "mana". Null when no candidate has a chance above 0.
    // Draws once from the process-wide 15-bit random source.
    std::shared_ptr<BonusPack> randomPackForDay(int32_t day, bool excludeMana) const;
    // Appends every pack whose name starts with the prefix, in name order;
    // true when it appended any.
    bool collectPacksWithPrefix(std::vector<std::shared_ptr<BonusPack>>& packs, const std::string& prefix) const;
    // A new pack read from the JSON text, stored under the name inside it
    // (the empty name for a text that is no JSON), in place of any pack of
    // that name.
    std::shared_ptr<BonusPack> addBonusPackJson(const std::string& text);
    void registerBonusPack(const std::string& json) override { addBonusPackJson(json); }
    // Nothing when there is no pack of that name.
    void removeBonusPack(const std::string& name);
    // addBonusPackJson of every setting whose key starts with "bonus_pack_"
    // (stored values and defaults), in key order: the packs that settings
    // downloads bring. The application's settings store, or the given one.
    void reloadConfigBonusPacks();
    void reloadConfigBonusPacks(const Config& config);

private:
    std::shared_ptr<BonusPack> storePack(std::shared_ptr<BonusPack> pack);

    std::map<std::string, std::unique_ptr<Commodity>> m_goods;
    // Packs point at these goods; the manager lives with the application,
    // longer than anything that holds a pack.
    mutable std::mutex m_packsLock;
    std::map<std::string, std::shared_ptr<BonusPack>> m_packs;
};

