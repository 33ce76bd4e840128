/*
 * Holds the installed services in one atomic, non-owning pointer and routes the flow lookup and
 * message boxes through whichever services are installed at the time of the call.
 */
#include "game/GameServices.h"

#include <atomic>

#include "utils/ofLog.h"

namespace {

std::atomic<GameServices*> g_services{nullptr};

}  // namespace

GameServices* gameServices() { return g_services.load(std::memory_order_acquire); }

void setGameServices(GameServices* services) { g_services.store(services, std::memory_order_release); }

GameFlow* currentGameFlow() {
    GameServices* services = gameServices();
    return services ? services->getGameFlow() : nullptr;
}

void showGameMessage(GameMessage message) {
    GameServices* services = gameServices();
    if (!services) {
        // Without services the box is dropped here and its answered callback is never called.
        logMessage(OF_WARNING, "No screens to show the message %s", message.text.c_str());
        return;
    }
    services->showGameMessage(std::move(message));
}
