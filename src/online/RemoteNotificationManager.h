#pragma once
// The push notifications sent to the player and the bonus notifications asked
// for. The application creates it while loading, only where the device
// supports remote notifications, and owns it.

class RemoteNotificationManager {
public:
    RemoteNotificationManager();
    ~RemoteNotificationManager();
    RemoteNotificationManager(const RemoteNotificationManager&) = delete;
    RemoteNotificationManager& operator=(const RemoteNotificationManager&) = delete;
};
