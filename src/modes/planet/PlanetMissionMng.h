#pragma once
// The planet missions: the list of missions with the counters that pace
// them. It counts the reactions of the main games, creates a mission (a
// target found by the planet's target search) once enough were made, marks
// missions complete when their target is opened in the current game, drops
// timed missions whose time ran out, and keeps it all in "mission_save.xml".
// The process's manager is made on first use over the process's planet and
// lives until exit; it takes part in the reload registry all that time, but
// the edition object does its reload (reset, then load). Everything it needs
// of the program comes through the planet's host. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/IReload.h"
#include "modes/planet/PlanetMission.h"
#include "modes/planet/PlanetTargetSearchEngine.h"

class PlanetHost;
class PlanetLogic;

class PlanetMissionMng : public IReload {
public:
    static constexpr char kSaveFile[] = "mission_save.xml";
    static constexpr int32_t kReactionsPerMission = 6;
    static constexpr int32_t kMaxMissions = 4;

    using Missions = std::vector<std::unique_ptr<PlanetMission>>;

    // The process-wide manager, made on first use over PlanetLogic::instance.
    static PlanetMissionMng& instance();

    // Works on the planet (the process's when null) and its host; registers
    // with the reload registry and loads the save.
    explicit PlanetMissionMng(PlanetLogic* planet = nullptr);
    ~PlanetMissionMng() override;
    PlanetMissionMng(const PlanetMissionMng&) = delete;
    PlanetMissionMng& operator=(const PlanetMissionMng&) = delete;

    // The edition object reloads the missions itself.
    void reload() override {}

    // One reaction of a main game: from the second on, expired missions go,
    // reached ones complete, and a new one may be created.
    void onReaction();
    // Every counter and `enabled` to 0, the search forgotten, every mission
    // deleted; nothing is saved.
    void reset();
    // Reads the save over what is held: a mission already in the list by its
    // id is read again, others are appended. A missing file changes nothing;
    // a broken one is logged and kept beside as "<name>.broken". A complete
    // mission whose reward the settings name as collected last
    // ("planet_mission_collected") was paid before a kill kept its file from
    // learning it: it is dropped, and the file saved without it.
    void load();
    void save();

    // Whether a new mission may come now (see createMission).
    bool canCreateMission();
    // A target outside the list's ids, added as a mission, unless the list
    // holds kMaxMissions already (complete or not).
    void createMission();
    // A new mission for the target, timed every other time while
    // "planet_miss_timer_enable" is set; nothing for an empty target.
    void addMission(const std::string& target);

    // The first mission of that id; null for an empty id or none.
    PlanetMission* findMission(const std::string& id) const;
    // Unlinks the first mission of that id and hands it to the caller.
    std::unique_ptr<PlanetMission> removeMission(const std::string& id);
    PlanetMission* firstCompleteMission() const;
    // Incomplete and never shown.
    int countNewMissions() const;
    int countIncompleteMissions() const;
    const Missions& missions() const { return m_missions; }

    // Seconds since 1970 by the host's clock.
    int64_t now() const;
    PlanetHost& host() const;

    // Counted reactions (in main games) since the last reset.
    int32_t reactionCount = 0;
    // Counted reactions, from the second on, that found fewer than
    // kMaxMissions incomplete missions.
    int32_t missionCreatedNumber = 0;
    // missionCreatedNumber / kReactionsPerMission at the last creation.
    int32_t missionCount = 0;
    // Saved and loaded; nothing reads it.
    bool enabled = false;

private:
    // Deletes the incomplete missions whose end time has come; true when one went.
    bool removeExpired();
    // Completes the incomplete missions whose target is opened in the current
    // game (names compared exactly); true when one did.
    bool completeReached();
    std::vector<std::string> missionIds() const;
    // The part of load that drops a mission collected already.
    void dropCollected();

    PlanetLogic& m_planet;
    Missions m_missions;
    PlanetTargetSearchEngine m_searchEngine;
};
