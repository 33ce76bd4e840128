#pragma once
// The creators the game model offers to the object factory: the game kinds,
// the episode conditions and the stand-in achievements checker.

#include "core/FactoryOffers.h"

void offerGameCreators(FactoryOffers& offers);
