#include "promo/StatisticsManager.h"

StatisticsManager::StatisticsManager() = default;

StatisticsManager::~StatisticsManager() = default;
