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

    // Hands the reminders to the device again when they were cancelled since
    // the last time; the caller checks that the player wants them.
    void reschedule();
    // Cancels what the device has scheduled and marks the schedule for the
    // next reschedule.
    void cancelAll();
    void markForReschedule() { m_rescheduleNeeded = true; }
    bool isMarkedForReschedule() const { return m_rescheduleNeeded; }

private:
    bool m_rescheduleNeeded = true;
};
