#include "core/FactoryOffers.h"

#include "online/cloud/CloudSyncControl.h"
#include "online/social/FaceBookHandler.h"

void offerOnlineCreators(FactoryOffers& offers) {
    offers.offer("facebook", &createFactoryObject<FaceBookHandler>);
    offers.offer("CloudSyncControl", &createFactoryObject<CloudSyncControl>);
}
