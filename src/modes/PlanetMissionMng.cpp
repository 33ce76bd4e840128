/*
 * Registers with the reload registry on construction and unregisters on destruction; reload does
 * nothing.
 */
#include "modes/PlanetMissionMng.h"

PlanetMissionMng::PlanetMissionMng() { IReload::registerReloadable(this); }

PlanetMissionMng::~PlanetMissionMng() { IReload::unregisterReloadable(this); }

void PlanetMissionMng::reload() {}
