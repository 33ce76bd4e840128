#pragma once
// The push notifications sent to the player and the bonus notifications asked
// for. The application creates it while loading, only where the device
// supports remote notifications, and owns it.

#include <string>

class RemoteNotificationManager {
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
    const std::string& answerEvent() const { return m_answerEvent; }

private:
    bool m_askedOn = false;
    std::string m_answerEvent;
};
