#include "shop/InAppManager.h"

InAppManager::InAppManager() = default;

InAppManager::~InAppManager() = default;
