/*
 * Implements the desktop device over POSIX and Linux calls. Identity texts come from constants,
 * passed through applyOverride at construction. The device id is a hash of the first usable
 * hardware address, and the player's folders follow the XDG base-directory variables. Links open
 * through UrlOpener; when that fails, a message box is posted to the main thread. Social logins go
 * through requestLogin onto the main thread, where openLoginWindow builds the page address and
 * keeps the window; every failure ends in endFailedLogin. Emulated purchases stay in m_purchases
 * until stopPurchaseThreads, run at exitApp and at destruction, joins them.
 */
#include "platform/win/WinDevice.h"

#include "core/InAppPurchase.h"

#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "media/DesktopMedia.h"
#include "utils/StringUtils.h"
#include "media/ScalingImage.h"
#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/GlobalConstants.h"
#include "utils/StringTriple.h"
#include "kit/ofAppRunner.h"
#include "media/ScreenScaler.h"
#include "kit/ofAppGlutWindow.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "platform/win/AsyncBuyInApp.h"
#include "platform/win/LootsieImpl.h"
#include "platform/win/PellixHTMLWindow.h"
#include "kit/UrlOpener.h"
#include "media/Localization.h"
#include "utils/Placeholders.h"
#include "utils/Md5.h"
#include "utils/Mutex.h"

#include <dirent.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace {

// Used three ways: as the folder name under the XDG base folders, as the window title and as the
// game id.
const char* const kGameFolder = "PellixKavrin";
const char* const kVersion = "3.1.35";
const char* const kPlatform = "linux";
const char* const kStore = "STEAM";
const char* const kShareText = "WinDebug share data.";
// What the operations this desktop does not serve log, with their names.
const char* const kNotForThisPlatform = "%s shouldn't be called";









// Prefers a non-empty HOME. Otherwise it uses the password database entry of the real user id. The
// result is empty when both fail, including when the entry does not fit the 4096-byte buffer.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir) {
        return found->pw_dir;
    }
    return std::string();
}

// The base directory rules' folder for this game: the value of the variable
// when it is an absolute path, else the home folder and the fallback.
std::string xdgGameFolder(const char* variable, const char* homeRelative) {
    // Example: with XDG_DATA_HOME unset or relative and HOME=/home/p, the call ("XDG_DATA_HOME",
    // ".local/share") gives "/home/p/.local/share/PellixKavrin".
    const char* xdg = std::getenv(variable);
    // The base directory rules ignore a relative value.
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : std::string();
    if (base.empty()) {
        std::string home = homeFolder();
        if (home.empty()) {
            logMessage(OF_ERROR, "WinDevice: no home folder for the player's files");
            return std::string();
        }
        base = home + "/" + homeRelative;
    }
    return base + "/" + kGameFolder;
}

// Trailing slashes are trimmed but a lone "/" is kept, so "/data/pk//" becomes "/data/pk". If the
// folders cannot be created, the errno text is logged and the result is empty.
std::string madeFolder(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!LocalFileDevice::createFolders(folder)) {
        logMessage(OF_ERROR, "WinDevice: cannot create %s: %s", folder.c_str(), std::strerror(errno));
        return std::string();
    }
    return folder;
}

// Reads bytes[0] to bytes[5] without checking, so the caller must pass at least six bytes;
// deviceIdOf only passes six-byte addresses. The 18 bytes hold 17 characters plus the terminator.
std::string hexAddress(const std::vector<uint8_t>& bytes) {
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return text;
}

} // namespace

// Version, platform and store are fixed once here, after applyOverride. The getters return these
// members, not the constants.
WinDevice::WinDevice()
    : m_version(applyOverride(PlatformOverride::version, kVersion)),
      m_platform(applyOverride(PlatformOverride::platform, kPlatform)),
      m_store(applyOverride(PlatformOverride::store, kStore)) {
    LootsieImpl::instance()->activate();
    // The window title is the game id, the same text as kGameFolder.
    ofSetWindowTitle(getGameID());
    // Post-processing exists before the application does.
    installDesktopPostProcessing();
}

// Joins any waiting emulated purchase threads so that none outlives the device.
WinDevice::~WinDevice() { stopPurchaseThreads(); }

int WinDevice::loadImage(const std::string& path, bool keepPixels, ScalingImage* image) {
    return loadDesktopPicture(path, keepPixels, image);
}

VertexBuffer* WinDevice::createVertexBuffer(unsigned vertexCount) { return createDesktopVertexBuffer(vertexCount); }

void WinDevice::exitApp() {
    stopPurchaseThreads();
    // Purchases are stopped first. ofExitMainLoop is called only when the kit has a window;
    // without one (tests, tools) nothing more happens.
    if (ofGetWindowPtr()) ofExitMainLoop();
}

std::string WinDevice::getAdvertisingId() {
    uint8_t bytes[16];
    // getrandom returning -1 or fewer than 16 bytes both fall back to std::random_device, filling
    // all 16 bytes.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device source;
        for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(source());
    }
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // the standard's variant
    // 39 bytes hold the 36-character UUID, the two braces and the terminator.
    char text[39];
    std::snprintf(text, sizeof text,
                  "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", bytes[0], bytes[1],
                  bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string WinDevice::getUDID() { return deviceIdOf(networkInterfaces()); }

std::string WinDevice::deviceIdOf(const std::vector<NetworkInterface>& interfaces) {
    for (const NetworkInterface& candidate : interfaces) {
        // Entries are tried in the order given; networkInterfaces sorts by name, so the same card
        // wins on every start.
        if (candidate.loopback || candidate.address.size() != 6) continue;
        // An all-zero address belongs to no card and would give every such
        // machine the same id.
        if (std::all_of(candidate.address.begin(), candidate.address.end(), [](uint8_t b) { return b == 0; }))
            continue;
        // Example: address bytes 00 1A 2B 3C 4D 5E are hashed as the text "00:1A:2B:3C:4D:5E".
        return md5Hex(hexAddress(candidate.address));
    }
    // The fixed fallback text gives every machine without a usable card the same id.
    return md5Hex("win32");
}

std::vector<WinDevice::NetworkInterface> WinDevice::networkInterfaces() {
    std::vector<NetworkInterface> found;
    ifaddrs* list = nullptr;
    // On failure the list is empty, and deviceIdOf then falls back to its fixed id.
    if (getifaddrs(&list) != 0) {
        logMessage(OF_WARNING, "WinDevice: cannot list the network interfaces: %s", std::strerror(errno));
        return found;
    }
    // Packet entries carry the hardware address, one per interface.
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // Only link-layer entries carry the hardware address; the IPv4 and IPv6 entries of the
        // same interface are skipped.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        NetworkInterface item;
        item.name = entry->ifa_name;
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // The reported length is clamped to the size of sll_addr, so a larger sll_halen cannot
        // read past the array.
        size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
        item.address.assign(link->sll_addr, link->sll_addr + length);
        found.push_back(std::move(item));
    }
    // Names and address bytes were copied into the items, so freeing the list here leaves them
    // valid.
    freeifaddrs(list);
    // The kernel's own order follows when interfaces came up; names do not
    // change from one start to the next.
    std::sort(found.begin(), found.end(),
              [](const NetworkInterface& a, const NetworkInterface& b) { return a.name < b.name; });
    return found;
}

std::string WinDevice::getPushToken() { return std::string(); }
std::string WinDevice::getVersion() { return m_version; }
std::string WinDevice::getRegion() { return "RU"; }
std::string WinDevice::getPlatform() { return m_platform; }
std::string WinDevice::getStore() { return m_store; }
std::string WinDevice::getGameID() { return kGameFolder; }
std::string WinDevice::getShortGameID() { return "pk"; }
std::string WinDevice::getDeviceDesc() { return "PC"; }
std::string WinDevice::getTimezone() { return "0"; }

// Example: a scaler window of 1280 by 720 gives "1280x720".
std::string WinDevice::getDeviceResolution() {
    const ScreenScaler& scaler = ScreenScaler::instance();
    return std::to_string(scaler.windowWidth) + "x" + std::to_string(scaler.windowHeight);
}

int WinDevice::getDeviceKind() { return 1; }
std::string WinDevice::getReviewLink() { return std::string(); }

std::string WinDevice::getOSVersion() {
    utsname names;
    // If uname fails, the answer is the bare platform word.
    if (uname(&names) != 0) return kPlatform;
    unsigned major = 0;
    unsigned minor = 0;
    // Example: release "6.5.0-21-generic" gives "linux 6.5". A release that does not start with
    // two numbers is appended whole.
    if (std::sscanf(names.release, "%u.%u", &major, &minor) != 2) return std::string(kPlatform) + " " + names.release;
    return std::string(kPlatform) + " " + std::to_string(major) + "." + std::to_string(minor);
}

namespace {

// A click that opens nothing says so, with the address for the player to
// open by hand: whether the opener could not start or ran and failed. The
// address shows as it reads, its letters decoded.
void showLinkNotOpened(const std::string& url) {
    // Without an application, nothing is logged or shown.
    Application* application = getApplication();
    if (!application) return;
    logMessage(OF_NOTICE, "link not opened; its address is shown in a box");
    const std::string text =
        formatPlaceholders(Localization::textFor("MESSAGEBOX_LINK_NOT_OPENED"), {UrlOpener::readableURL(url)});
    // The text is formatted now and captured by value. The box is shown later from the main-thread
    // queue, and only if an application exists when the task runs.
    application->getMainThreadQueue().post([text] {
        if (Application* shown = getApplication()) shown->showMessageBox(nullptr, 0, text, "MESSAGEBOX_CONTINUE", std::string());
    });
}

}  // namespace

void WinDevice::openURL(const std::string& url) {
    // The failure callback captures url by value, so it stays valid after this call returns.
    if (!UrlOpener::openURL(url, [url] { showLinkNotOpened(url); })) showLinkNotOpened(url);
}

void WinDevice::sendMail(const std::string& to, const std::string& subject, const std::string& body) {
    // Mail takes the same path as links, so a mail that cannot open also shows its address in the
    // box.
    openURL(UrlOpener::mailtoURL(to, subject, body));
}

void WinDevice::openLink(const std::string& link) { openURL(link); }









std::string WinDevice::playerDataFolder() {
    // PK_DATA_HOME is taken as written, even when relative; only the XDG value must be absolute.
    const char* overridden = std::getenv("PK_DATA_HOME");
    std::string folder = overridden && *overridden ? std::string(overridden)
                                                   : xdgGameFolder("XDG_DATA_HOME", ".local/share");
    // An empty folder name stays empty and no creation is attempted.
    return folder.empty() ? folder : madeFolder(folder);
}

std::string WinDevice::playerConfigFolder() {
    std::string folder = xdgGameFolder("XDG_CONFIG_HOME", ".config");
    return folder.empty() ? folder : madeFolder(folder);
}

// Empty when there is no application or it has no settings store yet.
std::string WinDevice::setting(const char* key) {
    Application* application = getApplication();
    Config* config = application ? application->getConfig() : nullptr;
    return config ? config->getString(key) : std::string();
}

// --- Answers of a desktop ---

bool WinDevice::canSendMail() { return true; }
bool WinDevice::canSendHTMLMail() { return false; }
bool WinDevice::hasNativeWaitIndicator() { return false; }

void WinDevice::getPreferredLanguages(std::vector<std::string>& languages) {
    // Entries already in the vector are kept and not used for deduplication. Only codes this call
    // adds are checked against each other.
    const size_t first = languages.size();
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        for (const std::string& entry : ofSplitString(value, ":")) {
            // language[_territory][.codeset][@modifier]
            const std::string language = entry.substr(0, entry.find_first_of("_.@"));
            // Example: "de@euro" is cut to "de" and becomes "DE". An empty entry from "::" or a
            // leading ":" is skipped.
            if (language.empty() || language == "C" || language == "POSIX") continue;
            const std::string code = toUpper(language);
            // Example: LANGUAGE="ru:en" and LANG="en_US.UTF-8" give RU, EN; the EN from LANG is
            // not added a second time.
            if (std::find(languages.begin() + static_cast<std::ptrdiff_t>(first), languages.end(), code) ==
                languages.end())
                languages.push_back(code);
        }
    }
    // "EN" is added only when this call added nothing, whatever the vector held before.
    if (languages.size() == first) languages.push_back("EN");
}

void WinDevice::spareCallA(const std::string&, const std::string&, const std::string&) {}

// The subject is ignored. The same fixed text is returned every time, plain and wrapped in a
// minimal HTML page, and the answer is always true.
bool WinDevice::share(const std::string&, std::string& text, std::string& html) {
    text = kShareText;
    html = std::string("<html><body>") + kShareText + "</body></html>";
    return true;
}

bool WinDevice::isInAppEnabled() { return true; }
bool WinDevice::hasInAppSupport() { return true; }

void WinDevice::requestPrices(std::vector<StringTriple>& products, Mutex& lock, std::function<void()> done) {
    static const char* const kPrices[] = {"33.00р.", "66.00р.",  "129.00р.", "329.00р.", "799.00р.",
                                          "1,690.00р.", "3,318.58р.", "$99.99", "$1.99", "$6.99",
                                          "$1.99", "$4.99"};
    // Twelve price texts: product i gets kPrices[i] for i below 12, and every later product gets
    // the fallback.
    const size_t known = sizeof kPrices / sizeof kPrices[0];
    {
        ScopedLock guard(lock);
        // Only the second field of each triple is written, and only while the caller's lock is
        // held.
        for (size_t i = 0; i < products.size(); ++i) products[i].second = i < known ? kPrices[i] : "$99.99";
    }
    // done runs synchronously on the caller's thread after the lock is released, so it may take
    // the same lock itself.
    if (done) done();
}

int WinDevice::isPriceListRetrived() {
    logMessage(OF_ERROR, kNotForThisPlatform, "WinDevice::isPriceListRetrived");
    return 0;
}

void WinDevice::retrievePurchases(std::vector<std::pair<std::string, std::string>>&, Mutex&,
                                  std::function<void(int)> done) {
    logMessage(OF_ERROR, kNotForThisPlatform, "WinDevice::retrievePurchases");
    // Logs the unsupported call and still completes with done(1), so a waiting caller is not left
    // hanging.
    if (done) done(1);
}

bool WinDevice::hasSystemBank() { return false; }
void WinDevice::showSystemBank() {}
bool WinDevice::hasNonConsumableInApps() { return false; }

bool WinDevice::buyInApp(const std::string& productId, PurchaseCallback callback) {
    // A purchase with no callback is refused before anything is made.
    if (!callback) return false;
#ifdef PK_DEVELOPER_BUILD
    std::lock_guard<std::mutex> guard(m_purchasesLock);
    // Finished purchases are pruned on each new buy, so the vector holds only live ones plus the
    // new one.
    m_purchases.erase(std::remove_if(m_purchases.begin(), m_purchases.end(),
                                     [](const std::unique_ptr<AsyncBuyInApp>& p) { return p->isDone(); }),
                      m_purchases.end());
    m_purchases.push_back(
        std::make_unique<AsyncBuyInApp>(productId, std::move(callback), AsyncBuyInApp::applicationHandOver()));
    return true;
#else
    logMessage(OF_ERROR, "WinDevice: no store on this platform; %s is not sold", productId.c_str());
    return false;
#endif
}

void WinDevice::stopPurchaseThreads() {
    // The purchases are moved out under the lock and destroyed after it is released, so the thread
    // joins never run while m_purchasesLock is held.
    std::vector<std::unique_ptr<AsyncBuyInApp>> purchases;
    {
        std::lock_guard<std::mutex> guard(m_purchasesLock);
        purchases.swap(m_purchases);
    }
    // Destroying each one stops its wait and joins its thread.
    purchases.clear();
}

void WinDevice::finishPurchase(const InAppPurchase& purchase, const std::string& receipt, PurchaseCallback callback) {
    // Reports success at once with the purchase's name and the receipt; nothing else is done.
    if (callback) callback(purchase.name, receipt, true, std::string());
}

int WinDevice::getInitialGameType() { return m_secondGameType; }
int WinDevice::getGameType() { return m_gameType; }
void WinDevice::setGameType(int gameType) { m_gameType = gameType; }

void WinDevice::setGameTypes(int gameType, int secondGameType) {
    m_gameType = gameType;
    m_secondGameType = secondGameType;
}

// The stored game type, unless PlatformOverride::gameType replaces it.
int WinDevice::getAppearanceVersionType() { return applyGameTypeOverride(PlatformOverride::gameType, getGameType()); }

// --- Social networks, links and notifications ---

void WinDevice::loginSocialNetwork(SocialHandler* handler) { requestLogin(handler); }
void WinDevice::spareSocialLoginA(SocialHandler* handler) { requestLogin(handler); }
void WinDevice::spareSocialLoginB(SocialHandler* handler) { requestLogin(handler); }

void WinDevice::requestLogin(SocialHandler* handler) {
    if (!handler) return;
    // Networks other than the two with a login page get code 0, which openLoginWindow turns into a
    // failed login.
    const int code = handler->getNetwork() == "facebook" ? kFacebookLogin
                     : handler->getNetwork() == "twitter" ? kTwitterLogin
                                                          : 0;
    // Already on the thread that made the device, so the window opens directly.
    if (std::this_thread::get_id() == m_mainThread) {
        openLoginWindow(handler, code);
        return;
    }
    Application* application = getApplication();
    if (!application) {
        // No frame loop will ever run the hand-over; the queue must not wait
        // for it.
        failLogin(handler);
        return;
    }
    // The posted task checks this token first, so a handler destroyed before the queue runs is
    // never touched.
    LivenessToken alive = handler->liveness();
    application->getMainThreadQueue().post([alive, handler, code] {
        if (!alive.isAlive()) return;
        // The device is looked up again when the task runs. If it is not a WinDevice by then, the
        // login fails instead.
        if (auto* device = dynamic_cast<WinDevice*>(getDevice())) {
            device->openLoginWindow(handler, code);
        } else {
            failLogin(handler);
        }
    });
}

void WinDevice::openLoginWindow(SocialHandler* handler, int code) {
    if (!handler) return;
    Application* application = getApplication();
    const Config* config = application ? application->getConfig() : nullptr;
    // Without a settings store, default-constructed addresses are used.
    const LoginAddresses addresses = config ? LoginAddresses::fromSettings(*config) : LoginAddresses();
    std::string start;
    std::string title;
    if (code == kFacebookLogin && addresses.canSignIn()) {
        // Example: dialog D, appId A and redirect R give "D?client_id=" plus the encoded A, then
        // "&redirect_uri=" plus the encoded R.
        start = addresses.dialog + "?client_id=" + urlEncode(addresses.appId) +
                "&redirect_uri=" + urlEncode(addresses.redirect);
        title = "Facebook authentication";
    } else if (code == kTwitterLogin && !addresses.redirect.empty()) {
        // Twitter needs a redirect address in the settings and takes its page from the request's
        // "url" parameter. A missing parameter leaves start empty, and the login fails.
        const auto url = handler->request().parameters.find("url");
        if (url != handler->request().parameters.end()) start = url->second;
        title = "Twitter authentication";
    }
    if (start.empty()) {
        failLogin(handler);
        return;
    }
    // Windows that finished closing go; one still inside its closing (which
    // may be what started this login) stays until the next.
    m_loginWindows.erase(std::remove_if(m_loginWindows.begin(), m_loginWindows.end(),
                                        [](const std::unique_ptr<PellixHTMLWindow>& window) {
                                            return window->isFinished();
                                        }),
                         m_loginWindows.end());
    auto window = std::make_unique<PellixHTMLWindow>(start, handler, title, addresses);
    // A window that could not be made ends through endFailedLogin directly, skipping failLogin's
    // log line about missing addresses.
    if (!window->isOpen()) {
        endFailedLogin(handler);
        return;
    }
    PellixHTMLWindow* opened = window.get();
    // The window is stored before any close() call, so it stays owned through its own closing.
    m_loginWindows.push_back(std::move(window));
    if (!opened->isStarted()) {
        logMessage(OF_WARNING, "WinDevice: the %s login page is not a web address; the request fails",
                   handler->getNetwork().c_str());
        // Closing gives the login up and brings the game window back.
        opened->close();
        return;
    }
    logMessage(OF_NOTICE, "WinDevice: the %s login page opens in a window of its own", handler->getNetwork().c_str());
    // The game window is minimised only once the login page has actually started.
    minimizeWindow();
}

void WinDevice::failLogin(SocialHandler* handler) {
    logMessage(OF_WARNING, "WinDevice: the %s login needs a web browser inside the game and the network's login "
               "addresses, which this build has not set; the request fails", handler->getNetwork().c_str());
    endFailedLogin(handler);
}

void WinDevice::endFailedLogin(SocialHandler* handler) {
    // The token is taken before disconnect, because disconnect may destroy the handler.
    LivenessToken alive = handler->liveness();
    handler->disconnect();
    // A network's handler may have ended its own request in disconnect; a
    // second end would find it deleted.
    if (alive.isAlive()) SocialRequestQueue::instance()->onRequestFinished(handler);
}

void WinDevice::rateGame() {}
bool WinDevice::hasTwitterSupport() { return true; }
bool WinDevice::hasFacebookSupport() { return true; }
bool WinDevice::hasGooglePlusSupport() { return true; }
bool WinDevice::hasFourthSocialNetworkSupport() { return true; }
std::string WinDevice::spareLink() { return std::string(); }
std::string WinDevice::getFullMarketLink() { return setting(ConfigKey::connectivity_probe_url); }
// The gift link and the full market link both read the same connectivity-probe setting.
std::string WinDevice::getGiftLink() { return setting(ConfigKey::connectivity_probe_url); }
void WinDevice::logPlatformEvent(const std::string&, const std::string&) {}

std::string WinDevice::getSocialLink(const std::string& target) {
    if (target == "facebook") return setting(ConfigKey::social_net_facebook_account);
    if (target == "twitter") return setting(ConfigKey::social_net_twitter_account);
    if (target == "gift_market_link") return getGiftLink();
    if (target == "review") return getReviewLink();
    // Example: getSocialLink("review") returns getReviewLink(), which is empty; "abc" returns
    // "abc".
    return target;
}

bool WinDevice::hasRemoteNotifications() { return true; }
// The state is only stored; nothing in this device schedules or receives notifications.
void WinDevice::setRemoteNotificationState(bool on) { m_remoteNotifications = on; }
bool WinDevice::getRemoteNotificationState() { return m_remoteNotifications; }
bool WinDevice::hasLocalNotifications() { return true; }
void WinDevice::scheduleLocalNotification(const std::string&, const std::string&, int64_t) {}
void WinDevice::cancelLocalNotifications() {}
PlatformGameService* WinDevice::hasSocialNetwork() { return nullptr; }
bool WinDevice::hasSystemAchievementsScreen() { return false; }
bool WinDevice::hasSystemLeaderboardsScreen() { return false; }
bool WinDevice::hasLeaderboard() { return true; }
bool WinDevice::canPlayMusic() { return true; }
std::string WinDevice::getExtraStatParams() { return std::string(); }

std::string WinDevice::getMarketLink() { return std::string(); }
std::string WinDevice::getInviteImageUrl() { return std::string(); }
std::string WinDevice::getAllOstrelGamesLink() { return setting(ConfigKey::maker_games_url); }
std::string WinDevice::getPMLink() { return setting(ConfigKey::edition_pm_url); }
std::string WinDevice::getPCLink() { return setting(ConfigKey::edition_pc_url); }
std::string WinDevice::getPFLink() { return setting(ConfigKey::edition_pf_url); }
std::string WinDevice::getPSLink() { return setting(ConfigKey::edition_ps_url); }
std::string WinDevice::getPYLink() { return setting(ConfigKey::edition_py_url); }
std::string WinDevice::getAllGamesLink() { return setting(ConfigKey::all_games_url); }
// The desktop sells no separate free editions: each free link is the full one.
std::string WinDevice::getPMFreeLink() { return getPMLink(); }
std::string WinDevice::getPCFreeLink() { return getPCLink(); }
std::string WinDevice::getPFFreeLink() { return getPFLink(); }
std::string WinDevice::getPSFreeLink() { return getPSLink(); }
std::string WinDevice::getPYFreeLink() { return getPYLink(); }
std::string WinDevice::getAllGamesFreeLink() { return getAllGamesLink(); }

// --- Window, media and system ---

bool WinDevice::spareFlagA() { return true; }
// Always false, since spareCount returns 0.
bool WinDevice::hasSpareCount() { return spareCount() > 0; }
int WinDevice::spareCount() { return 0; }
void WinDevice::spareCallB() {}
bool WinDevice::isVideoAdReady() { return false; }
bool WinDevice::canCheckInstalledApps() { return true; }
bool WinDevice::spareQueryB(const std::string&, const std::string&) { return false; }
bool WinDevice::isAppInstalled(const std::string&) { return false; }
bool WinDevice::hasFullscreenSupport() { return true; }

// Any kit window mode other than OF_WINDOW counts as fullscreen.
bool WinDevice::isFullscreen() { return ofGetWindowMode() != OF_WINDOW; }

void WinDevice::toggleFullscreen() {
    ofToggleFullscreen();
    Application* application = getApplication();
    if (Config* config = application ? application->getConfig() : nullptr) {
        // The mode is read back after the toggle, so the stored value matches the window rather
        // than a guess.
        config->setBool(ConfigKey::Windowed, ofGetWindowMode() == OF_WINDOW);
    }
}

void WinDevice::minimizeWindow() {
    // Any kit window can be minimised. The focus handler runs even when there is no window.
    if (ofAppBaseWindow* window = ofGetWindowPtr()) window->minimizeWindow();
    if (Application* application = getApplication()) application->onFocusLost();
}

void WinDevice::restoreWindow() {
    // Only a GLUT kit window is restored; with any other window the focus handler still runs.
    if (auto* window = dynamic_cast<ofAppGlutWindow*>(ofGetWindowPtr())) window->restoreWindow();
    if (Application* application = getApplication()) application->onFocusGained();
}
bool WinDevice::spareFlagB() { return true; }
bool WinDevice::isNetworkAvailable() { return true; }

std::string WinDevice::getClipboardText() {
    // Returned by value under the lock, so later writes from another thread do not change the
    // caller's copy.
    std::lock_guard<std::mutex> guard(m_clipboardLock);
    return m_clipboard;
}

void WinDevice::copyToClipboard(const std::string& text) {
    if (text.empty()) return;
    std::lock_guard<std::mutex> guard(m_clipboardLock);
    m_clipboard = text;
}
