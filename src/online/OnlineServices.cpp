#include "online/OnlineServices.h"

#include <atomic>

namespace {

// A release store paired with an acquire load means a reader that sees the pointer also sees the
// writes made before it was set.
std::atomic<OnlineServices*> g_services{nullptr};

}  // namespace

OnlineServices* onlineServices() { return g_services.load(std::memory_order_acquire); }

void setOnlineServices(OnlineServices* services) { g_services.store(services, std::memory_order_release); }
