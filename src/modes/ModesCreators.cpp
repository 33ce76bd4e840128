#include "core/FactoryOffers.h"

void offerModesCreators(FactoryOffers& /*offers*/) {}
