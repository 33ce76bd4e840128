#pragma once
// The count of new planet missions (open and never shown on the mission
// panel) on a button, as layout files place it ("PlanetNewMissionBadge");
// counted each time it is entered. Its pictures and events are a Badge's.

#include "widgets/Badge.h"

class PlanetNewMissionBadge : public Badge {
public:
    void enter() override;
};
