/*
 * Registers the listener for two events on first activation and unregisters it when destroyed.
 */
#include "platform/win/LootsieImpl.h"

#include "core/EventManager.h"
#include "core/EventNames.h"

void LootsieImpl::activate() {
    if (m_active.exchange(true)) return;
    EventManager::instance()->addListener(event_achievement, this);
    EventManager::instance()->addListener(event_lootsie_show, this);
}

bool LootsieImpl::onEvent(Event*) { return false; }

LootsieImpl::~LootsieImpl() {
    // Skipped when EventManager is already gone at process exit.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}
