#pragma once
// The planet mission manager. It takes part in the reload registry from its
// construction to its destruction, so that replacing the save folder reaches
// it. The planet mode's missions are not built yet: there is never an active
// mission, and a reaction, a reset or a load only counts itself.

#include "core/IReload.h"

#include <cstdint>

class PlanetMission;

class PlanetMissionMng : public IReload {
public:
    static constexpr char kSaveFile[] = "mission_save.xml";

    // The process-wide manager, made on first use.
    static PlanetMissionMng& instance();

    PlanetMissionMng();
    ~PlanetMissionMng() override;
    PlanetMissionMng(const PlanetMissionMng&) = delete;
    PlanetMissionMng& operator=(const PlanetMissionMng&) = delete;

    void reload() override;

    // Null while no mission runs.
    PlanetMission* findActiveMission() { return nullptr; }
    // Tells the missions that a reaction was performed in a main game.
    void onReaction() { ++reactionCount; }
    void reset() { ++resetCount; }
    // Reads kSaveFile; the missions keep nothing there yet.
    void load() { ++loadCount; }

    int32_t reactionCount = 0;
    int32_t resetCount = 0;
    int32_t loadCount = 0;
};
