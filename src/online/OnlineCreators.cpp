/*
 * Registers the online objects with the factory under the names that configuration and
 * notifications use. Each of the three remote-notification kinds is offered under a short name and
 * a long one, and both build the same class.
 */
#include "core/FactoryOffers.h"

#include "online/cloud/CloudSyncControl.h"
#include "online/RemoteNotificationManager.h"
#include "online/social/FaceBookHandler.h"

void offerOnlineCreators(FactoryOffers& offers) {
    offers.offer("facebook", &createFactoryObject<FaceBookHandler>);
    offers.offer("CloudSyncControl", &createFactoryObject<CloudSyncControl>);
    // The manager prefixes incoming types with "remote_notification_", so a payload type of "r" or
    // "reminder" creates the same handler.
    offers.offer("remote_notification_r", &createFactoryObject<RemoteNotificationReminder>);
    offers.offer("remote_notification_reminder", &createFactoryObject<RemoteNotificationReminder>);
    offers.offer("remote_notification_n", &createFactoryObject<RemoteNotificationNews>);
    offers.offer("remote_notification_news", &createFactoryObject<RemoteNotificationNews>);
    offers.offer("remote_notification_b", &createFactoryObject<RemoteNotificationBonus>);
    offers.offer("remote_notification_bonus", &createFactoryObject<RemoteNotificationBonus>);
}
