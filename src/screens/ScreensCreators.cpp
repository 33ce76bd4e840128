#include "ui/FactoryKeys.h"

#include "screens/ReactionLogItem.h"
#include "screens/ReactionLogWidget.h"

void offerScreensCreators(FactoryOffers& offers) {
    offers.offer("ReactionLogWidget", &createFactoryObject<ReactionLogWidget>);
    offers.offer("ReactionLogItem", &createFactoryObject<ReactionLogItem>);
}
