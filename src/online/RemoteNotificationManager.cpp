#include "online/RemoteNotificationManager.h"

#include "utils/ofLog.h"

RemoteNotificationManager::RemoteNotificationManager() = default;

RemoteNotificationManager::~RemoteNotificationManager() = default;

void RemoteNotificationManager::askBonusNotifications(bool on, const std::string& answerEvent) {
    m_askedOn = on;
    m_answerEvent = answerEvent;
    logMessage(OF_NOTICE, "bonus notifications asked %s", on ? "on" : "off");
}
