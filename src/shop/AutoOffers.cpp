#include "shop/AutoOffers.h"

bool AutoOffers::hasRunningOfferTimer() const {
    // No offer can be running until the shop reads its catalogue of timed
    // offers; nothing starts a countdown before that.
    return false;
}
