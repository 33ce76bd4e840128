#include "online/RemoteNotificationManager.h"

RemoteNotificationManager::RemoteNotificationManager() = default;

RemoteNotificationManager::~RemoteNotificationManager() = default;
