#include "ui/FactoryKeys.h"

void offerPromoCreators(FactoryOffers& /*offers*/) {}
