/*
 * Keeps the one installed ScreenServices pointer in an atomic, so any thread may read or replace
 * it.
 */
#include "screens/ScreenServices.h"

#include <atomic>

namespace {

// Not owned; null until setScreenServices installs an object, and null again when it is passed
// null.
std::atomic<ScreenServices*> g_services{nullptr};

}  // namespace

ScreenServices* screenServices() { return g_services.load(std::memory_order_acquire); }

// The release store pairs with the acquire load in screenServices, so a thread that reads the new
// pointer also sees everything written to the object before it was installed.
void setScreenServices(ScreenServices* services) { g_services.store(services, std::memory_order_release); }
