#include "core/FactoryOffers.h"

void offerOnlineCreators(FactoryOffers& /*offers*/) {}
