#pragma once
// The reminders the device shows while the game is in the background: texts
// per candidate episode with a concrete hint, a notice when a hint good has
// recharged and, on the light-limited variants, when the light is full
// again. Texts and intervals come from "data/notifications.xml"; everything
// is handed to the device when the window loses focus and cancelled when it
// returns, and nothing is due between 22:00 and 12:00 local time. The
// application creates it while loading, only where the device supports local
// notifications, and owns it. Main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class LocalNotificationScheduler {
public:
    // (text key prefix, confirm key prefix) of one entry.
    using TextPair = std::pair<std::string, std::string>;
    static constexpr char kFile[] = "data/notifications.xml";

    LocalNotificationScheduler();
    ~LocalNotificationScheduler();
    LocalNotificationScheduler(const LocalNotificationScheduler&) = delete;
    LocalNotificationScheduler& operator=(const LocalNotificationScheduler&) = delete;

    // Reads the shipped file at that path; a missing or broken file is
    // logged and leaves no texts.
    void load(const std::string& path);
    // Cancels what the device has scheduled and marks the schedule for the
    // next reschedule.
    void cancelAll();
    void markForReschedule() { m_rescheduleNeeded = true; }
    bool isMarkedForReschedule() const { return m_rescheduleNeeded; }
    // When marked: the whole schedule, if the player wants notifications;
    // unmarked afterwards either way.
    void reschedule();

    void scheduleDefault();
    void scheduleHintRecharge();
    void scheduleLightPower();
    // Hands the texts to the device, the delay moved out of the quiet hours.
    void scheduleAt(int64_t delaySeconds, const std::string& message, const std::string& confirm);

    // The delay moved so that now + delay does not fall between 22:00 and
    // 12:00 local time: later ones move to 12:00 of the local calendar's
    // next noon.
    static int64_t quietHoursDelay(int64_t now, int64_t delaySeconds);
    // The inputs then the results of the game's hint reaction; empty without
    // the game.
    void collectHintElements(const std::string& gameName, std::vector<std::string>& elements);
    // (message, confirm) of a random pair of the entry, filled with the
    // elements' display names; two empty texts without pairs.
    TextPair buildNotificationText(const std::vector<std::string>& elements, const std::string& entry);

    const std::map<std::string, std::vector<TextPair>>& texts() const { return m_texts; }
    const std::vector<std::string>& elementEntries() const { return m_elementEntries; }
    const std::vector<uint32_t>& intervals() const { return m_intervals; }

private:
    std::map<std::string, std::vector<TextPair>> m_texts;
    std::vector<std::string> m_elementEntries;
    std::vector<uint32_t> m_intervals;
    bool m_rescheduleNeeded = true;
};
