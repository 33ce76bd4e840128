#include "online/RemoteNotificationManager.h"

#include "core/Device.h"
#include "core/EventNames.h"
#include "utils/ofLog.h"

RemoteNotificationManager::RemoteNotificationManager() {
    EventManager::instance()->addListener(event_remote_notification_token_changed, this);
}

RemoteNotificationManager::~RemoteNotificationManager() = default;

bool RemoteNotificationManager::onEvent(Event* event) {
    if (event->name != event_remote_notification_token_changed) return false;
    Device* device = getDevice();
    m_state = device && device->getRemoteNotificationState() ? kOn : kOff;
    return false;
}

void RemoteNotificationManager::askBonusNotifications(bool on, const std::string& answerEvent) {
    m_askedOn = on;
    m_answerEvent = answerEvent;
    logMessage(OF_NOTICE, "bonus notifications asked %s", on ? "on" : "off");
}
