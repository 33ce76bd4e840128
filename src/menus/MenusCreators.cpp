#include "core/FactoryOffers.h"

#include "menus/AlphabetWidget.h"
#include "menus/LayoutAlphabetView.h"

void offerMenusCreators(FactoryOffers& offers) {
    offers.offer("AlphabetWidget", &createFactoryObject<AlphabetWidget>);
    offers.offer("LayoutAlphabetView", &createFactoryObject<LayoutAlphabetView>);
}
