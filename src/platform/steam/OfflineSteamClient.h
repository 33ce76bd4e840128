#pragma once
// The Steam client of this platform, which has none: it answers from a small
// settings file ("steam.cfg" beside the window settings, one "name=value" a
// line: running, logged_on, stats as 0 or 1, app_id, user_id), each value
// defaulting to a client that runs with a logged-on user. Achievements are
// kept in "steam/achievements.txt" of the player's folder, written when the
// stats are stored; the remote storage is the folder "steam/remote" there.
// It never approves a purchase by itself: an authorisation arrives only
// through postMicroTxnAuthorization (tests, developer tools) and is delivered
// by the next runCallbacks on the pumping thread.

#include "platform/steam/SteamClient.h"

#include <deque>
#include <mutex>
#include <set>
#include <string>

class OfflineSteamClient : public SteamClient {
public:
    struct Places {
        std::string settingsFile;   // default: the settings folder's "steam.cfg"
        std::string playerFolder;   // default: WinDevice::playerDataFolder()
    };
    static constexpr uint32_t kDefaultAppId = 700001;
    static constexpr uint64_t kDefaultUserId = 10000000000000001ULL;  // 17 digits

    // Reads the settings file; achievementNames are the names the
    // application defines (setAchievement refuses others).
    OfflineSteamClient(std::set<std::string> achievementNames, Places places = defaultPlaces());
    ~OfflineSteamClient() override;
    static Places defaultPlaces();
    // The "openfeintid" values of an achievements file read through the
    // device; empty (with a log line) when it cannot be read.
    static std::set<std::string> achievementNamesOf(const std::string& achievementsXmlPath);

    bool init() override;
    void shutdown() override;
    void setWarningMessageHook(WarningHook hook) override;
    void setOverlayNotificationPosition(int position) override;
    uint32_t getAppID() override;
    bool isLoggedOn() override;
    uint64_t getSteamID() override;
    SteamUserStats* userStats() override;
    void runCallbacks() override;
    void setMicroTxnHandler(MicroTxnHandler handler) override;
    bool fileExists(const std::string& name) override;
    int64_t getFileSize(const std::string& name) override;
    int64_t fileRead(const std::string& name, std::string& data, int64_t maxBytes) override;
    bool fileWrite(const std::string& name, const std::string& data) override;

    // Any thread: queues an overlay answer for the next runCallbacks.
    void postMicroTxnAuthorization(const MicroTxnAuthorizationResponse_t& response);

    // What the client was told, for tests and the developer.
    int overlayNotificationPosition() const { return m_overlayPosition; }
    bool hasWarningHook() const { return static_cast<bool>(m_warningHook); }
    bool isInitialised() const { return m_initialised; }
    const std::string& achievementsFile() const { return m_achievementsFile; }
    const std::string& remoteFolder() const { return m_remoteFolder; }

private:
    class Stats : public SteamUserStats {
    public:
        explicit Stats(OfflineSteamClient& owner) : m_owner(owner) {}
        bool setAchievement(const std::string& name) override;
        bool getAchievement(const std::string& name, bool& achieved) override;
        bool storeStats() override;

    private:
        OfflineSteamClient& m_owner;
    };

    void readSettings(const std::string& settingsFile);
    void loadAchievements();
    // The file's path for a plain name; empty (logged) for anything else.
    std::string remotePath(const std::string& name) const;

    bool m_running = true;
    bool m_loggedOn = true;
    bool m_statsAvailable = true;
    uint32_t m_appId = kDefaultAppId;
    uint64_t m_userId = kDefaultUserId;
    bool m_initialised = false;
    int m_overlayPosition = -1;
    WarningHook m_warningHook;

    const std::set<std::string> m_knownAchievements;
    std::set<std::string> m_achieved;
    std::string m_achievementsFile;
    std::string m_remoteFolder;
    Stats m_stats;

    std::mutex m_callbacksLock;
    std::deque<MicroTxnAuthorizationResponse_t> m_pending;
    MicroTxnHandler m_microTxnHandler;
};
