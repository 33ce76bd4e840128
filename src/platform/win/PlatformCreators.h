#pragma once
// The desktop shell's offers to the object factory (the splash screen); the
// process entry adds them with the rest of the shell's.

#include "core/FactoryOffers.h"

void offerPlatformCreators(FactoryOffers& offers);
