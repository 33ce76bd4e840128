#pragma once
// The program's view of the Steam client: exactly the calls the Steam device,
// the Steamworks manager and the cloud saves make. No Steam client exists on
// this platform; OfflineSteamClient answers from local files. The platform
// application installs the one client with installSteamClient; everything
// else reaches it through steamClient().

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The overlay's answer to a microtransaction: which application and order it
// concerns and whether the player approved it.
struct MicroTxnAuthorizationResponse_t {
    static constexpr int kCallbackId = 152;
    uint32_t appId = 0;
    uint64_t orderId = 0;
    uint8_t authorized = 0;
};

// The user-stats interface: achievements by their store names.
class SteamUserStats {
public:
    virtual ~SteamUserStats() = default;
    // False for a name the application does not define.
    virtual bool setAchievement(const std::string& name) = 0;
    virtual bool getAchievement(const std::string& name, bool& achieved) = 0;
    // Commits what was set; until then a set can be lost.
    virtual bool storeStats() = 0;
};

class SteamClient {
public:
    using WarningHook = std::function<void(int severity, const char* text)>;
    using MicroTxnHandler = std::function<void(const MicroTxnAuthorizationResponse_t&)>;

    virtual ~SteamClient() = default;

    // Start and end; false when no client is running.
    virtual bool init() = 0;
    virtual void shutdown() = 0;
    virtual void setWarningMessageHook(WarningHook hook) = 0;
    // 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    virtual void setOverlayNotificationPosition(int position) = 0;
    virtual uint32_t getAppID() = 0;
    // Whether a user is logged on (the cloud saves need one too).
    virtual bool isLoggedOn() = 0;
    virtual uint64_t getSteamID() = 0;
    // Null when the user's stats cannot be had.
    virtual SteamUserStats* userStats() = 0;

    // Runs the callbacks that arrived since the last call, on the calling
    // thread (the main thread's pump).
    virtual void runCallbacks() = 0;
    // One handler of MicroTxnAuthorizationResponse_t; an empty one removes it.
    virtual void setMicroTxnHandler(MicroTxnHandler handler) = 0;

    // Remote storage of whole files by plain name.
    virtual bool fileExists(const std::string& name) = 0;
    // -1 for a missing file.
    virtual int64_t getFileSize(const std::string& name) = 0;
    // Up to maxBytes of the file appended to data; the count read, -1 on failure.
    virtual int64_t fileRead(const std::string& name, std::string& data, int64_t maxBytes) = 0;
    virtual bool fileWrite(const std::string& name, const std::string& data) = 0;
};

// The installed client; null while none is installed.
SteamClient* steamClient();
// Takes ownership, deleting the client installed before; null removes it.
void installSteamClient(std::unique_ptr<SteamClient> client);
