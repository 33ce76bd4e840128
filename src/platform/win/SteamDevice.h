#pragma once
// The device this build installs: the desktop device with Steam's store and
// cloud. Prices come from the setting "steam_prices", purchases are switched
// on by "steam_inapp_enable", the rating page is the store's recommendation
// page, the player's save files of a fixed list are kept Base64-encoded on
// disk (and plain through the device), the cloud save is one Steam cloud
// file, and leaving the game shuts the Steam client down.

#include "online/cloud/SteamCloudAccess.h"
#include "platform/win/WinDevice.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

class SteamDevice : public WinDevice {
public:
    // The cloud file and the most of it that is read back.
    static constexpr const char* kCloudFile = "savedata.dat";
    static constexpr size_t kCloudFileLimit = 1048576;

    SteamDevice();
    ~SteamDevice() override;

    // Stops the Steam pump, shuts the client down and leaves the window loop.
    void exitApp() override;
    std::string getVersion() override;
    std::string getStore() override;
    bool canSendMail() override;
    bool hasTwitterSupport() override;
    bool hasFacebookSupport() override;
    bool hasGooglePlusSupport() override;
    bool hasFourthSocialNetworkSupport() override;
    bool hasLocalNotifications() override;
    // The setting "steam_inapp_enable" is a whole number other than 0.
    bool isInAppEnabled() override;
    bool hasInAppSupport() override;
    // "<price> <currency>" from "steam_prices" for every listed id (a later
    // entry wins), "0.99 USD" for the rest; calls done at once.
    void requestPrices(std::vector<StringTriple>& products, Mutex& lock, std::function<void()> done) override;
    // 0 once "steam_prices" was applied, 2 before.
    int isPriceListRetrived() override;
    // Every order this device completed, from its order record; success.
    void retrievePurchases(std::vector<std::pair<std::string, std::string>>& purchases, Mutex& lock,
                           std::function<void(int)> done) override;
    // Hands the purchase to the Steamworks manager; false while another one
    // is under way there.
    bool buyInApp(const std::string& productId, PurchaseCallback callback) override;
    // Whether the order record holds the product with that ticket.
    bool hasCompletedOrder(const std::string& productId, const std::string& ticket) override;
    // Adds a completed order to the record in the player's folder, written
    // at once (temporary file and rename) before anyone is told; false, and
    // nothing added, when it could not be written or the ticket could not
    // be kept in it.
    bool recordOrder(const std::string& productId, const std::string& ticket);
    // The record's file in the player's folder.
    static constexpr const char* kOrderRecord = "steam_orders.txt";
    // A record larger than this (some twenty thousand orders) was not
    // written by the game: it is set aside unread.
    static constexpr size_t kMaxOrderRecordBytes = size_t{1} << 20;
    int getGameType() override;
    // The store's recommendation page of this application ("steam_store_url"
    // + "/recommended/recommendgame/" + the application id).
    std::string getReviewLink() override;
    void rateGame() override;
    // Listed save files are decoded on reading and encoded on writing.
    bool readDocument(const std::string& path, std::string& text) override;
    bool writeDocument(const std::string& path, const std::string& text) override;

    // The cloud save: the properties in their envelope as "savedata.dat" of
    // the Steam remote storage; the remote storage's answer. False, and
    // nothing written, when the file would pass kCloudFileLimit.
    bool writeCloudSave(const std::string& properties);
    // Appends the whole file, envelope included. Missing when there is none;
    // Failed, nothing appended, without a client, when it is larger than
    // kCloudFileLimit or when it could not be read whole.
    CloudFileRead readCloudSave(std::string& text);

    // Whether the file name after the path's last "/" is one of the 41 save
    // files stored Base64-encoded (case-sensitive).
    static bool isEncodedSave(const std::string& path);

private:
    // The record's orders, read from its file on first use.
    std::vector<std::pair<std::string, std::string>>& orders();
    std::string orderRecordPath() const;
    // Writes the record of these orders at once, after the writer's files.
    bool writeOrderRecord(const std::string& path, const std::vector<std::pair<std::string, std::string>>& list);

    bool m_priceListSet = false;
    bool m_ordersRead = false;
    std::vector<std::pair<std::string, std::string>> m_orders;
    // The same orders, for the check of one: the pass over the purchases
    // asks it of every purchase, and the record may hold thousands.
    std::set<std::pair<std::string, std::string>> m_completed;
};

// The cloud saves' view of the Steam client: the installed client's logon
// and the installed SteamDevice's cloud file.
class SteamDeviceCloudAccess : public SteamCloudAccess {
public:
    bool isLoggedOn() override;
    CloudFileRead readCloudSave(std::string& text) override;
    bool writeCloudSave(const std::string& properties) override;
};
