#include "game/GameHost.h"

#include <atomic>

namespace {
std::atomic<GameHost*> g_host{nullptr};
}

GameHost* getGameHost()
{
    return g_host.load(std::memory_order_acquire);
}

void setGameHost(GameHost* host)
{
    g_host.store(host, std::memory_order_release);
}
