#pragma once
// Connects the game to the Steam client (SteamClient): starts it once the
// splash has finished, pumps its callbacks every 0.1 s on the main thread's
// scheduler and turns achievement unlocks into Steam achievements, stored at
// once. One instance per process through instance(); main thread only.

#include "core/EventListener.h"
#include "core/Singleton.h"
#include "core/TimerListener.h"

#include <string>

class AchievementsMng;
class SchedulerTime;
class SteamClient;
class SteamUserStats;

class SteamworksManager : public EventListener, public TimerListener, public Singleton<SteamworksManager> {
public:
    SteamworksManager();
    // Leaves the event bus and the scheduler it was started on.
    ~SteamworksManager() override;

    // Starts the installed client. Without a running client or a logged-on
    // user the box "ERROR_NO_STEAM", without the user's stats the box
    // "ERROR_NO_PERSONAL_STATS" (button "DISMISS"), and false: no pump then.
    // Otherwise the overlay goes bottom left, the data folder's "img" is
    // emptied, the manager hears "event_achievement", the pump starts, the
    // ids are formatted and every done achievement of `achievements` is
    // posted again; true.
    bool init(AchievementsMng* achievements);
    // Stops the pump and shuts the client down (the device's exit).
    void shutdown();

    // The pump: the client's callbacks.
    void onTimer(double& elapsed) override;
    // A done Achievement of "event_achievement" is set in Steam under its
    // "openfeintid" and the stats are stored; the answer is whether Steam
    // took it (a taken one is consumed). Every other event: false.
    bool onEvent(Event* event) override;

    // "%10lld" of the user's id and "%u" of the application's id, once init
    // has succeeded.
    const std::string& steamIdText() const { return m_steamIdText; }
    const std::string& appIdText() const { return m_appIdText; }

private:
    SteamClient* m_client = nullptr;
    SteamUserStats* m_userStats = nullptr;
    SchedulerTime* m_scheduler = nullptr;
    std::string m_steamIdText;
    std::string m_appIdText;
};
