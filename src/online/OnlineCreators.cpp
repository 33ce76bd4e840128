#include "ui/FactoryKeys.h"

void offerOnlineCreators(FactoryOffers& /*offers*/) {}
