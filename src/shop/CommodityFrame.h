#pragma once
// A time-limited good: both stored parts are expiry times (unix seconds, 32
// bits) and the good is active until the later of the two. The frame perks
// and the luck derive from it with their own settings keys.

#include <cstdint>
#include <string>

#include "shop/CommodityInConfig.h"

class CommodityFrame : public CommodityInConfig {
public:
    CommodityFrame(const std::string& baseKey, const std::string& boughtKey);

    // The later of the two stored expiry times.
    uint32_t expiryTime();
    // 1 while the application's time has not passed the expiry, else 0; an
    // expiry of 0 is never active.
    uint32_t count() override;
    // Adds hours from the current expiry while active, else from now; only
    // the selected part is written.
    void add(uint32_t hours, bool toBought) override;
    // Any amount but 0 ends the good.
    void spend(uint32_t amount) override;
    // Active: 2, progress and value untouched; else 0 with one purchase
    // worth 24 hours.
    int32_t status(float& progress, int32_t& value) override;
};
