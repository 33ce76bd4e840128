#include "ui/FactoryKeys.h"

void offerModesCreators(FactoryOffers& /*offers*/) {}
