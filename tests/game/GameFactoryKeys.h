#pragma once
// Enters every factory key the game model offers (game kinds, episode
// conditions, the stand-in achievements checker), as the program's start-up
// routines do, for tests that make games and conditions by key.

#include <string>

#include "core/FactoryOffers.h"
#include "core/FactoryRegistry.h"
#include "game/GameCreators.h"

inline void enterGameFactoryKeys()
{
    FactoryOffers offers;
    offerGameCreators(offers);
    for (const std::string& key : offers.keys())
        FactoryRegistry::registerClass(key, offers.find(key));
}
