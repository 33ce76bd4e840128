#pragma once
// "disable_repetitions": the perk that keeps reactions already made from
// being offered again, owned for good once bought. Owned is stored as
// 2147483647 in the bought part and 0 in the base part; the timed form
// ("disable_repetitions_frame") writes expiry times into the same keys, so
// making this good turns a timed perk still running into a permanent one.
// Made by the goods manager from the catalogue; main thread only.

#include <cstdint>

#include "shop/CommodityFrame.h"
#include "shop/CommodityInConfig.h"

class CommodityDisableRepetitions : public CommodityInConfig {
public:
    // The largest signed 32-bit value: the mark of a perk owned for good.
    static constexpr uint32_t kOwned = 2147483647u;

    // Converts the stored values at once: owned when either part is later
    // than now (a running timed perk, or the owned mark), else not.
    explicit CommodityDisableRepetitions(PerkClock clock = systemUnixTime);

    // 1 when owned, else 0.
    uint32_t count() override;
    // Any amount but 0 grants the perk for good; 0 takes it away. Which part
    // it was meant for makes no difference.
    void add(uint32_t amount, bool toBought) override;
    // Any amount but 0 takes the perk away.
    void spend(uint32_t amount) override;
    // Owned: 1, sold back at half the price; else 0, one purchase owning it.
    int32_t status(float& progress, int32_t& value) override;

private:
    void store(bool owned);
};
