#include "core/FactoryOffers.h"

#include "menus/AlphabetWidget.h"
#include "menus/LayoutAlphabetView.h"
#include "menus/LayoutMainMenu.h"
#include "menus/LayoutPinCode.h"
#include "menus/PlayMenu.h"
#include "menus/PlayMenuLandscape.h"
#include "menus/TutorialArrow.h"
#include "menus/TutorialCreateLava.h"

void offerMenusCreators(FactoryOffers& offers) {
    offers.offer("AlphabetWidget", &createFactoryObject<AlphabetWidget>);
    offers.offer("LayoutAlphabetView", &createFactoryObject<LayoutAlphabetView>);
    offers.offer("LayoutMainMenu", &createFactoryObject<LayoutMainMenu>);
    offers.offer("PlayMenu", &createFactoryObject<PlayMenu>);
    offers.offer("PinCode", &createFactoryObject<LayoutPinCode>);
    offers.offer("PlayMenuLandscape", &createFactoryObject<PlayMenuLandscape>);
    offers.offer("TutorialArrow", &createFactoryObject<TutorialArrow>);
    offers.offer("tutorial_create_lava", &createFactoryObject<TutorialCreateLava>);
}
