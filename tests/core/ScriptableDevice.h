/*
 * Each answering override looks its own name up in texts, flags or numbers. A missing name gives
 * an empty string, false or 0, so a test sets only the answers it relies on. Acting operations
 * append their name to calls. Purchase and finish callbacks are kept for the test to invoke, and
 * local notifications are stored with their arguments. ScriptableDevice serves files from a map
 * guarded by filesLock, and Install ties one such device to the lifetime of a scope.
 */
#pragma once
// Test doubles of the platform device. ScriptedAnswers<Base> answers every
// identity, variant and capability question from maps keyed by the
// operation's name ("getStore", "hasFacebookSupport", "getGameType") and
// records the operations that only act; the identity defaults are this
// build's. ScriptedAnswers<WinDevice> keeps the real file access, picture
// loading and vertex buffers; ScriptableDevice adds documents held in memory,
// records opened URLs and loads no pictures.

#include "core/BackgroundWriter.h"
#include "core/Device.h"

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Base must declare every virtual operation overridden here, plus the protected addQuery, addTag
// and setVideoPlayer, the QueryFunction type and a hasVideoAvail of its own.
template <class Base>
class ScriptedAnswers : public Base {
public:
    // Names absent from this map, such as "getAdvertisingId", "getPushToken" and the link getters,
    // answer with an empty string.
    std::map<std::string, std::string> texts = {
        {"getUDID", "0123456789abcdef0123456789abcdef"},
        {"getVersion", "3.1.61"},
        {"getRegion", "RU"},
        {"getPlatform", "linux"},
        {"getStore", "steam"},
        {"getGameID", "PellixKavrin"},
        {"getShortGameID", "pk"},
        {"getDeviceDesc", "PC"},
        {"getTimezone", "0"},
        {"getDeviceResolution", "1366x768"},
    };
    // Starts empty, so every capability reads false until a test sets it.
    std::map<std::string, bool> flags;
    // The desktop's languages, most preferred first.
    std::vector<std::string> preferredLanguages = {"EN"};
    // Numbers not listed here, such as "isPriceListRetrived" and "spareCount", answer 0.
    std::map<std::string, int> numbers = {
        {"getDeviceKind", 1}, {"getGameType", 4}, {"getInitialGameType", 4}};
    // Names of the acting operations in call order.
    std::vector<std::string> calls;
    // The local notifications handed over, in order.
    struct Schedule {
        std::string message;
        std::string data;
        int64_t delay = 0;
    };
    // Filled by scheduleLocalNotification, in step with its entry in calls.
    std::vector<Schedule> schedules;

    // Makes the protected table filler and tag set reachable from tests.
    void addTestQuery(const std::string& name, typename Base::QueryFunction function) {
        // this-> is needed because addQuery belongs to the dependent base, whose names an
        // unqualified call inside a template would not find.
        this->addQuery(name, std::move(function));
    }
    void addTestTag(const std::string& tag) { this->addTag(tag); }
    // The player's ownership moves to the base.
    void setTestVideoPlayer(std::unique_ptr<VideoPlayer> player) { this->setVideoPlayer(std::move(player)); }

    void exitApp() override { calls.push_back("exitApp"); }
    std::string getAdvertisingId() override { return text("getAdvertisingId"); }
    std::string getUDID() override { return text("getUDID"); }
    std::string getPushToken() override { return text("getPushToken"); }
    std::string getVersion() override { return text("getVersion"); }
    std::string getRegion() override { return text("getRegion"); }
    std::string getPlatform() override { return text("getPlatform"); }
    std::string getStore() override { return text("getStore"); }
    std::string getGameID() override { return text("getGameID"); }
    std::string getShortGameID() override { return text("getShortGameID"); }
    std::string getDeviceDesc() override { return text("getDeviceDesc"); }
    std::string getTimezone() override { return text("getTimezone"); }
    std::string getDeviceResolution() override { return text("getDeviceResolution"); }
    int getDeviceKind() override { return number("getDeviceKind"); }
    std::string getReviewLink() override { return text("getReviewLink"); }
    bool canSendMail() override { return flag("canSendMail"); }
    bool canSendHTMLMail() override { return flag("canSendHTMLMail"); }
    bool hasNativeWaitIndicator() override { return flag("hasNativeWaitIndicator"); }
    void getPreferredLanguages(std::vector<std::string>& languages) override {
        // Appends to what the caller already holds rather than replacing it.
        languages.insert(languages.end(), preferredLanguages.begin(), preferredLanguages.end());
    }
    void spareCallA(const std::string&, const std::string&, const std::string&) override {
        calls.push_back("spareCallA");
    }
    bool share(const std::string&, std::string&, std::string&) override { return flag("share"); }
    bool isInAppEnabled() override { return flag("isInAppEnabled"); }
    // done runs synchronously before the call returns; the price list and the mutex are left
    // untouched.
    void requestPrices(std::vector<StringTriple>&, Mutex&, std::function<void()> done) override {
        calls.push_back("requestPrices");
        if (done) done();
    }
    int isPriceListRetrived() override { return number("isPriceListRetrived"); }
    // Every confirmed order is appended in the set's sorted (product id, ticket) order, then
    // done(1) runs synchronously.
    void retrievePurchases(std::vector<std::pair<std::string, std::string>>& purchases, Mutex&,
                           std::function<void(int)> done) override {
        calls.push_back("retrievePurchases");
        for (const auto& order : completedOrders) purchases.push_back(order);
        if (done) done(1);
    }
    bool hasSystemBank() override { return flag("hasSystemBank"); }
    void showSystemBank() override { calls.push_back("showSystemBank"); }
    bool hasInAppSupport() override { return flag("hasInAppSupport"); }
    // The device's own answer unless a test scripts one.
    bool hasVideoAvail() override {
        // Here the presence of the key decides, not its value: without a scripted entry the base
        // device answers, while flag() would have answered false.
        auto it = flags.find("hasVideoAvail");
        return it == flags.end() ? Base::hasVideoAvail() : it->second;
    }
    bool hasNonConsumableInApps() override { return flag("hasNonConsumableInApps"); }
    // The callback is stored even when the call returns false. True requires both a non-empty
    // callback and the "buyInApp" flag.
    bool buyInApp(const std::string&, PurchaseCallback callback) override {
        calls.push_back("buyInApp");
        purchaseAnswer = callback;
        return static_cast<bool>(callback) && flag("buyInApp");
    }
    // The callback is only stored, never called; the test answers by invoking finishAnswer.
    void finishPurchase(const InAppPurchase&, const std::string&, PurchaseCallback callback) override {
        calls.push_back("finishPurchase");
        finishAnswer = callback;
    }
    // The orders the store confirms as (product id, ticket).
    std::set<std::pair<std::string, std::string>> completedOrders;
    bool hasCompletedOrder(const std::string& productId, const std::string& ticket) override {
        // Only an exact (product id, ticket) pair counts as confirmed.
        return completedOrders.count({productId, ticket}) > 0;
    }
    // The callbacks of the last purchase and the last finish asked for.
    PurchaseCallback purchaseAnswer;
    PurchaseCallback finishAnswer;
    int getInitialGameType() override { return number("getInitialGameType"); }
    int getGameType() override { return number("getGameType"); }
    // How the platform's login answers once recorded: the test's function
    // (which stores a token and calls the handler's onConnected, or calls its
    // disconnect); without one the login waits for the test.
    std::function<void(SocialHandler*)> loginAnswer;
    // Without loginAnswer the call is only recorded, and the handler hears nothing until the test
    // acts.
    void loginSocialNetwork(SocialHandler* handler) override {
        calls.push_back("loginSocialNetwork");
        if (loginAnswer) loginAnswer(handler);
    }
    void spareSocialLoginA(SocialHandler*) override { calls.push_back("spareSocialLoginA"); }
    void spareSocialLoginB(SocialHandler*) override { calls.push_back("spareSocialLoginB"); }
    void rateGame() override { calls.push_back("rateGame"); }
    bool hasTwitterSupport() override { return flag("hasTwitterSupport"); }
    bool hasFacebookSupport() override { return flag("hasFacebookSupport"); }
    bool hasGooglePlusSupport() override { return flag("hasGooglePlusSupport"); }
    bool hasFourthSocialNetworkSupport() override { return flag("hasFourthSocialNetworkSupport"); }
    std::string spareLink() override { return text("spareLink"); }
    std::string getFullMarketLink() override { return text("getFullMarketLink"); }
    void logPlatformEvent(const std::string&, const std::string&) override { calls.push_back("logPlatformEvent"); }
    // Echoes the target unchanged, so tests can see which target was asked for.
    std::string getSocialLink(const std::string& target) override { return target; }
    bool hasRemoteNotifications() override { return flag("hasRemoteNotifications"); }
    // The state is written into flags, so getRemoteNotificationState reads back what was last set.
    void setRemoteNotificationState(bool on) override { flags["getRemoteNotificationState"] = on; }
    bool getRemoteNotificationState() override { return flag("getRemoteNotificationState"); }
    std::string getGiftLink() override { return text("getGiftLink"); }
    bool hasLocalNotifications() override { return flag("hasLocalNotifications"); }
    void scheduleLocalNotification(const std::string& message, const std::string& data, int64_t delay) override {
        calls.push_back("scheduleLocalNotification");
        schedules.push_back({message, data, delay});
    }
    void cancelLocalNotifications() override { calls.push_back("cancelLocalNotifications"); }
    // There is never a game service to return.
    PlatformGameService* hasSocialNetwork() override { return nullptr; }
    bool hasSystemAchievementsScreen() override { return flag("hasSystemAchievementsScreen"); }
    bool hasSystemLeaderboardsScreen() override { return flag("hasSystemLeaderboardsScreen"); }
    bool hasLeaderboard() override { return flag("hasLeaderboard"); }
    bool canPlayMusic() override { return flag("canPlayMusic"); }
    std::string getExtraStatParams() override { return text("getExtraStatParams"); }
    std::string getMarketLink() override { return text("getMarketLink"); }
    std::string getInviteImageUrl() override { return text("getInviteImageUrl"); }
    std::string getAllOstrelGamesLink() override { return text("getAllOstrelGamesLink"); }
    std::string getPMLink() override { return text("getPMLink"); }
    std::string getPCLink() override { return text("getPCLink"); }
    std::string getPFLink() override { return text("getPFLink"); }
    std::string getPSLink() override { return text("getPSLink"); }
    std::string getPYLink() override { return text("getPYLink"); }
    std::string getAllGamesLink() override { return text("getAllGamesLink"); }
    std::string getPMFreeLink() override { return text("getPMFreeLink"); }
    std::string getPCFreeLink() override { return text("getPCFreeLink"); }
    std::string getPFFreeLink() override { return text("getPFFreeLink"); }
    std::string getPSFreeLink() override { return text("getPSFreeLink"); }
    std::string getPYFreeLink() override { return text("getPYFreeLink"); }
    std::string getAllGamesFreeLink() override { return text("getAllGamesFreeLink"); }
    bool spareFlagA() override { return flag("spareFlagA"); }
    // Derived from the scripted number: only a count above zero counts as present.
    bool hasSpareCount() override { return spareCount() > 0; }
    int spareCount() override { return number("spareCount"); }
    void spareCallB() override { calls.push_back("spareCallB"); }
    bool isVideoAdReady() override { return flag("isVideoAdReady"); }
    bool canCheckInstalledApps() override { return flag("canCheckInstalledApps"); }
    bool spareQueryB(const std::string&, const std::string&) override { return flag("spareQueryB"); }
    bool isAppInstalled(const std::string&) override { return flag("isAppInstalled"); }
    bool hasFullscreenSupport() override { return flag("hasFullscreenSupport"); }
    bool isFullscreen() override { return flag("isFullscreen"); }
    // Flips the stored flag, starting from false when none is scripted.
    void toggleFullscreen() override { flags["isFullscreen"] = !flag("isFullscreen"); }
    std::string getClipboardText() override { return text("getClipboardText"); }
    void copyToClipboard(const std::string& value) override {
        // An empty value is dropped, and the clipboard keeps its previous text.
        if (!value.empty()) texts["getClipboardText"] = value;
    }
    bool spareFlagB() override { return flag("spareFlagB"); }
    bool isNetworkAvailable() override { return flag("isNetworkAvailable"); }

protected:
    // All three helpers use find on a const map, so reading an unscripted name never inserts a
    // key.
    std::string text(const std::string& name) const {
        auto it = texts.find(name);
        return it == texts.end() ? std::string() : it->second;
    }
    bool flag(const std::string& name) const {
        auto it = flags.find(name);
        return it != flags.end() && it->second;
    }
    int number(const std::string& name) const {
        auto it = numbers.find(name);
        return it == numbers.end() ? 0 : it->second;
    }
};

// A complete device whose files are a map from path to bytes; folders exist
// as named in `folders` or as prefixes of stored files. Its file operations
// may run on the background writer's thread; a test that reads `files`
// itself waits for the writer first (flushSavedDocuments).
class ScriptableDevice : public ScriptedAnswers<Device> {
public:
    // Keys are exact path strings; no normalisation is applied, so "/a" and "a" are different
    // files.
    std::map<std::string, std::string> files;
    std::vector<std::string> openedURLs;

    void openURL(const std::string& url) override { openedURLs.push_back(url); }
    void sendMail(const std::string& to, const std::string& subject, const std::string& body) override {
        // The parts are joined into a mailto URL as given and recorded through openURL, so mail
        // shows up in openedURLs.
        openURL("mailto:" + to + "?subject=" + subject + "&body=" + body);
    }
    void openLink(const std::string& link) override { openURL(link); }
    bool fileExists(const std::string& path) override {
        std::lock_guard<std::recursive_mutex> lock(filesLock);
        return files.count(path) > 0;
    }
    bool resourceExists(const std::string& path) override { return fileExists(path); }
    bool readResource(const std::string& path, std::string& text) override { return readDocument(path, text); }
    bool readDocument(const std::string& path, std::string& text) override {
        std::lock_guard<std::recursive_mutex> lock(filesLock);
        auto it = files.find(path);
        if (it == files.end()) return false;
        // Appends to text instead of replacing it, so the caller's earlier content stays in front.
        text += it->second;
        return true;
    }
    bool writeDocument(const std::string& path, const std::string& text) override {
        std::lock_guard<std::recursive_mutex> lock(filesLock);
        // Creates or overwrites the entry and always reports success.
        files[path] = text;
        return true;
    }
    bool deleteFile(const std::string& path) override {
        std::lock_guard<std::recursive_mutex> lock(filesLock);
        // Reports success only when an entry was actually removed.
        return files.erase(path) > 0;
    }
    bool listFiles(const std::string& folder, std::vector<FolderEntry>& entries) override {
        std::lock_guard<std::recursive_mutex> lock(filesLock);
        bool found = false;
        for (const auto& file : files) {
            // Matching is a raw string-prefix test, so a folder given without a trailing slash
            // also matches sibling names that begin with it.
            if (file.first.compare(0, folder.size(), folder) != 0) continue;
            found = true;
            std::string rest = file.first.substr(folder.size());
            // Only direct children are listed: a non-empty remainder with no further slash that
            // does not start with a dot. For folder "/a/" with "/a/x.txt", "/a/b/y.txt" and
            // "/a/.h", only "x.txt" is listed.
            if (!rest.empty() && rest[0] != '.' && rest.find('/') == std::string::npos) {
                entries.push_back({folder, rest, false});
            }
        }
        // True when any stored path starts with the folder, even if no entry was listed.
        return found;
    }
    // Directory creation always fails; removal succeeds for any non-empty path without touching
    // files.
    bool createDirectory(const std::string&) override { return false; }
    bool removeDirectory(const std::string& path) override { return !path.empty(); }
    // Nothing is loaded: 0 is returned whenever an image object is given, and 1 for null.
    int loadImage(const std::string&, bool, ScalingImage* image) override { return image ? 0 : 1; }
    // No vertex buffer is ever created.
    VertexBuffer* createVertexBuffer(unsigned) override { return nullptr; }

    // Guards `files` in the device's own operations.
    std::recursive_mutex filesLock;
    // The stored bytes of a path, to read or plant, once the background
    // writer has written what it was handed.
    std::string& file(const std::string& path) {
        // The returned reference points into files without holding filesLock, and operator[]
        // creates an empty entry for a new path so a test can plant one.
        flushSavedDocuments();
        return files[path];
    }

    // Installs a new ScriptableDevice as the process-wide device for one
    // scope and removes it afterwards.
    class Install {
    public:
        // The device's ownership passes to installDevice, while the raw pointer kept here stays
        // valid only as long as that device remains installed.
        Install() : m_device(new ScriptableDevice) { installDevice(std::unique_ptr<Device>(m_device)); }
        // Uninstalling destroys the device, so pointers taken through this object dangle after the
        // scope ends.
        ~Install() { installDevice(nullptr); }
        ScriptableDevice* operator->() const { return m_device; }
        ScriptableDevice& operator*() const { return *m_device; }

    private:
        ScriptableDevice* m_device;
    };
};
