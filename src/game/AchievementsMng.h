#pragma once
// The edition's achievements: their definitions from "data/achievements.xml",
// the player's state in "achievements_save.xml", the events that may earn one,
// the unlock with its notification and "event_achievement", and a countdown
// after which an achievement unlocks by itself. The application makes one
// while loading and keeps it; the edition's checker (factory key
// "achievements_checker") decides what a game situation earns, the manager
// itself only the episode steps ("go_to_<game>") and five discoveries in a row.
//
// Events heard and their parameters: "event_check_achievement" (a text, or
// nothing), "mana_subtracted" (the amount as a number), "event_inapp_buy",
// "event_step_next_episode", "event_element_discovered",
// "event_element_reaction_failed"; a parameter of another kind is ignored.
// "event_achievement" is sent with the manager as sender and the Achievement
// object as parameter. Events and timer ticks
// arrive on the main thread; the constructor may run on the loader thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/IReload.h"
#include "core/TimerFirings.h"
#include "core/TimerListener.h"

class SchedulerTime;

struct Achievement {
    bool done = false;
    // The unlock has been announced with a notification.
    bool animationComplete = false;
    int32_t points = 0;
    // Localisation keys of the title (also the notification's text) and of
    // the description.
    std::string name;
    std::string desc;
    // The achievement's id: key of the manager's map and the store's name.
    std::string openfeintid;
    std::string image;
    // Seconds until the achievement unlocks by itself; 0 for none. Only the
    // state file sets it (saved as "dt").
    int32_t countdown = 0;
};

class AchievementsMng : public EventListener, public TimerListener, public IReload {
public:
    using AchievementMap = std::map<std::string, std::unique_ptr<Achievement>>;

    // Reads definitions and state, announces every achievement, subscribes to
    // its events and starts a 5-second timer on the application's scheduler.
    // Made on another thread than the main one, it only reads its files
    // there and hands the notifications and announcements to the
    // application's main-thread queue; it must then live until that queue
    // has run or is gone.
    AchievementsMng();
    // Must run while the scheduler it was started on still exists.
    ~AchievementsMng() override;
    AchievementsMng(const AchievementsMng&) = delete;
    AchievementsMng& operator=(const AchievementsMng&) = delete;

    // Null for an unknown id.
    Achievement* findAchievement(const std::string& id) const;
    // Every definition, by ascending id; read by the achievements screen.
    const AchievementMap& achievements() const { return m_achievements; }

    // Marks the achievement done once: sends "event_achievement", adds its
    // notification and saves. Unknown ids and done achievements change
    // nothing. "go_to_main_game_2" to "_4" re-arm at once, so they fire again.
    void unlock(const std::string& id);
    // Sends "event_achievement" for every done achievement, so that a store
    // that lost them gets them again.
    void postUnlockedAchievements();
    // Every achievement back to not done (countdowns stay); saves.
    void reset();
    // Hands "achievements_save.xml" to the background writer (written at
    // once without one); false with one log line when it could not be
    // written at once.
    bool save();

    // Drops every achievement, reads definitions and state again and
    // announces them.
    void reload() override;
    // Never consumes an event.
    bool onEvent(Event* event) override;
    // Counts the countdowns down by the whole seconds elapsed (each
    // millisecond once, the rest of a second kept for the next firing) and
    // unlocks the achievements whose countdown ran out.
    void onTimer(double& elapsed) override;

private:
    // What reading the state file found for the main thread to finish.
    struct LoadedState {
        // The achievements done but never announced (now marked announced).
        std::vector<std::string> unannounced;
        // The file did not read and is kept as ".broken": the state read
        // (none done) is to take its place.
        bool setAside = false;
    };

    void loadDefinitions();
    LoadedState loadState();
    // Notifies the unannounced ones, saves when they or a file set aside ask
    // for it, then announces every achievement.
    void finishLoading(const LoadedState& loaded);
    // Sends "event_achievement" for every achievement with its name blanked
    // for the send: the store client sets the done ones, while listeners that
    // report achievements by name report nothing.
    void announceAll();
    void addNotification(const Achievement& achievement);
    // Runs the checker of "achievements_checker" over the current game.
    void check(const std::string& text);

    static constexpr float kTimerSeconds = 5.0f;

    AchievementMap m_achievements;
    SchedulerTime* m_scheduler = nullptr;
    TimerFirings m_firings{kTimerSeconds};
    // Milliseconds counted but short of a whole second.
    double m_uncountedMs = 0.0;
};
