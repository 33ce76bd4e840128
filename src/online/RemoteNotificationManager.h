#pragma once
// The push notifications sent to the player and the bonus notifications asked
// for. The application creates it while loading, only where the device
// supports remote notifications, and owns it.

#include <string>

#include "core/EventManager.h"

class RemoteNotificationManager : public EventListener {
public:
    RemoteNotificationManager();
    ~RemoteNotificationManager();
    RemoteNotificationManager(const RemoteNotificationManager&) = delete;
    RemoteNotificationManager& operator=(const RemoteNotificationManager&) = delete;

    // Asks the player to switch the bonus notifications on or off; the event
    // named is sent with the answer. Kept, with one log line, until the
    // notifications' own boxes exist.
    void askBonusNotifications(bool on, const std::string& answerEvent);
    bool askedOn() const { return m_askedOn; }

    enum State { kOff = 0, kPending = 1, kOn = 2 };
    // Whether the bonus notifications are on: on once the device holds a
    // push token after "event_remote_notification_token_changed", off when
    // it holds none. The manager hears that event before any screen does,
    // being made while loading.
    int state() const { return m_state; }
    bool onEvent(Event* event) override;
    const std::string& answerEvent() const { return m_answerEvent; }

private:
    bool m_askedOn = false;
    std::string m_answerEvent;
    int m_state = kOff;
};
