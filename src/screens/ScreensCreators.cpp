#include "ui/FactoryKeys.h"

void offerScreensCreators(FactoryOffers& /*offers*/) {}
