#include "shop/AutoOffers.h"

bool AutoOffers::hasRunningOfferTimer() const {
    // No offer can be running until the shop reads its catalogue of timed
    // offers; nothing starts a countdown before that.
    return false;
}

int64_t AutoOffers::secondsLeft() const { return 0; }

int64_t inAppBonusTimeLeft() {
    // The in-app offers carry no timed bonus until the shop reads them.
    return 0;
}
