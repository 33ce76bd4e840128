#include "core/FactoryOffers.h"

#include "menus/AchievementsLayout.h"
#include "menus/AlphabetWidget.h"
#include "menus/LayoutAlphabetView.h"
#include "menus/LayoutEncyclopedia.h"
#include "menus/LayoutMainMenu.h"
#include "menus/PlayMenu.h"
#include "menus/PlayMenuLandscape.h"
#include "menus/SocialCheck.h"
#include "menus/TutorialArrow.h"
#include "menus/TutorialCreateLava.h"

void offerMenusCreators(FactoryOffers& offers) {
    offers.offer("AlphabetLine", &createFactoryObject<AlphabetLine>);
    offers.offer("AlphabetWidget", &createFactoryObject<AlphabetWidget>);
    offers.offer("LayoutAchievements", &createFactoryObject<AchievementsLayout>);
    offers.offer("LayoutAlphabetView", &createFactoryObject<LayoutAlphabetView>);
    offers.offer("LayoutAlphabetViewPortrait", &createFactoryObject<LayoutAlphabetViewPortrait>);
    offers.offer("LayoutEncyclopedia", &createFactoryObject<LayoutEncyclopedia>);
    offers.offer("LayoutMainMenu", &createFactoryObject<LayoutMainMenu>);
    offers.offer("PlayMenu", &createFactoryObject<PlayMenu>);
    offers.offer("PlayMenuLandscape", &createFactoryObject<PlayMenuLandscape>);
    offers.offer("SocialCheck", &createFactoryObject<SocialCheck>);
    offers.offer("SocialSelector", &createFactoryObject<SocialSelector>);
    offers.offer("TutorialArrow", &createFactoryObject<TutorialArrow>);
    offers.offer("tutorial_create_lava", &createFactoryObject<TutorialCreateLava>);
}
