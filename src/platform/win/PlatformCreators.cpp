#include "ui/FactoryKeys.h"

void offerPlatformCreators(FactoryOffers& /*offers*/) {}
