#pragma once
// The offers of the shell's folders to the object factory. The widget tree
// knows none of these folders, so the shell adds them before it runs the
// factory routines: the process entry first thing, and every Application
// when it is made (adding is done once per folder whatever the number of
// calls).

#include "core/FactoryOffers.h"
#include "shop/ShopCreators.h"

void offerWidgetsCreators(FactoryOffers& offers);
void offerScreensCreators(FactoryOffers& offers);
void offerMenusCreators(FactoryOffers& offers);
void offerModesCreators(FactoryOffers& offers);
void offerOnlineCreators(FactoryOffers& offers);
void offerPromoCreators(FactoryOffers& offers);
void offerAppCreators(FactoryOffers& offers);

// Adds the offers above, in this order, with the shop's after the menus', to
// the factory's.
void addShellFactoryOffers();
