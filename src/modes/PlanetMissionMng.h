#pragma once
// The planet mission manager. It takes part in the reload registry from its
// construction to its destruction, so that replacing the save folder reaches
// it; its missions keep no state of their own in that folder, so its reload
// has nothing to do.

#include "core/IReload.h"

class PlanetMissionMng : public IReload {
public:
    PlanetMissionMng();
    ~PlanetMissionMng() override;
    PlanetMissionMng(const PlanetMissionMng&) = delete;
    PlanetMissionMng& operator=(const PlanetMissionMng&) = delete;

    void reload() override;
};
