#pragma once
// The timed offers of the shop and their countdowns, once per process.
// Layout conditions ask it through "$offers.doWeHaveOffers" whether an offer
// is running, to show or hide the offer buttons.

#include <cstdint>
#include <string>

#include "core/Singleton.h"

class AutoOffers : public Singleton<AutoOffers> {
public:
    // True while a timed offer, or the timed bonus of the cheapest offer,
    // still has time left.
    bool hasRunningOfferTimer() const;
    // Seconds left of the running timed offer; 0 when none runs.
    int64_t secondsLeft() const;
    // The kind of bonus a running offer gives the product key (2 doubles
    // mana); -1 while no offer runs for it.
    int runningBonusType(const std::string& productKey) const;
    // Whether a running offer takes over the purchase of the product key
    // (and shows its own box); false while none runs.
    bool onBuyRequest(const std::string& productKey);

private:
    friend class Singleton<AutoOffers>;
    AutoOffers() = default;
};

// The seconds left of the cheapest in-app offer's timed bonus.
int64_t inAppBonusTimeLeft();
