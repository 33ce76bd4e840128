/*
 * Refreshes its count of new planet missions each time it is entered.
 */
#include "modes/PlanetNewMissionBadge.h"

#include "modes/planet/PlanetMissionMng.h"

void PlanetNewMissionBadge::enter() {
    Badge::enter();
    setCount(PlanetMissionMng::instance().countNewMissions());
}
