/*
 * Holds the installed client in one atomic pointer; installing exchanges it in and deletes the
 * client it replaced.
 */
#include "platform/steam/SteamClient.h"

#include <atomic>

namespace {

std::atomic<SteamClient*> g_client{nullptr};

} // namespace

SteamClient* steamClient() { return g_client.load(std::memory_order_acquire); }

void installSteamClient(std::unique_ptr<SteamClient> client) {
    SteamClient* previous = g_client.exchange(client.release(), std::memory_order_acq_rel);
    delete previous;
}
