#include "ui/FactoryKeys.h"

#include "app/AchievementsCheckerPellixKavrin.h"

void offerAppCreators(FactoryOffers& offers) {
    offers.offer("achievements_checker", &createFactoryObject<AchievementsCheckerPellixKavrin>);
}
