#include "shop/AutoOffers.h"

bool AutoOffers::hasRunningOfferTimer() const {
    // No offer can be running until the shop reads its catalogue of timed
    // offers; nothing starts a countdown before that.
    return false;
}

int64_t AutoOffers::secondsLeft() const { return 0; }

// No offer runs until the shop reads its catalogue of timed offers.
int AutoOffers::runningBonusType(const std::string&) const { return -1; }

bool AutoOffers::onBuyRequest(const std::string&) { return false; }
