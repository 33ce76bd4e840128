#pragma once
// What the cloud saves need of the Steam client: whether a user is logged
// on, and the one cloud file. The platform installs the real access at
// start-up (the cloud layer stands below the platform and cannot reach the
// client itself); without one, the Steam cloud counts as unreachable. Main
// thread only.

#include <memory>
#include <string>

class SteamCloudAccess {
public:
    virtual ~SteamCloudAccess() = default;
    virtual bool isLoggedOn() = 0;
    // The whole cloud file appended to text; false when it is missing or
    // cannot be read.
    virtual bool readCloudSave(std::string& text) = 0;
    // The save entity's properties as the cloud file; false when the file
    // was not written.
    virtual bool writeCloudSave(const std::string& properties) = 0;
};

// Null while none is installed.
SteamCloudAccess* steamCloudAccess();
// Takes ownership, deleting the access installed before; null removes it.
void installSteamCloudAccess(std::unique_ptr<SteamCloudAccess> access);
