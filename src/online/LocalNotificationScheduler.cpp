#include "online/LocalNotificationScheduler.h"

LocalNotificationScheduler::LocalNotificationScheduler() = default;

LocalNotificationScheduler::~LocalNotificationScheduler() = default;
