#pragma once
// What the cloud saves need of the Steam client: whether a user is logged
// on, and the one cloud file. The platform installs the real access at
// start-up (the cloud layer stands below the platform and cannot reach the
// client itself); without one, the Steam cloud counts as unreachable. Main
// thread only.

#include <memory>
#include <string>

// What reading the cloud file found.
enum class CloudFileRead {
    Read,     // the whole file was appended
    Missing,  // there is none: the cloud holds no copy
    Failed    // it may be there but was not read whole; not the same as none
};

class SteamCloudAccess {
public:
    virtual ~SteamCloudAccess() = default;
    virtual bool isLoggedOn() = 0;
    // The whole cloud file appended to text, or nothing appended when it is
    // missing or cannot be read whole.
    virtual CloudFileRead readCloudSave(std::string& text) = 0;
    // The save entity's properties as the cloud file; false when the file
    // was not written.
    virtual bool writeCloudSave(const std::string& properties) = 0;
};

// Null while none is installed.
SteamCloudAccess* steamCloudAccess();
// Takes ownership, deleting the access installed before; null removes it.
void installSteamCloudAccess(std::unique_ptr<SteamCloudAccess> access);
