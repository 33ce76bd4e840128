#include "ui/FactoryKeys.h"

#include "widgets/DragResetWidget.h"
#include "widgets/ElementWidget.h"
#include "widgets/GroupImage.h"
#include "widgets/NextEpisodeWidget.h"
#include "widgets/PageController.h"
#include "widgets/ParallaxController.h"
#include "widgets/PellixUniverseWidget.h"
#include "widgets/PromoButtonSelector.h"
#include "widgets/ResetControl.h"

void offerWidgetsCreators(FactoryOffers& offers) {
    offers.offer("ElementWidget", &createFactoryObject<ElementWidget>);
    offers.offer("GroupImage", &createFactoryObject<GroupImage>);
    offers.offer("PageController", &createFactoryObject<PageController>);
    offers.offer("ResetControl", &createFactoryObject<ResetControl>);
    offers.offer("DragResetWidget", &createFactoryObject<DragResetWidget>);
    offers.offer("PellixUniverseWidget", &createFactoryObject<PellixUniverseWidget>);
    offers.offer("PellixUniverseController", &createFactoryObject<PellixUniverseController>);
    offers.offer("PromoButtonSelector", &createFactoryObject<PromoButtonSelector>);
    offers.offer("NextEpisodeWidget", &createFactoryObject<NextEpisodeWidget>);
    offers.offer("ParallaxController", &createFactoryObject<ParallaxController>);
}
