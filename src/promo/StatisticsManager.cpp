#include "promo/StatisticsManager.h"

StatisticsManager::StatisticsManager() = default;

StatisticsManager::~StatisticsManager() = default;

// Nothing is queued until the statistics are sent; a closing window keeps the
// queue saved from then on.
void StatisticsManager::onApplicationClose() { m_saveAfterEachAnswer = true; }
