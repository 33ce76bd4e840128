// The promotion widgets stand on the widget tree and the toolbar buttons,
// above the promotion library itself, so the promotions' offers to the
// factory are made here, beside them.
#include "core/FactoryOffers.h"

#include "menus/EpisodePromoWidget.h"
#include "menus/ReactionResultPromoWidget.h"

void offerPromoCreators(FactoryOffers& offers) {
    offers.offer("EpisodePromoWidget", &createFactoryObject<EpisodePromoWidget>);
    offers.offer("ReactionResultPromoWidget", &createFactoryObject<ReactionResultPromoWidget>);
}
