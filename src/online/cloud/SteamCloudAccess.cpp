/*
 * Keeps the single installed access in a function-local static, created on first use; installing
 * moves the new one in and deletes the previous one.
 */
#include "online/cloud/SteamCloudAccess.h"

namespace {

std::unique_ptr<SteamCloudAccess>& installed() {
    static std::unique_ptr<SteamCloudAccess> access;
    return access;
}

}  // namespace

SteamCloudAccess* steamCloudAccess() { return installed().get(); }

void installSteamCloudAccess(std::unique_ptr<SteamCloudAccess> access) { installed() = std::move(access); }
