/*
 * Offers WinSplash to the object factory under the name "WinSplash".
 */
#include "platform/win/PlatformCreators.h"

#include "platform/win/WinSplash.h"

void offerPlatformCreators(FactoryOffers& offers) { offers.offer("WinSplash", &createFactoryObject<WinSplash>); }
