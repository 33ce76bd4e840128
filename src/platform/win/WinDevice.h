#pragma once
// The desktop device: identity texts, the device and advertising ids, the
// file access of LocalFileDevice, opening addresses in the system browser, the
// clipboard, and the answers of a desktop without a store of its own. The
// platform application owns the one instance through installDevice. File
// operations may run on any thread; the rest belongs to the main thread.
//
// The window it serves is the kit's window; without one (tests, tools) the
// window operations change nothing on screen. A social login opens the
// network's login page in a browser window of its own (PellixHTMLWindow),
// which the device owns, and minimises the game window until it closes.
//
// Making a device makes the process-wide post-processing (PostProcessOGL,
// enabled) and its shader manager.

#include "core/LocalFileDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class AsyncBuyInApp;
class PellixHTMLWindow;

class WinDevice : public LocalFileDevice {
public:
    // One network interface as the kernel lists it: its name, whether it is
    // the loopback, and its hardware address bytes (six for Ethernet-like
    // interfaces, another count or none for others).
    struct NetworkInterface {
        std::string name;
        bool loopback = false;
        std::vector<uint8_t> address;
    };

    WinDevice();
    ~WinDevice() override;

    // Identity
    // Leaves the window loop when there is a window.
    void exitApp() override;
    // A new random UUID (version 4) on every call, upper case in braces.
    std::string getAdvertisingId() override;
    // deviceIdOf the machine's interfaces: the same machine, the same id.
    std::string getUDID() override;
    std::string getPushToken() override;
    std::string getVersion() override;
    std::string getRegion() override;
    // "linux": the word the content's "platform" filters and the game
    // server's "platform=" parameter carry for this build.
    std::string getPlatform() override;
    std::string getStore() override;
    std::string getGameID() override;
    std::string getShortGameID() override;
    std::string getDeviceDesc() override;
    std::string getTimezone() override;
    // "<width>x<height>" of the window as the screen scaler knows it.
    std::string getDeviceResolution() override;
    int getDeviceKind() override;
    std::string getReviewLink() override;
    // "linux <major>.<minor>" of the running kernel.
    std::string getOSVersion() override;

    // Links and mail
    void openURL(const std::string& url) override;
    // Opens a mailto address whose parts are percent-encoded.
    void sendMail(const std::string& to, const std::string& subject, const std::string& body) override;
    bool canSendMail() override;
    bool canSendHTMLMail() override;
    bool hasNativeWaitIndicator() override;
    void openLink(const std::string& link) override;

    // The desktop's language codes, most preferred first: the entries of
    // LANGUAGE (a ":" list), then LC_ALL, LC_MESSAGES and LANG, each cut to
    // its language ("ru_RU.UTF-8" gives "RU"); "C" and "POSIX" name none.
    // "EN" alone when nothing names one. A language the player chose in the
    // settings is applied above this, so it still wins.
    void getPreferredLanguages(std::vector<std::string>& languages) override;
    void spareCallA(const std::string& first, const std::string& second, const std::string& third) override;
    bool share(const std::string& subject, std::string& text, std::string& html) override;

    // Purchases and build variant
    bool isInAppEnabled() override;
    // Fixed price texts in list order under the caller's lock; the 13th
    // product and every later one cost "$99.99".
    void requestPrices(std::vector<StringTriple>& products, Mutex& lock, std::function<void()> done) override;
    int isPriceListRetrived() override;
    void retrievePurchases(std::vector<std::pair<std::string, std::string>>& purchases, Mutex& lock,
                           std::function<void(int)> done) override;
    bool hasSystemBank() override;
    void showSystemBank() override;
    bool hasInAppSupport() override;
    // No video-advertisement service exists on this desktop, so nothing that
    // waits for an advertisement (the chest) is offered.
    bool hasVideoAvail() override { return false; }
    bool hasNonConsumableInApps() override;
    // The emulated store of developer builds (PK_DEVELOPER_BUILD): 200 ms
    // later a yes/no box on the main thread grants or cancels the purchase.
    // Other builds sell nothing here and answer false.
    bool buyInApp(const std::string& productId, PurchaseCallback callback) override;
    void finishPurchase(const InAppPurchase& purchase, const std::string& receipt,
                        PurchaseCallback callback) override;
    int getInitialGameType() override;
    int getGameType() override;
    void setGameType(int gameType);
    int getSecondGameType() const { return m_secondGameType; }
    void setGameTypes(int gameType, int secondGameType);
    int getAppearanceVersionType() override;

    // Social networks, links and notifications
    // The three logins run on the main thread (handed over when asked from
    // another): openLoginWindow with the network's login code.
    void loginSocialNetwork(SocialHandler* handler) override;
    void spareSocialLoginA(SocialHandler* handler) override;
    void spareSocialLoginB(SocialHandler* handler) override;
    void rateGame() override;
    bool hasTwitterSupport() override;
    bool hasFacebookSupport() override;
    bool hasGooglePlusSupport() override;
    bool hasFourthSocialNetworkSupport() override;
    std::string spareLink() override;
    // The connectivity probe's address (setting "connectivity_probe_url").
    std::string getFullMarketLink() override;
    void logPlatformEvent(const std::string& name, const std::string& parameter) override;
    // "facebook" and "twitter" give their account pages, "gift_market_link"
    // and "review" their links; any other name comes back unchanged.
    std::string getSocialLink(const std::string& target) override;
    bool hasRemoteNotifications() override;
    void setRemoteNotificationState(bool on) override;
    bool getRemoteNotificationState() override;
    std::string getGiftLink() override;
    bool hasLocalNotifications() override;
    void scheduleLocalNotification(const std::string& message, const std::string& data,
                                   int64_t delaySeconds) override;
    void cancelLocalNotifications() override;
    PlatformGameService* hasSocialNetwork() override;
    bool hasSystemAchievementsScreen() override;
    bool hasSystemLeaderboardsScreen() override;
    bool hasLeaderboard() override;
    bool canPlayMusic() override;
    std::string getExtraStatParams() override;

    // Store and sibling links: settings, so a build or a test can move them.
    std::string getMarketLink() override;
    std::string getInviteImageUrl() override;
    std::string getAllOstrelGamesLink() override;
    std::string getPMLink() override;
    std::string getPCLink() override;
    std::string getPFLink() override;
    std::string getPSLink() override;
    std::string getPYLink() override;
    std::string getAllGamesLink() override;
    std::string getPMFreeLink() override;
    std::string getPCFreeLink() override;
    std::string getPFFreeLink() override;
    std::string getPSFreeLink() override;
    std::string getPYFreeLink() override;
    std::string getAllGamesFreeLink() override;

    // Window, media and system
    bool spareFlagA() override;
    bool hasSpareCount() override;
    int spareCount() override;
    void spareCallB() override;
    bool isVideoAdReady() override;
    bool canCheckInstalledApps() override;
    bool spareQueryB(const std::string& first, const std::string& second) override;
    bool isAppInstalled(const std::string& appId) override;
    bool hasFullscreenSupport() override;
    // The kit window's mode is not the windowed one.
    bool isFullscreen() override;
    // Switches the kit window between windowed and fullscreen, then stores
    // "Windowed" in the settings store (whose outside layer is the registry
    // file when the shell installed it).
    void toggleFullscreen() override;
    // The clipboard lives inside the process: nothing of this game pastes
    // into or from other programs. An empty text changes nothing.
    std::string getClipboardText() override;
    void copyToClipboard(const std::string& text) override;
    // Pictures and vertex buffers as every desktop device makes them
    // (media/DesktopMedia.h): only checked PNG and JPEG files of at most
    // 4096 pixels a side are decoded.
    int loadImage(const std::string& path, bool keepPixels, ScalingImage* image) override;
    VertexBuffer* createVertexBuffer(unsigned vertexCount) override;
    bool spareFlagB() override;
    bool isNetworkAvailable() override;

    // Main thread. Minimising or restoring the kit window, then the
    // application's focus handler (whichever of the two exists).
    void minimizeWindow();
    void restoreWindow();

    // The login codes of the two networks whose login has a page.
    static constexpr int kTwitterLogin = 0x8003;
    static constexpr int kFacebookLogin = 0x8004;
    // Main thread. Opens the network's login page in a browser window for
    // the handler and minimises the game window: for Facebook the OAuth
    // dialog of the login settings, for Twitter the request's "url". A login
    // without its addresses, of another network, or whose window cannot be
    // made (no display) ends at once, with a log line, and hides nothing.
    void openLoginWindow(SocialHandler* handler, int code);
    // Gives up the handler's login: disconnect, then the social request
    // queue's end of the request when the handler did not end it itself.
    static void endFailedLogin(SocialHandler* handler);

    // --- Helpers shared with the other desktop stand-ins ---

    // The player's writable folder: $PK_DATA_HOME when set, else
    // $XDG_DATA_HOME/PellixKavrin (~/.local/share/PellixKavrin by default),
    // created with mode 0700 when missing. Empty when it cannot be made.
    static std::string playerDataFolder();
    // The player's settings folder for values needed before the settings
    // store exists: $XDG_CONFIG_HOME/PellixKavrin (~/.config/PellixKavrin by
    // default), created with mode 0700. Empty when it cannot be made.
    static std::string playerConfigFolder();

    // The machine's interfaces with their hardware addresses, in name order.
    static std::vector<NetworkInterface> networkInterfaces();
    // md5Hex of the first interface that is not the loopback and has a
    // six-byte address other than all zeros, written "%02X:%02X:...", or of
    // "win32" when there is none.
    static std::string deviceIdOf(const std::vector<NetworkInterface>& interfaces);

protected:
    // The setting's text; empty while there is no settings store.
    static std::string setting(const char* key);
    // Ends and waits for the emulated purchases still waiting; their boxes
    // never open.
    void stopPurchaseThreads();

private:
    // The logins' one path: on the main thread at once, from another thread
    // through the application's main-thread queue.
    void requestLogin(SocialHandler* handler);
    static void failLogin(SocialHandler* handler);

    std::string m_version;
    std::string m_platform;
    std::string m_store;
    // The thread that made the device: the main thread.
    const std::thread::id m_mainThread = std::this_thread::get_id();
    int m_gameType = 0;
    int m_secondGameType = 0;
    bool m_remoteNotifications = true;
    std::mutex m_clipboardLock;
    std::string m_clipboard;
    std::mutex m_purchasesLock;
    std::vector<std::unique_ptr<AsyncBuyInApp>> m_purchases;
    // Login windows, kept until they have closed and finished closing: a
    // window's closing may start the next login before it returns.
    std::vector<std::unique_ptr<PellixHTMLWindow>> m_loginWindows;
};
