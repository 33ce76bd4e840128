#pragma once
// The timed offers of the shop and their countdowns, once per process.
// Layout conditions ask it through "$offers.doWeHaveOffers" whether an offer
// is running, to show or hide the offer buttons.

#include "core/Singleton.h"

class AutoOffers : public Singleton<AutoOffers> {
public:
    // True while a timed offer, or the timed bonus of the cheapest offer,
    // still has time left.
    bool hasRunningOfferTimer() const;

private:
    friend class Singleton<AutoOffers>;
    AutoOffers() = default;
};
