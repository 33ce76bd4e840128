#pragma once
// A good: anything the player owns in a quantity that the shop can sell or
// grant (mana, hints, keys, perks, light). Every kind answers the same
// operations, so callers look a good up by name in the CommodityManager and
// count, add and spend it without knowing its kind. The manager owns the
// goods; each good owns its description.

#include <cstdint>
#include <string>

#include "core/FactoryObject.h"

// What the catalogue says about a good. The name comes first: listeners of
// the goods' events read it from the description they are handed.
struct CommodityInfo {
    std::string name;
    std::string icon;
    std::string short_desc;
    std::string long_desc;
    std::string title;
    // The name of the setting that holds the price in mana.
    std::string price;
    int32_t amount = 0;
    std::string icon_big;
};

class Commodity : public im::FactoryObject {
public:
    // Sent after a change of a good's quantity; the parameter is its CommodityInfo.
    static constexpr char kChangedEvent[] = "commodity_cgf_changed";

    Commodity() = default;
    ~Commodity() override = default;
    Commodity(const Commodity&) = delete;
    Commodity& operator=(const Commodity&) = delete;

    virtual uint32_t count() = 0;
    // toBought selects the bought part of the quantity (purchases), else the
    // free part (rewards, recharges, server grants).
    virtual void add(uint32_t amount, bool toBought) = 0;
    // Takes from the free part first, then from the bought part; never below 0.
    virtual void spend(uint32_t amount) = 0;
    // Called once per frame by the goods manager.
    virtual void update() {}
    virtual bool needsRecharge() { return false; }
    virtual uint32_t baseCount() = 0;
    virtual uint32_t boughtCount() = 0;
    // How the shop offers the good: 0 can be bought, 1 owned for good, 2
    // active (not buyable). The caller sets progress to 1 and value to 0
    // first; a kind may leave them as they are. Plain goods can be bought.
    virtual int32_t status(float& progress, int32_t& value) {
        (void)progress;
        (void)value;
        return 0;
    }

    CommodityInfo& info() { return m_info; }
    const CommodityInfo& info() const { return m_info; }
    const std::string& name() const { return m_info.name; }

private:
    CommodityInfo m_info;
};
