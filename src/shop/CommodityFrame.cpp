/*
 * Implements the timed goods on top of CommodityInConfig's two settings keys, asking the injected
 * clock for the time on every call.
 */
#include "shop/CommodityFrame.h"

#include <algorithm>
#include <ctime>

int64_t systemUnixTime() { return static_cast<int64_t>(std::time(nullptr)); }

CommodityFrame::CommodityFrame(const std::string& baseKey, const std::string& boughtKey, PerkClock clock)
    : CommodityInConfig(baseKey, boughtKey), m_clock(std::move(clock)) {}

uint32_t CommodityFrame::expiryTime() { return std::max(baseCount(), boughtCount()); }

uint32_t CommodityFrame::count() {
    const uint32_t expiry = expiryTime();
    return expiry != 0 && now() <= static_cast<int64_t>(expiry) ? 1 : 0;
}

void CommodityFrame::add(uint32_t hours, bool toBought) {
    const int64_t start = std::max(static_cast<int64_t>(expiryTime()), now());
    // Hours are widened before the multiplication, so any 32-bit count fits. With now 1000 and no
    // expiry, 2 hours end at 8200; with an expiry of 5000 still ahead, they end at 12200.
    const int64_t end = start + static_cast<int64_t>(hours) * 3600;
    set(static_cast<uint32_t>(std::clamp<int64_t>(end, 0, UINT32_MAX)), toBought);
}

void CommodityFrame::spend(uint32_t amount) {
    if (amount == 0) return;
    set(0, true);
    set(0, false);
}

int32_t CommodityFrame::status(float& progress, int32_t& value) {
    if (count() != 0) return 2;
    progress = 1.0f;
    value = 24;
    return 0;
}

int32_t CommodityLuck::status(float& progress, int32_t& value) {
    progress = 1.0f;
    if (count() != 0) {
        value = 1;
        return 2;
    }
    value = 2;
    return 0;
}
