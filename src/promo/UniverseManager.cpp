#include "promo/UniverseManager.h"

UniverseManager::UniverseManager() = default;

UniverseManager::~UniverseManager() = default;
