#include "promo/IStatisticsEventListener.h"

#include "core/EventManager.h"

IStatisticsEventListener::~IStatisticsEventListener() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void IStatisticsEventListener::init(StatisticsManager* manager) {
    if (manager) m_manager.store(manager);
    if (!m_manager.load()) return;
    EventManager* events = EventManager::instance();
    // Leaving the bus first waits for handlers still running elsewhere, so
    // the map can be rewritten.
    events->removeListener(this);
    m_map.clear();
    if (!fillMap(m_map)) return;
    for (const auto& row : m_map) events->addListener(row.first, this);
}

bool IStatisticsEventListener::onEvent(Event* event) {
    if (!event) return false;
    auto row = m_map.find(event->name);
    if (row == m_map.end()) return false;
    // A ready-made statistic's sender is its name, which only a
    // StatisticEvent is known to carry; any other sender is never read.
    void* sender = event->sender;
    if (event->name == event_common_send_stat_cstring && !dynamic_cast<const StatisticEvent*>(event)) sender = nullptr;
    row->second(sender, event->parameter, m_manager.load());
    return false;
}

void IStatisticsEventListener::release(StatisticsManager* manager) {
    if (!manager || m_manager.load() != manager) return;
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    m_manager.store(nullptr);
}
