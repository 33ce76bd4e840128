#pragma once
// The timed offers of the shop and their countdowns, once per process.
// Layout conditions ask it through "$offers.doWeHaveOffers" whether an offer
// is running, to show or hide the offer buttons.

#include <cstdint>

#include "core/Singleton.h"

class AutoOffers : public Singleton<AutoOffers> {
public:
    // True while a timed offer, or the timed bonus of the cheapest offer,
    // still has time left.
    bool hasRunningOfferTimer() const;
    // Seconds left of the running timed offer; 0 when none runs.
    int64_t secondsLeft() const;

private:
    friend class Singleton<AutoOffers>;
    AutoOffers() = default;
};

// Seconds left of the timed extra bonus of the cheapest in-app offer; 0 when
// none runs.
int64_t inAppBonusTimeLeft();
