/*
 * Removes a destroyed listener from the bus, which waits out other threads' calls.
 */
#include "core/EventListener.h"

#include "core/EventManager.h"

EventListener::~EventListener() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}
