/*
 * Emulates the Steam client from local files. The constructor reads the settings file and the
 * stored achievement names, and init marks the client started when the settings say it runs; until
 * then every query answers with empty values. Stats edits the owner's achievement set in memory,
 * and storeStats writes it back to disk. Remote files live in one folder. Purchase answers are
 * queued by postMicroTxnAuthorization under m_callbacksLock and handed to the handler by
 * runCallbacks.
 */
#include "platform/steam/OfflineSteamClient.h"

#include "utils/ofLog.h"
#include "platform/win/CRegistry.h"
#include "platform/win/WinDevice.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace {

const char* const kSettingsFile = "steam.cfg";
const char* const kAchievementsFile = "/steam/achievements.txt";
const char* const kRemoteFolder = "/steam/remote";

// A whole unsigned decimal number; false for anything else.
bool readNumber(const std::string& text, unsigned long long& value) {
    // Nineteen digits at most keep strtoull from overflowing: the largest such number,
    // 9999999999999999999, is below 2^64.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 19) return false;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

bool isPlainName(const std::string& name) {
    // Rejecting separators, drive colons, dot names and embedded nul bytes keeps the joined path a
    // file directly inside the remote folder.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

OfflineSteamClient::OfflineSteamClient(std::set<std::string> achievementNames, Places places)
    : m_knownAchievements(std::move(achievementNames)), m_stats(*this) {
    readSettings(places.settingsFile);
    // Without a player folder both paths stay empty. Achievements are then neither loaded nor
    // stored, and every remote-file call fails.
    if (!places.playerFolder.empty()) {
        m_achievementsFile = places.playerFolder + kAchievementsFile;
        m_remoteFolder = places.playerFolder + kRemoteFolder;
    }
    loadAchievements();
}

OfflineSteamClient::~OfflineSteamClient() = default;

OfflineSteamClient::Places OfflineSteamClient::defaultPlaces() {
    Places places;
    std::string settings = WinDevice::playerConfigFolder();
    // An empty config folder leaves settingsFile empty, so readSettings reads nothing and every
    // default stays.
    if (!settings.empty()) places.settingsFile = settings + "/" + kSettingsFile;
    places.playerFolder = WinDevice::playerDataFolder();
    return places;
}

std::set<std::string> OfflineSteamClient::achievementNamesOf(const std::string& achievementsXmlPath) {
    std::set<std::string> names;
    TiXmlDocument document;
    if (!xmlLoadFile(&document, achievementsXmlPath)) return names;
    const TiXmlElement* root = document.RootElement();
    for (const TiXmlElement* entry = root ? root->FirstChildElement("Achievement") : nullptr; entry;
         entry = entry->NextSiblingElement("Achievement")) {
        std::string id = xmlGetString(entry, "openfeintid", "");
        // Entries without an id are skipped, and a repeated id is kept once.
        if (!id.empty()) names.insert(id);
    }
    return names;
}

void OfflineSteamClient::readSettings(const std::string& settingsFile) {
    if (settingsFile.empty()) return;
    CRegistry file(settingsFile);
    auto flag = [&](const char* name, bool& value) {
        std::string text;
        if (!file.getString(name, text)) return;
        unsigned long long number = 0;
        if (readNumber(text, number)) {
            // Any whole number other than 0 turns the flag on, so "2" reads as true; "yes" keeps
            // the default and logs a warning.
            value = number != 0;
        } else {
            logMessage(OF_WARNING, "OfflineSteamClient: %s in %s is not 0 or 1; kept %d", name,
                       settingsFile.c_str(), value ? 1 : 0);
        }
    };
    flag("running", m_running);
    flag("logged_on", m_loggedOn);
    flag("stats", m_statsAvailable);
    std::string text;
    unsigned long long number = 0;
    if (file.getString("app_id", text)) {
        // The limit keeps the value within uint32_t: "4294967296" is refused and the default app
        // id stays.
        if (readNumber(text, number) && number <= 0xFFFFFFFFULL) {
            m_appId = static_cast<uint32_t>(number);
        } else {
            logMessage(OF_WARNING, "OfflineSteamClient: app_id in %s is not a number", settingsFile.c_str());
        }
    }
    if (file.getString("user_id", text)) {
        // The id is formatted as a signed 64-bit number.
        if (readNumber(text, number) && number <= 0x7FFFFFFFFFFFFFFFULL) {
            m_userId = number;
        } else {
            logMessage(OF_WARNING, "OfflineSteamClient: user_id in %s is not a number", settingsFile.c_str());
        }
    }
}

void OfflineSteamClient::loadAchievements() {
    std::string text;
    if (m_achievementsFile.empty() || !WinDevice::readFile(m_achievementsFile, text)) return;
    std::vector<std::string> names;
    splitString(names, text, "\r\n", true);
    // Names are taken as the file holds them, without checking them against the known set.
    for (const std::string& name : names) m_achieved.insert(name);
}

bool OfflineSteamClient::init() {
    // A settings file with running=0 makes init fail. isLoggedOn then reports false, getSteamID
    // returns 0 and userStats returns null.
    m_initialised = m_running;
    return m_initialised;
}

void OfflineSteamClient::shutdown() {
    m_initialised = false;
    std::lock_guard<std::mutex> guard(m_callbacksLock);
    // Answers not yet delivered are discarded, not kept for a later init.
    m_pending.clear();
}

void OfflineSteamClient::setWarningMessageHook(WarningHook hook) { m_warningHook = std::move(hook); }

void OfflineSteamClient::setOverlayNotificationPosition(int position) { m_overlayPosition = position; }

uint32_t OfflineSteamClient::getAppID() { return m_appId; }

bool OfflineSteamClient::isLoggedOn() { return m_initialised && m_loggedOn; }

uint64_t OfflineSteamClient::getSteamID() { return m_initialised ? m_userId : 0; }

SteamUserStats* OfflineSteamClient::userStats() { return m_initialised && m_statsAvailable ? &m_stats : nullptr; }

void OfflineSteamClient::runCallbacks() {
    // Before init, posted answers stay queued until a pump after init, or until shutdown clears
    // them.
    if (!m_initialised) return;
    {
        // Most pumps find no answer, and even an empty deque allocates.
        std::lock_guard<std::mutex> guard(m_callbacksLock);
        if (m_pending.empty()) return;
    }
    std::deque<MicroTxnAuthorizationResponse_t> due;
    MicroTxnHandler handler;
    {
        std::lock_guard<std::mutex> guard(m_callbacksLock);
        // Swapping out the queue and copying the handler lets the handler run without the lock, so
        // it may post answers or replace the handler. Anything posted meanwhile waits for the next
        // pump.
        due.swap(m_pending);
        handler = m_microTxnHandler;
    }
    // An answer without a handler is dropped, as the client drops callbacks
    // nobody registered for.
    if (!handler) return;
    for (const MicroTxnAuthorizationResponse_t& response : due) handler(response);
}

void OfflineSteamClient::setMicroTxnHandler(MicroTxnHandler handler) {
    std::lock_guard<std::mutex> guard(m_callbacksLock);
    m_microTxnHandler = std::move(handler);
}

void OfflineSteamClient::postMicroTxnAuthorization(const MicroTxnAuthorizationResponse_t& response) {
    std::lock_guard<std::mutex> guard(m_callbacksLock);
    m_pending.push_back(response);
}

std::string OfflineSteamClient::remotePath(const std::string& name) const {
    if (m_remoteFolder.empty()) return std::string();
    if (!isPlainName(name)) {
        logMessage(OF_ERROR, "OfflineSteamClient: refusing the remote file name \"%s\"", name.c_str());
        return std::string();
    }
    return m_remoteFolder + "/" + name;
}

bool OfflineSteamClient::fileExists(const std::string& name) {
    std::string path = remotePath(name);
    struct stat info;
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int64_t OfflineSteamClient::getFileSize(const std::string& name) {
    std::string path = remotePath(name);
    struct stat info;
    // A directory of that name counts as missing and gives -1.
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<int64_t>(info.st_size);
}

int64_t OfflineSteamClient::fileRead(const std::string& name, std::string& data, int64_t maxBytes) {
    std::string path = remotePath(name);
    std::string text;
    // The whole file is read before maxBytes applies. For example, a 10-byte file with maxBytes 4
    // appends 4 bytes to data and returns 4.
    if (path.empty() || maxBytes < 0 || !WinDevice::readFile(path, text)) return -1;
    if (static_cast<int64_t>(text.size()) > maxBytes) text.resize(static_cast<size_t>(maxBytes));
    data += text;
    return static_cast<int64_t>(text.size());
}

bool OfflineSteamClient::fileWrite(const std::string& name, const std::string& data) {
    std::string path = remotePath(name);
    if (path.empty()) return false;
    // The folder is created before every write, so a write succeeds even when the folder does not
    // exist yet.
    WinDevice::createFolders(m_remoteFolder);
    return WinDevice::writeFileAtomically(path, data);
}

bool OfflineSteamClient::Stats::setAchievement(const std::string& name) {
    if (!m_owner.m_knownAchievements.count(name)) return false;
    // The change is only in memory; the file changes at the next storeStats.
    m_owner.m_achieved.insert(name);
    return true;
}

bool OfflineSteamClient::Stats::getAchievement(const std::string& name, bool& achieved) {
    if (!m_owner.m_knownAchievements.count(name)) return false;
    // For an unknown name, achieved is left untouched.
    achieved = m_owner.m_achieved.count(name) > 0;
    return true;
}

bool OfflineSteamClient::Stats::storeStats() {
    if (m_owner.m_achievementsFile.empty()) return false;
    std::string text;
    // The set is ordered, so the file lists the names sorted, each followed by a newline.
    for (const std::string& name : m_owner.m_achieved) text += name + "\n";
    // Cuts at the last slash: for the player folder P this gives P/steam, the folder that holds
    // the file.
    std::string folder = m_owner.m_achievementsFile.substr(0, m_owner.m_achievementsFile.rfind('/'));
    WinDevice::createFolders(folder);
    return WinDevice::writeFileAtomically(m_owner.m_achievementsFile, text);
}
