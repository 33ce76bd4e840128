#pragma once
// The reminders the device shows while the game is not running: scheduled when
// the window loses focus, cancelled when it returns. The application creates
// it while loading, only where the device supports them, and owns it.

class LocalNotificationScheduler {
public:
    LocalNotificationScheduler();
    ~LocalNotificationScheduler();
    LocalNotificationScheduler(const LocalNotificationScheduler&) = delete;
    LocalNotificationScheduler& operator=(const LocalNotificationScheduler&) = delete;
};
