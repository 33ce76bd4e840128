/*
 * Keeps the installed services in an atomic pointer that is stored with release ordering and
 * loaded with acquire ordering.
 */
#include "menus/MenuServices.h"

#include <atomic>

namespace {

std::atomic<MenuServices*> g_services{nullptr};

}  // namespace

MenuServices* menuServices() { return g_services.load(std::memory_order_acquire); }

void setMenuServices(MenuServices* services) { g_services.store(services, std::memory_order_release); }
