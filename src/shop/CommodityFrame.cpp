#include "shop/CommodityFrame.h"

#include <algorithm>

#include "app/Application.h"

namespace {

// Times compare as the stored 32-bit values do.
uint32_t timeNow() {
    Application* application = getApplication();
    return application ? static_cast<uint32_t>(application->now) : 0;
}

}  // namespace

CommodityFrame::CommodityFrame(const std::string& baseKey, const std::string& boughtKey)
    : CommodityInConfig(baseKey, boughtKey) {}

uint32_t CommodityFrame::expiryTime() { return std::max(baseCount(), boughtCount()); }

uint32_t CommodityFrame::count() {
    const uint32_t expiry = expiryTime();
    return expiry != 0 && timeNow() <= expiry ? 1 : 0;
}

void CommodityFrame::add(uint32_t hours, bool toBought) {
    const uint32_t start = std::max(expiryTime(), timeNow());
    set(start + hours * 3600u, toBought);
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
