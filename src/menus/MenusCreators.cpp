#include "ui/FactoryKeys.h"

void offerMenusCreators(FactoryOffers& /*offers*/) {}
