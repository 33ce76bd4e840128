#include "game/GameHost.h"

#include <atomic>

#include "core/DeviceQueries.h"
#include "game/Game.h"

namespace {

std::atomic<GameHost*> g_host{nullptr};

// The game flow is the games' host while it lives; before it (no
// application yet) and after it no game is current.
bool currentGameIsOver()
{
    GameHost* host = getGameHost();
    Game* game = host ? host->getCurrentGame() : nullptr;
    return game && game->isCompleted();
}

} // namespace

GameHost* getGameHost()
{
    return g_host.load(std::memory_order_acquire);
}

void setGameHost(GameHost* host)
{
    g_host.store(host, std::memory_order_release);
    DeviceQueries::setCurrentGameOverCheck(&currentGameIsOver);
}
