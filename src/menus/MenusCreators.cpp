/*
 * Registers the menus' screen and widget classes with the factory under the names their layout
 * files use. Each offer pairs a name with createFactoryObject of one class, so an element with
 * that name is built as that class. Several names differ from their classes: "LayoutAchievements"
 * builds AchievementsLayout, "PinCode" builds LayoutPinCode, "ResetBtnAnim" builds
 * ResetBtnAnimator, and "tutorial_create_lava" builds TutorialCreateLava.
 */
#include "core/FactoryOffers.h"

#include "menus/AchievementsLayout.h"
#include "menus/AlphabetWidget.h"
#include "menus/GalleryControl.h"
#include "menus/GalleryWidget.h"
#include "menus/LayoutAlphabetView.h"
#include "menus/LayoutEncyclopedia.h"
#include "menus/LayoutMainMenu.h"
#include "menus/LayoutPinCode.h"
#include "menus/MainMenuGallery.h"
#include "menus/MiniGamesMenu.h"
#include "menus/PlayMenu.h"
#include "menus/PlayMenuLandscape.h"
#include "menus/PuzzlesMenu.h"
#include "menus/QuestsMenu.h"
#include "menus/ResetBtnAnimator.h"
#include "menus/SocialCheck.h"
#include "menus/TreeMainGame.h"
#include "menus/TutorialArrow.h"
#include "menus/TutorialCreateLava.h"

// Only adds offers; no object is made until the factory is asked for one of these names.
void offerMenusCreators(FactoryOffers& offers) {
    offers.offer("AlphabetLine", &createFactoryObject<AlphabetLine>);
    offers.offer("AlphabetWidget", &createFactoryObject<AlphabetWidget>);
    offers.offer("LayoutAchievements", &createFactoryObject<AchievementsLayout>);
    offers.offer("LayoutAlphabetView", &createFactoryObject<LayoutAlphabetView>);
    offers.offer("LayoutAlphabetViewPortrait", &createFactoryObject<LayoutAlphabetViewPortrait>);
    offers.offer("LayoutEncyclopedia", &createFactoryObject<LayoutEncyclopedia>);
    offers.offer("LayoutMainMenu", &createFactoryObject<LayoutMainMenu>);
    offers.offer("PlayMenu", &createFactoryObject<PlayMenu>);
    offers.offer("PinCode", &createFactoryObject<LayoutPinCode>);
    offers.offer("PlayMenuLandscape", &createFactoryObject<PlayMenuLandscape>);
    offers.offer("SocialCheck", &createFactoryObject<SocialCheck>);
    offers.offer("SocialSelector", &createFactoryObject<SocialSelector>);
    offers.offer("TutorialArrow", &createFactoryObject<TutorialArrow>);
    offers.offer("tutorial_create_lava", &createFactoryObject<TutorialCreateLava>);
    // The plain gallery and its main-menu variant are offered under separate names, so a layout
    // file chooses whether the star field is drawn.
    offers.offer("GalleryWidget", &createFactoryObject<GalleryWidget>);
    offers.offer("MainMenuGallery", &createFactoryObject<MainMenuGallery>);
    offers.offer("GalleryControl", &createFactoryObject<GalleryControl>);
    offers.offer("ResetBtnAnim", &createFactoryObject<ResetBtnAnimator>);
    offers.offer("MiniGamesMenu", &createFactoryObject<MiniGamesMenu>);
    offers.offer("PuzzlesMenu", &createFactoryObject<PuzzlesMenu>);
    offers.offer("QuestsMenu", &createFactoryObject<QuestsMenu>);
    offers.offer("TreeMainGame", &createFactoryObject<TreeMainGame>);
}
