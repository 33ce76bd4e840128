#include "core/FactoryOffers.h"

#include "menus/AlphabetWidget.h"
#include "menus/LayoutAlphabetView.h"
#include "menus/LayoutMainMenu.h"

void offerMenusCreators(FactoryOffers& offers) {
    offers.offer("AlphabetWidget", &createFactoryObject<AlphabetWidget>);
    offers.offer("LayoutAlphabetView", &createFactoryObject<LayoutAlphabetView>);
    offers.offer("LayoutMainMenu", &createFactoryObject<LayoutMainMenu>);
}
