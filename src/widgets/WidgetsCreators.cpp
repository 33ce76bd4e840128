#include "ui/FactoryKeys.h"

#include "widgets/BkgImage.h"
#include "widgets/DynamicImage.h"
#include "widgets/ElementWidget.h"
#include "widgets/FirstVisitBonus.h"
#include "widgets/GroupImage.h"
#include "widgets/ProductID.h"

void offerWidgetsCreators(FactoryOffers& offers) {
    offers.offer("ElementWidget", &createFactoryObject<ElementWidget>);
    offers.offer("GroupImage", &createFactoryObject<GroupImage>);
    offers.offer("BkgImage", &createFactoryObject<BkgImage>);
    offers.offer("FirstVisitBonus", &createFactoryObject<FirstVisitBonus>);
    offers.offer("ProductID", &createFactoryObject<ProductID>);
    offers.offer("DynamicImage", &createFactoryObject<DynamicImage>);
}
