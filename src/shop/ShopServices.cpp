/*
 * Holds the installed shop and box services in atomic pointers. It stores them with release and
 * reads them with acquire, so a reader sees a fully built object. It forwards the catalogue,
 * purchases and clock through them, answering null or 0 while none is installed.
 */
#include "shop/ShopServices.h"

#include <atomic>

#include "core/AppServices.h"
#include "shop/BoxServices.h"

namespace {

std::atomic<ShopServices*> g_shop{nullptr};
std::atomic<BoxServices*> g_boxes{nullptr};

}  // namespace

ShopServices* shopServices() { return g_shop.load(std::memory_order_acquire); }

void setShopServices(ShopServices* services) { g_shop.store(services, std::memory_order_release); }

BoxServices* boxServices() { return g_boxes.load(std::memory_order_acquire); }

void setBoxServices(BoxServices* services) { g_boxes.store(services, std::memory_order_release); }

CommodityManager* shopGoods() {
    ShopServices* services = shopServices();
    return services ? services->getCommodityManager() : nullptr;
}

InAppManager* shopPurchases() {
    ShopServices* services = shopServices();
    return services ? services->getInAppManager() : nullptr;
}

int64_t shopNow() {
    AppServices* services = appServices();
    return services ? services->currentTime() : 0;
}
