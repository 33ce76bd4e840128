#pragma once
// The shop's offers to the object factory: its goods by their catalogue keys
// and its widgets and boxes by their layout names.

#include "core/FactoryOffers.h"

void offerShopCreators(FactoryOffers& offers);
