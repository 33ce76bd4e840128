#include "ui/FactoryKeys.h"

#include "widgets/ElementWidget.h"

void offerWidgetsCreators(FactoryOffers& offers) {
    offers.offer("ElementWidget", &createFactoryObject<ElementWidget>);
}
