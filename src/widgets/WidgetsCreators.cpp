#include "ui/FactoryKeys.h"

#include "widgets/ElementWidget.h"
#include "widgets/GroupImage.h"
#include "widgets/GridWidget.h"
#include "widgets/GroupPortraitWidgetGroups.h"
#include "widgets/SynergyWidget.h"
#include "widgets/WidgetArrange.h"

void offerWidgetsCreators(FactoryOffers& offers) {
    offers.offer("ElementWidget", &createFactoryObject<ElementWidget>);
    offers.offer("GroupImage", &createFactoryObject<GroupImage>);
    offers.offer("Grid", &createFactoryObject<GridWidget>);
    offers.offer("GroupPortraitWidgetGroups", &createFactoryObject<GroupPortraitWidgetGroups>);
    offers.offer("SynergyWidget", &createFactoryObject<SynergyWidget>);
    offers.offer("WidgetArrange", &createFactoryObject<WidgetArrange>);
}
