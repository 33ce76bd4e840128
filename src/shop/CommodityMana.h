#pragma once
// The in-game currency "mana": a settings-store good that blinks the mana
// counter after every add, announces every spend before it happens, is not
// used up once unlimited mana was bought, and reports when it runs low.

#include "shop/CommodityInConfig.h"

class CommodityMana : public CommodityInConfig {
public:
    CommodityMana();

    // Sends "blink_mana" afterwards, also for an amount of 0.
    void add(uint32_t amount, bool toBought) override;
    // Sends "mana_subtracted" (parameter: the amount) first; spends nothing
    // while "mana_unlimited_purchased" holds a non-zero number; then sends
    // "event_mana_depleted" when the count is at or below
    // "social_net_mana_depleted_threshold".
    void spend(uint32_t amount) override;
    // Mana is what goods are paid with, so the shop never offers it for
    // mana: code 2 (not buyable now), progress 1, one a purchase.
    int32_t status(float& progress, int32_t& value) override;
};
