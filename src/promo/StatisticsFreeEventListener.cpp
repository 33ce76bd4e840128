/*
 * Registers the free build's only statistic, which sends the main chain's discovered-element count
 * as the amount when it reaches one of a few chosen values.
 */
#include "promo/StatisticsFreeEventListener.h"

#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "core/Event.h"
#include "promo/StatisticsManager.h"
#include "utils/StringUtils.h"

namespace {

void onElementDiscovered(void*, const EventParameter&, StatisticsManager* manager) {
    StatisticsHost* host = manager ? manager->host() : nullptr;
    if (!host) return;
    const uint32_t opened = host->discoveredElementCount();
    // Only counts 6 to 10 and 15 are sent, so 7 queues "7" while 5, 11 and 16 queue nothing.
    if ((opened >= 6 && opened <= 10) || opened == 15)
        manager->sendEvent("STAT_ELEMENT_DISCOVERED", urlEncode(uintToString(opened)));
}

} // namespace

bool StatisticsFreeEventListener::fillMap(std::map<std::string, Handler>& map) {
    Device* device = getDevice();
    // Returning false leaves the map untouched in every other build type.
    if (!device || device->getGameType() != GAME_TYPE_FREE) return false;
    map["event_element_discovered"] = &onElementDiscovered;
    return true;
}
