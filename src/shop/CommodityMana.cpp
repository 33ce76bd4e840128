/*
 * Mana builds on the two-part settings good: add and spend wrap the base versions with mana
 * events, and spend reads the unlimited flag and the depleted threshold from the store on each
 * call.
 */
#include "shop/CommodityMana.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "utils/StringUtils.h"

CommodityMana::CommodityMana()
    : CommodityInConfig(ConfigKey::initgame_params_mana, ConfigKey::initgame_params_mana_buy) {}

void CommodityMana::add(uint32_t amount, bool toBought) {
    CommodityInConfig::add(amount, toBought);
    sendEventByName(blink_mana, this);
}

void CommodityMana::spend(uint32_t amount) {
    sendEventByName(mana_subtracted, this, EventParameter::fromNumber(amount));
    Config* store = config();
    bool unlimited = false;
    if (store) {
        bool whole = false;
        uint32_t purchased = parseUInt(store->getString(ConfigKey::mana_unlimited_purchased), whole);
        // "" parses as a whole 0; a word is no number and leaves mana limited.
        unlimited = whole && purchased != 0;
    }
    if (!unlimited) CommodityInConfig::spend(amount);
    // Without a store the threshold is 0, so the event fires only once the count is 0; the check
    // runs after the spend, also while mana is unlimited.
    const uint32_t threshold = store ? store->getUInt(ConfigKey::social_net_mana_depleted_threshold) : 0;
    if (count() <= threshold) sendEventByName(event_mana_depleted, this);
}

int32_t CommodityMana::status(float& progress, int32_t& value) {
    progress = 1.0f;
    value = 1;
    return 2;
}
