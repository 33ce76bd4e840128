#pragma once
// The one platform interface: every platform question and every file access of
// the program goes through the process-wide Device. The application shell makes
// a platform device, installs it with installDevice before the Application
// exists and removes it after the Application is gone; the global owns it.
// Operations without a body here are the platform's to supply.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class BonusPack;
class InAppPurchase;
class Mutex;
class ScalingImage;
class SocialHandler;
class VertexBuffer;
class VideoPlaybackDelegate;
struct StringTriple;

// One item of a listed folder. `folder` is the folder text exactly as the
// caller passed it (callers pass it with a trailing "/" and join it with name).
struct FolderEntry {
    std::string folder;
    std::string name;
    bool isFolder = false;
};

// The platform's extra reward for a product; a null bundle means none.
struct ProductInfo {
    BonusPack* bonus = nullptr;
    int64_t endTime = 0;
};

// Result of a purchase or of its completion, possibly on another thread:
// (product identifier, transaction identifier, success, error text).
using PurchaseCallback = std::function<void(const std::string& productId,
                                            const std::string& transactionId,
                                            bool success,
                                            const std::string& error)>;

// A platform's full-screen video playback, installed into the device by the
// platform when it has one.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    virtual bool playVideo(const std::string& path, VideoPlaybackDelegate* delegate, int flag) = 0;
};

// Opaque to the rest of the program: the platform's own game-service object.
class PlatformGameService;

class Device {
public:
    // The answering function of one "$device." query name.
    using QueryFunction = std::function<std::string(Device&)>;

    Device();

    // Identity and descriptive texts
    virtual void exitApp() = 0;
    virtual std::string getAdvertisingId() = 0;
    virtual std::string getUDID() = 0;
    virtual std::string getPushToken() = 0;
    virtual std::string getVersion() = 0;
    virtual std::string getRegion() = 0;
    virtual std::string getPlatform() = 0;
    virtual std::string getStore() = 0;
    virtual std::string getGameID() = 0;
    virtual std::string getShortGameID() = 0;
    virtual std::string getGameIDSuffix();
    virtual std::string getShortGameIDSuffix();
    virtual std::string getDeviceDesc() = 0;
    virtual std::string getTimezone() = 0;
    virtual std::string getDeviceResolution() = 0;
    // 1 computer, 2 tablet, 3 phone, anything else not reported.
    virtual int getDeviceKind() = 0;
    virtual std::string getReviewLink() = 0;

    // Links, mail, advertising availability
    virtual void openURL(const std::string& url) = 0;
    virtual void sendMail(const std::string& to, const std::string& subject, const std::string& body) = 0;
    virtual bool canSendMail() = 0;
    virtual bool canSendHTMLMail() = 0;
    virtual bool hasVideoAvail();
    virtual bool hasNeededAdsAvail();
    virtual bool hasNativeWaitIndicator() = 0;
    // Whether the wait screens that may be left out (language switch, cloud
    // transfer) are: a platform showing its own indicator needs neither.
    virtual bool skipWaitScreens();
    virtual bool hasAnySocialNetworkSupport();
    virtual void openLink(const std::string& link) = 0;

    // Files. Paths are complete paths built by the Application; reads append
    // raw bytes to the caller's text, writes replace the whole file. The cache
    // variants let a platform keep downloads apart; here they are documents.
    virtual bool fileExists(const std::string& path) = 0;
    virtual bool cacheFileExists(const std::string& path);
    virtual bool resourceExists(const std::string& path) = 0;
    virtual bool readResource(const std::string& path, std::string& text) = 0;
    virtual bool readDocument(const std::string& path, std::string& text) = 0;
    virtual bool readCacheFile(const std::string& path, std::string& text);
    virtual bool writeDocument(const std::string& path, const std::string& text) = 0;
    virtual bool writeCacheFile(const std::string& path, const std::string& text);
    virtual bool deleteFile(const std::string& path) = 0;
    virtual bool deleteCacheFile(const std::string& path);
    virtual bool listFiles(const std::string& folder, std::vector<FolderEntry>& entries) = 0;
    // Removes what interrupted writes of writeDocument left in the folder and
    // below it; the number of files removed. Run at start-up, before anything
    // is written. The base class leaves nothing behind and removes nothing.
    virtual size_t removeStaleTemporaryFiles(const std::string& folder);
    virtual bool spareQueryA(const std::string& first, const std::string& second);
    virtual void getPreferredLanguages(std::vector<std::string>& languages) = 0;
    virtual void spareCallA(const std::string& first, const std::string& second, const std::string& third) = 0;
    // Fills the plain and the HTML text of a shared message.
    virtual bool share(const std::string& subject, std::string& text, std::string& html) = 0;

    // Purchases and build variant
    virtual bool isInAppEnabled() = 0;
    // Fills every product's price text while holding `lock`, then calls done.
    virtual void requestPrices(std::vector<StringTriple>& products, Mutex& lock, std::function<void()> done) = 0;
    // 0 when prices are ready, non-zero while they are not.
    virtual int isPriceListRetrived() = 0;
    // Appends earlier purchases as (product identifier, receipt) under `lock`,
    // then calls done with a success code.
    virtual void retrievePurchases(std::vector<std::pair<std::string, std::string>>& purchases, Mutex& lock,
                                   std::function<void(int)> done) = 0;
    virtual bool hasSystemBank() = 0;
    virtual void showSystemBank() = 0;
    virtual bool hasInAppSupport() = 0;
    virtual bool hasNonConsumableInApps() = 0;
    virtual ProductInfo& getProductInfo(ProductInfo& info, const std::string& productId);
    virtual bool buyInApp(const std::string& productId, PurchaseCallback callback) = 0;
    virtual void finishPurchase(const InAppPurchase& purchase, const std::string& receipt,
                                PurchaseCallback callback) = 0;
    virtual void purchaseDelivered(const InAppPurchase& purchase, const std::string& receipt);
    // Whether this device itself completed and recorded the store's order of
    // the product with the ticket, so that it may be granted. A device that
    // keeps no record of its orders answers false.
    virtual bool hasCompletedOrder(const std::string& productId, const std::string& ticket);
    virtual int getInitialGameType() = 0;
    virtual int getGameType() = 0;
    virtual int getAppearanceVersionType();

    // Social networks, links and notifications
    virtual void loginSocialNetwork(SocialHandler* handler) = 0;
    virtual void spareSocialLoginA(SocialHandler* handler) = 0;
    virtual void spareSocialLoginB(SocialHandler* handler) = 0;
    virtual void rateGame() = 0;
    virtual bool hasTwitterSupport() = 0;
    virtual bool hasFacebookSupport() = 0;
    virtual bool hasGooglePlusSupport() = 0;
    virtual bool hasFourthSocialNetworkSupport() = 0;
    virtual std::string spareLink() = 0;
    virtual std::string getFullMarketLink() = 0;
    virtual void logPlatformEvent(const std::string& name, const std::string& parameter) = 0;
    // Loads a picture file named by a full path into the image (for the image
    // cache); 0 when it was loaded, any other value when not.
    virtual int loadImage(const std::string& path, bool keepPixels, ScalingImage* image) = 0;
    virtual std::string getSocialLink(const std::string& target) = 0;
    virtual bool hasRemoteNotifications() = 0;
    virtual void setRemoteNotificationState(bool on) = 0;
    virtual bool getRemoteNotificationState() = 0;
    virtual std::string getGiftLink() = 0;
    virtual bool hasLocalNotifications() = 0;
    virtual void scheduleLocalNotification(const std::string& message, const std::string& data,
                                           int64_t delaySeconds) = 0;
    virtual void cancelLocalNotifications() = 0;
    // Null when the platform has no game service of its own.
    virtual PlatformGameService* hasSocialNetwork() = 0;
    virtual bool hasSystemAchievementsScreen() = 0;
    virtual bool hasSystemLeaderboardsScreen() = 0;
    virtual bool hasLeaderboard() = 0;
    virtual bool canPlayMusic() = 0;
    virtual std::string getExtraStatParams() = 0;

    // Store and sibling links
    virtual std::string getMarketLink() = 0;
    virtual std::string getInviteImageUrl() = 0;
    virtual std::string getAllOstrelGamesLink() = 0;
    virtual std::string getPMLink() = 0;
    virtual std::string getPCLink() = 0;
    virtual std::string getPFLink() = 0;
    virtual std::string getPSLink() = 0;
    virtual std::string getPYLink() = 0;
    virtual std::string getAllGamesLink() = 0;
    virtual std::string getPMFreeLink() = 0;
    virtual std::string getPCFreeLink() = 0;
    virtual std::string getPFFreeLink() = 0;
    virtual std::string getPSFreeLink() = 0;
    virtual std::string getPYFreeLink() = 0;
    virtual std::string getAllGamesFreeLink() = 0;
    // The string under `key` in "data/links.plist"; empty when file or key is missing.
    virtual std::string readLinks(const std::string& key);

    // Window, media and system
    virtual std::string spareText();
    virtual bool spareFlagA() = 0;
    virtual bool hasSpareCount() = 0;
    virtual int spareCount() = 0;
    virtual bool hasVibrationSupport();
    virtual ~Device();
    // A new buffer owned by the caller (a plain pointer, so that code which
    // never draws need not know the buffer type); null for 0 vertices.
    virtual VertexBuffer* createVertexBuffer(unsigned vertexCount) = 0;
    virtual void spareCallB() = 0;
    virtual bool isVideoAdReady() = 0;
    virtual bool playVideoAd(const std::string& path, VideoPlaybackDelegate* delegate, int flag);
    virtual bool canCheckInstalledApps() = 0;
    virtual bool spareQueryB(const std::string& first, const std::string& second) = 0;
    virtual bool isAppInstalled(const std::string& appId) = 0;
    virtual bool hasFullscreenSupport() = 0;
    virtual bool isFullscreen() = 0;
    virtual void toggleFullscreen() = 0;
    virtual std::string getClipboardText() = 0;
    virtual void copyToClipboard(const std::string& text) = 0;
    // Creates missing parents too; false when the folder already exists.
    virtual bool createDirectory(const std::string& path) = 0;
    // Deletes the folder and everything below it; false for an empty path or
    // when something could not be removed.
    virtual bool removeDirectory(const std::string& path) = 0;
    virtual bool spareFlagB() = 0;
    virtual bool isNetworkAvailable() = 0;
    virtual void trackPurchase(const std::string& productId, const std::string& priceText, double price,
                               const std::string& ticket);
    virtual bool hasNativeExit();
    virtual void nativeExit();
    virtual std::string getOSVersion();

    // The answer for a "$device." symbol; empty for a name not in the table.
    // Names are compared case-sensitively.
    std::string query(const std::string& name);

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

protected:
    void addQuery(const std::string& name, QueryFunction function);
    void addTag(const std::string& tag);
    const std::set<std::string>& tags() const { return m_tags; }
    void setVideoPlayer(std::unique_ptr<VideoPlayer> player);

private:
    std::map<std::string, QueryFunction> m_queries;
    std::set<std::string> m_tags;
    std::unique_ptr<VideoPlayer> m_videoPlayer;
};

// The process-wide device. installDevice deletes the device installed before
// (if any) and takes ownership of the new one; installDevice(nullptr) removes
// it. getDevice is null while none is installed.
Device* getDevice();
void installDevice(std::unique_ptr<Device> device);
