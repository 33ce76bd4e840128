/*
 * Offers no promotion creators; the factory offers stay as given.
 */
#include "core/FactoryOffers.h"

void offerPromoCreators(FactoryOffers& /*offers*/) {}
