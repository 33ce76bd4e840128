#include "core/AppServices.h"

#include <atomic>
#include <ctime>

namespace {

// Worker threads ask too (a reply reads the settings), so the pointer is
// published with release and read with acquire.
std::atomic<AppServices*> g_services{nullptr};

}  // namespace

AppServices* appServices() { return g_services.load(std::memory_order_acquire); }

void setAppServices(AppServices* services) { g_services.store(services, std::memory_order_release); }

int64_t appNow() {
    AppServices* services = appServices();
    return services ? services->currentTime() : static_cast<int64_t>(std::time(nullptr));
}

Config* appConfig() {
    AppServices* services = appServices();
    return services ? services->getConfig() : nullptr;
}
