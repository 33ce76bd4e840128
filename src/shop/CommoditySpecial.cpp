/*
 * Holds three goods that keep no quantity of their own: the light power good maps its count onto
 * the game's light power in whole steps, the no-ads good sets a settings flag and sends an event,
 * and the surprise pack draws a pack through the shop's goods manager and hands it to the reward
 * box or gives it directly.
 */
#include "shop/CommoditySpecial.h"

#include <vector>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "game/LightPower.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "utils/Random15.h"
#include "utils/ofLog.h"

// --- Light power ---

uint32_t CommodityPentagramPower::count() {
    const uint32_t step = getLightPowerStep();
    // Counts whole steps: power 45 with step 20 counts 2; a step of 0 counts nothing instead of
    // dividing by zero.
    return step == 0 ? 0 : getLightPower() / step;
}

void CommodityPentagramPower::add(uint32_t amount, bool) {
    // Each unit adds one step; the sum is done in 64 bits and capped at the largest 32-bit value.
    const uint64_t wanted = static_cast<uint64_t>(getLightPower()) + static_cast<uint64_t>(amount) * getLightPowerStep();
    setLightPower(wanted > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(wanted));
}

void CommodityPentagramPower::spend(uint32_t amount) {
    const uint32_t power = getLightPower();
    // Spending more than there is empties the light; it never wraps round
    // to a full one.
    setLightPower(power >= amount ? power - amount : 0);
}

int32_t CommodityPentagramPower::status(float& progress, int32_t& value) {
    progress = 1.0f;
    const uint32_t power = getLightPower();
    if (power >= 100) {
        value = 0;
        return 2;
    }
    const uint32_t step = getLightPowerStep();
    // The steps still missing to 100: power 40 with step 20 gives 3.
    value = step == 0 ? 0 : static_cast<int32_t>((100 - power) / step);
    return 0;
}

// --- No ads ---

void CommodityNoAds::add(uint32_t, bool) {
    if (Config* config = appConfig()) config->setBool(ConfigKey::ad_inapp_bought, true);
    sendEventByName(ConfigKey::no_ads_bought, nullptr);
}

// progress and value are left as the caller set them.
int32_t CommodityNoAds::status(float&, int32_t&) { return 3; }

// --- Surprise pack ---

std::shared_ptr<BonusPack> CommodityBonuspack::drawSurprisePack() {
    CommodityManager* goods = shopGoods();
    if (!goods) return nullptr;
    std::vector<std::shared_ptr<BonusPack>> candidates;
    goods->collectPacksWithPrefix(candidates, kSurprisePrefix);
    // With no surprise pack stored, the draw falls back to a day-5 pack without mana.
    if (candidates.empty()) return goods->randomPackForDay(5, true);
    int64_t sum = 0;
    for (const auto& pack : candidates) sum += pack->chance;
    // When the chances sum to 0 or less, one pack is picked by a plain random index.
    if (sum <= 0) return candidates[static_cast<size_t>(rand15()) % candidates.size()];
    // Otherwise a number below the sum is drawn and the first pack whose running total of chances
    // reaches it is returned.
    const int64_t drawn = rand15() % sum;
    int64_t running = 0;
    for (const auto& pack : candidates) {
        running += pack->chance;
        if (running >= drawn) return pack;
    }
    return candidates.back();
}

void CommodityBonuspack::add(uint32_t, bool) {
    std::shared_ptr<BonusPack> pack = drawSurprisePack();
    if (!pack) {
        logMessage(OF_WARNING, "CommodityBonuspack: no surprise pack and no day-5 pack to open; nothing is given");
        return;
    }
    m_lastPack = pack;
    // The pack is the object the manager stores, so the default stat stays on it for every other
    // holder too.
    if (pack->stat.empty()) pack->stat = kDefaultStat;
    if (BonusChecker* checker = BonusChecker::instance()) {
        checker->showReward(nullptr, pack.get(), "SHOP_INAPP_SUCCESS_MESSAGE", nullptr);
    } else if (pack->needApply) {
        // Without the reward box the goods are still given.
        pack->give(false);
    }
}

int32_t CommodityBonuspack::status(float& progress, int32_t& value) {
    progress = 1.0f;
    value = 0;
    return 0;
}
