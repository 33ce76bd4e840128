#include "online/LocalNotificationScheduler.h"

#include "core/Device.h"

LocalNotificationScheduler::LocalNotificationScheduler() = default;

LocalNotificationScheduler::~LocalNotificationScheduler() = default;

void LocalNotificationScheduler::reschedule() {
    // The reminder list comes with the notifications' own data; until then
    // there is nothing to hand over.
    m_rescheduleNeeded = false;
}

void LocalNotificationScheduler::cancelAll() {
    if (Device* device = getDevice()) device->cancelLocalNotifications();
    m_rescheduleNeeded = true;
}
