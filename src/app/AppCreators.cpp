/*
 * Enters this edition's objects under their factory keys, so a request for "current_game" or
 * "achievements_checker" makes the Pellix Kavrin kinds, and then hands every group of offers to
 * addFactoryOffers.
 */
#include "app/ShellCreators.h"
#include "ui/FactoryKeys.h"

#include "app/AchievementsCheckerPellixKavrin.h"
#include "app/PKCloudSyncProgressLabel.h"
#include "app/PellixKavrin.h"
#include "online/convert/PMSaveConverter.h"
#include "screens/GroupLandscapeGameWidget.h"

void offerAppCreators(FactoryOffers& offers) {
    offers.offer("current_game", &createFactoryObject<PellixKavrin>);
    offers.offer("achievements_checker", &createFactoryObject<AchievementsCheckerPellixKavrin>);
    offers.offer("CloudSyncProgressLabel", &createFactoryObject<PKCloudSyncProgressLabel>);
    offers.offer("PellixKavrinSaveConverter", &createFactoryObject<PMSaveConverter>);
    offers.offer("GroupLandscapeGameWidget", &createFactoryObject<GroupLandscapeGameWidget>);
}

// Each offerer is handed over in the order listed, the application's own last.
void addShellFactoryOffers() {
    for (FactoryOfferer offerer : {&offerWidgetsCreators, &offerScreensCreators, &offerMenusCreators,
                                   &offerShopCreators, &offerModesCreators, &offerOnlineCreators,
                                   &offerPromoCreators, &offerAppCreators})
        addFactoryOffers(offerer);
}
