#pragma once
// What the shop asks of the running program beyond the settings, clock,
// pictures, sounds and screens the floors below it hand out: the goods
// catalogue, the purchases, the timed sale, the purchase wait screen, the
// player's documents folder and the game-server client. The application owns
// all of these, implements this and installs itself while it is the current
// one; without it the shop has no goods to count and no purchase to make.

#include <cstdint>
#include <string>

class AutoAction;
class CommodityManager;
class InAppManager;
class Networking;

class ShopServices {
public:
    virtual ~ShopServices() = default;

    // The goods catalogue; empty until the shop catalogue is loaded.
    virtual CommodityManager* getCommodityManager() = 0;
    // Null until loading makes it.
    virtual InAppManager* getInAppManager() const = 0;
    // The sale running on a timer; null while none runs.
    virtual AutoAction* getTimedSale() const = 0;
    // Shown unless it shows already; hidden only when it is the one showing.
    virtual void showPurchaseWaitScreen() = 0;
    virtual void hidePurchaseWaitScreen() = 0;
    // The player's documents folder joined with the path.
    virtual std::string documentsPath(const std::string& relative) const = 0;
    // The game-server client; null until it is made.
    virtual Networking* getNetworking() const = 0;
};

// The installed services, null when none are. The pointer does not own them.
ShopServices* shopServices();
void setShopServices(ShopServices* services);

// The installed services' catalogue and purchases; null without services.
CommodityManager* shopGoods();
InAppManager* shopPurchases();
// The program's clock (seconds since 1970, stamped once a frame); 0 while no
// program runs, so that nothing the shop times starts before it does.
int64_t shopNow();
