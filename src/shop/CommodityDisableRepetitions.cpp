/*
 * Keeps the permanent perk in CommodityInConfig's two settings keys. The constructor, add and
 * spend all write through store, so this class only ever writes the owned mark in the bought part,
 * or 0 in both parts.
 */
#include "shop/CommodityDisableRepetitions.h"

CommodityDisableRepetitions::CommodityDisableRepetitions(PerkClock clock)
    : CommodityInConfig("initgame_params_disable_repetitions", "initgame_params_disable_repetitions_buy") {
    const int64_t now = clock ? clock() : systemUnixTime();
    store(now < static_cast<int64_t>(baseCount()) || now < static_cast<int64_t>(boughtCount()));
}

void CommodityDisableRepetitions::store(bool owned) {
    set(owned ? kOwned : 0, true);
    set(0, false);
}

uint32_t CommodityDisableRepetitions::count() {
    // The parts are summed in 64 bits, so two large stored times cannot wrap round to the mark.
    return static_cast<uint64_t>(baseCount()) + boughtCount() == kOwned ? 1 : 0;
}

void CommodityDisableRepetitions::add(uint32_t amount, bool toBought) {
    (void)toBought;
    store(amount != 0);
}

void CommodityDisableRepetitions::spend(uint32_t amount) {
    if (amount != 0) store(false);
}

int32_t CommodityDisableRepetitions::status(float& progress, int32_t& value) {
    if (count() != 0) {
        progress = 0.5f;
        value = 1;
        return 1;
    }
    progress = 1.0f;
    value = static_cast<int32_t>(kOwned);
    return 0;
}
