#pragma once
// Goods that keep no stock of their own: the game flow's light power seen
// as a good, the no-ads purchase, and the surprise pack opened when it is
// added. Their base part is always 0 and their bought part their count.

#include <cstdint>
#include <memory>

#include "shop/Commodity.h"

class BonusPack;

// "pentagram_power": counts reactions' worth of light power.
class CommodityPentagramPower : public Commodity {
public:
    // Light power over its step.
    uint32_t count() override;
    // The amount counts reactions: each adds one step of power.
    void add(uint32_t amount, bool toBought) override;
    // The amount is raw power; the power stops at 0.
    void spend(uint32_t amount) override;
    uint32_t baseCount() override { return 0; }
    uint32_t boughtCount() override { return count(); }
    // 0 with the reactions missing below 100 power, else 2 (full).
    int32_t status(float& progress, int32_t& value) override;
};

// "noads_com": owned once bought; cannot be spent.
class CommodityNoAds : public Commodity {
public:
    uint32_t count() override { return 1; }
    // Records the purchase and sends "no_ads_bought".
    void add(uint32_t amount, bool toBought) override;
    void spend(uint32_t) override {}
    uint32_t baseCount() override { return 0; }
    uint32_t boughtCount() override { return count(); }
    int32_t status(float& progress, int32_t& value) override;
};

// "bonuspack": each add opens one random surprise pack and shows it in the
// common reward box, which grants its goods.
class CommodityBonuspack : public Commodity {
public:
    static constexpr char kSurprisePrefix[] = "surprise_chest";
    static constexpr char kDefaultStat[] = "commodity_random_bonuspack";

    uint32_t count() override { return 0; }
    void add(uint32_t amount, bool toBought) override;
    void spend(uint32_t) override {}
    uint32_t baseCount() override { return 0; }
    uint32_t boughtCount() override { return count(); }
    int32_t status(float& progress, int32_t& value) override;

    // The surprise pack: a "surprise_chest…" pack drawn by chance (a draw of
    // 0 takes the first, whatever its chance), else a random day-5 pack
    // without mana; null when there is none.
    static std::shared_ptr<BonusPack> drawSurprisePack();
    // The pack the last add opened; null before the first.
    const std::shared_ptr<BonusPack>& lastPack() const { return m_lastPack; }

private:
    std::shared_ptr<BonusPack> m_lastPack;
};
