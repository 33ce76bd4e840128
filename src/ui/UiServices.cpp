/*
 * Holds the installed services in one atomic pointer; release on store and acquire on load let a
 * thread that sees the pointer also see the object set up before it.
 */
#include "ui/UiServices.h"

#include <atomic>

namespace {

std::atomic<UiServices*> g_services{nullptr};

}  // namespace

UiServices* uiServices() { return g_services.load(std::memory_order_acquire); }

void setUiServices(UiServices* services) { g_services.store(services, std::memory_order_release); }
