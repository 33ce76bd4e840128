#include "modes/planet/PlanetMissionMng.h"

PlanetMissionMng& PlanetMissionMng::instance() {
    static PlanetMissionMng manager;
    return manager;
}

PlanetMissionMng::PlanetMissionMng() { IReload::registerReloadable(this); }

PlanetMissionMng::~PlanetMissionMng() { IReload::unregisterReloadable(this); }

void PlanetMissionMng::reload() {}
