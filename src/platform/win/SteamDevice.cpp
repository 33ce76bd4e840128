/*
 * Implements the store build's device. Prices come from a JSON setting, purchases go through
 * SteamworksManager, and each completed order is written to a local order record before it is
 * reported; the record is read lazily once. Listed save files are Base64-encoded on disk and
 * decoded on read. The cloud save is one wrapped text file kept under a size limit in both
 * directions. SteamworksManager calls back into recordOrder through a recorder set in the
 * constructor and cleared in the destructor, so it never calls a destroyed device.
 */
#include "platform/win/SteamDevice.h"

#include "app/Application.h"
#include "core/BackgroundWriter.h"
#include "core/ConfigKeys.h"
#include "core/DamagedFile.h"
#include "core/InAppPurchase.h"
#include "utils/StringTriple.h"
#include "kit/ofAppRunner.h"
#include "utils/ofLog.h"
#include "platform/steam/SteamClient.h"
#include "platform/win/PellixHTMLWindow.h"
#include "platform/win/SteamworksManager.h"
#include "utils/Base64.h"
#include "utils/Mutex.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>

namespace {

const char* const kDefaultPrice = "0.99 USD";
const char* const kRatingPath = "/recommended/recommendgame/";
// The cloud file is the properties text between this prefix and kCloudSuffix.
const char* const kCloudPrefix = "<?xml version=\"1.0\" encoding=\"utf-8\" ?><data> <content> <m:properties>";
const char* const kCloudSuffix = "</m:properties> </content> </data>";

// Matched against the bare file name after isEncodedSave strips the directory and any
// last-good-copy suffix.
const std::set<std::string>& encodedSaves() {
    static const std::set<std::string> s_names = {
        "achievements_save.xml", "daily_bonus_plan.xml", "episode4_save.xml", "mission_save.xml",
        "planet_save.xml", "puzzle_locomotive_save.xml", "puzzle_skyscraper_save.xml", "quest_20th_save.xml",
        "quest_opened_elements_save.xml", "statistics.xml", "auto_action.xml", "episode1_save.xml",
        "no_quotes.txt", "puzzle_firecracker_save.xml", "puzzle_lovebow_save.xml", "puzzle_snow_save.xml",
        "quest_castr_save.xml", "quest_princess_save.xml", "tutorials_save.xml", "zevudura_save.xml",
        "episode2_save.xml", "notifications_save.xml", "puzzle_flower_save.xml", "puzzle_rabbit_save.xml",
        "puzzle_tavern_save.xml", "quest_egypt_save.xml", "quest_qad_save.xml", "config.txt",
        "episode3_save.xml", "dizirorev_save.xml", "opened_elements_save.xml", "puzzle_ice_cream_save.xml",
        "puzzle_sheep_save.xml", "puzzle_xmastree_save.xml", "quest_lost_save.xml", "quest_santa_save.xml",
        "main_save.xml", "quest_dragons_save.xml", "quest_prince_save.xml", "quest_warlock_save.xml",
        "rpg_save.xml"};
    return s_names;
}

// The bytes of a Base64 text up to its first "=" or foreign character.
std::string decodedBytes(const std::string& encoded) {
    // Counts the characters before the first "=" or non-alphabet character.
    size_t sextets = 0;
    for (unsigned char c : encoded) {
        bool inAlphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                          c == '/';
        if (!inAlphabet) break;
        ++sextets;
    }
    std::string bytes = base64Decode(encoded);
    // Each character carries 6 bits, so only whole bytes are kept: "QUJD" has 4 sextets and gives
    // 3 bytes, "QUI=" has 3 and gives 18 / 8 = 2.
    bytes.resize(sextets * 6 / 8);
    return bytes;
}

} // namespace

SteamDevice::SteamDevice() {
    SteamworksManager::instance()->setOrderRecorder(
        [this](const std::string& productId, const std::string& ticket) { return recordOrder(productId, ticket); });
}

SteamDevice::~SteamDevice() {
    if (SteamworksManager::isAlive()) SteamworksManager::instance()->setOrderRecorder(nullptr);
}

void SteamDevice::exitApp() {
    stopPurchaseThreads();
    SteamworksManager::instance()->shutdown();
    // Purchase threads stop before Steamworks shuts down, and the main loop is left only when a
    // window exists.
    if (ofGetWindowPtr()) ofExitMainLoop();
}

std::string SteamDevice::getVersion() { return "3.1.61"; }
std::string SteamDevice::getStore() { return "STEAM"; }
bool SteamDevice::canSendMail() { return false; }
bool SteamDevice::hasTwitterSupport() { return false; }
// The store build shares to no network by itself; where the settings give
// everything the network's sign-in needs, the login window can reach it and
// a share can go.
bool SteamDevice::hasFacebookSupport() {
    Application* application = getApplication();
    const Config* config = application ? application->getConfig() : nullptr;
    return config && LoginAddresses::fromSettings(*config).canSignIn();
}
bool SteamDevice::hasGooglePlusSupport() { return false; }
bool SteamDevice::hasFourthSocialNetworkSupport() { return false; }
bool SteamDevice::hasLocalNotifications() { return false; }

bool SteamDevice::isInAppEnabled() { return isWholeNonZero(setting(ConfigKey::steam_inapp_enable)); }
bool SteamDevice::hasInAppSupport() { return isInAppEnabled(); }

// For {"currency":"EUR","prices":[{"id":"gems","price":"1.99"}]}, every product with id "gems"
// gets "1.99 EUR". With invalid JSON the list is empty, so products fall back to the default.
void SteamDevice::requestPrices(std::vector<StringTriple>& products, Mutex&, std::function<void()> done) {
    std::string prices = setting(ConfigKey::steam_prices);
    if (!prices.empty()) {
        m_priceListSet = true;
        JsonDocument document(prices);
        if (!document.root().isValid())
            logMessage(OF_ERROR, "SteamDevice: steam_prices is not JSON (%s); every product costs %s",
                       document.errorMessage(), kDefaultPrice);
        std::string currency = document.child("currency").asString();
        // Each entry finds its products at once: the list and the products
        // may both be long.
        std::unordered_map<std::string, std::vector<StringTriple*>> productsOfId;
        // The pointers stay valid because products is not resized while the map is used.
        for (StringTriple& product : products) productsOfId[product.first].push_back(&product);
        JsonValue list = document.child("prices");
        for (JsonValue entry = list.firstChild(); entry.isValid(); entry = entry.nextSibling()) {
            const auto found = productsOfId.find(entry.child("id").asString());
            if (found == productsOfId.end()) continue;
            const std::string price = entry.child("price").asString() + " " + currency;
            for (StringTriple* product : found->second) product->second = price;
        }
        // A product absent from the list keeps any price it already had; only empty prices get the
        // default.
        for (StringTriple& product : products)
            if (product.second.empty()) product.second = kDefaultPrice;
    } else {
        // With no price setting, every product's price is overwritten with the default.
        for (StringTriple& product : products) product.second = kDefaultPrice;
    }
    if (done) done();
}

// Returns 0 once requestPrices has found a price setting, and 2 before that.
int SteamDevice::isPriceListRetrived() { return m_priceListSet ? 0 : 2; }

void SteamDevice::retrievePurchases(std::vector<std::pair<std::string, std::string>>& purchases, Mutex& lock,
                                    std::function<void(int)> done) {
    {
        ScopedLock guard(lock);
        // Appends to purchases without clearing it; done runs outside the caller's lock.
        for (const auto& order : orders()) purchases.push_back(order);
    }
    if (done) done(1);
}

bool SteamDevice::buyInApp(const std::string& productId, PurchaseCallback callback) {
    return SteamworksManager::instance()->buy(productId, std::move(callback));
}

bool SteamDevice::hasCompletedOrder(const std::string& productId, const std::string& ticket) {
    // m_completed is filled only by orders(), so it must run before the lookup.
    orders();  // reads the record on first use
    return m_completed.count({productId, ticket}) > 0;
}

std::string SteamDevice::orderRecordPath() const {
    Application* application = getApplication();
    return application ? application->dataPath(kOrderRecord) : std::string();
}

std::vector<std::pair<std::string, std::string>>& SteamDevice::orders() {
    if (m_ordersRead) return m_orders;
    const std::string path = orderRecordPath();
    // m_ordersRead stays false without a path, so a later call tries again once the application
    // exists.
    if (path.empty()) return m_orders;
    m_ordersRead = true;
    // Measured before it is read: a planted record of tens of megabytes
    // would cost seconds of start and its size again in memory.
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > kMaxOrderRecordBytes) {
        const std::string aside = path + ".broken";
        // Moved aside so that it is not measured and refused again on every start.
        std::filesystem::rename(path, aside, error);
        logMessage(OF_ERROR, "SteamDevice: %s holds %ju bytes, more than %zu; it is not read%s", kOrderRecord, size,
                   kMaxOrderRecordBytes, error ? " (it could not be set aside)" : ", and is kept as .broken");
        return m_orders;
    }
    std::string text;
    // A read that fails leaves the list empty and is not retried, because m_ordersRead is already
    // set.
    if (!WinDevice::readDocument(path, text)) return m_orders;
    // One order a line: the product id, a tab, the ticket.
    bool damaged = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t tab = line.find('\t');
        // A line needs a non-empty product id before its tab; the ticket may be empty. Empty lines
        // are skipped silently, and any other line marks the record damaged.
        if (tab != std::string::npos && tab > 0) {
            m_orders.emplace_back(line.substr(0, tab), line.substr(tab + 1));
            // m_completed gives hasCompletedOrder a quick lookup and collapses repeated lines,
            // while m_orders keeps them.
            m_completed.insert(m_orders.back());
        } else if (!line.empty()) {
            damaged = true;
        }
        start = end + 1;
    }
    // The orders read stay on record; only the lines that are none go.
    if (damaged && setAsideDamagedFile(path, text, "SteamDevice: the order record", "holds lines that are no orders",
                                       "its orders are written again without them"))
        writeOrderRecord(path, m_orders);
    return m_orders;
}

bool SteamDevice::writeOrderRecord(const std::string& path,
                                   const std::vector<std::pair<std::string, std::string>>& list) {
    std::string text;
    // Same format that orders() parses: product id, tab, ticket, newline.
    for (const auto& order : list) text += order.first + "\t" + order.second + "\n";
    // Written here and now, not queued: an order must be on disk before its
    // purchase is reported.
    flushSavedDocuments();
    return WinDevice::writeDocument(path, text);
}

bool SteamDevice::recordOrder(const std::string& productId, const std::string& ticket) {
    // Control characters below 0x20, among them the tab and newline that separate fields and lines
    // in the record, would corrupt it.
    const auto unsafe = [](const std::string& text) {
        for (unsigned char c : text)
            if (c < 0x20) return true;
        return false;
    };
    const std::string path = orderRecordPath();
    if (path.empty() || productId.empty() || unsafe(productId) || unsafe(ticket)) {
        logMessage(OF_ERROR, "SteamDevice: the order of %s (%s) cannot be recorded", productId.c_str(),
                   ticketForLog(ticket).c_str());
        return false;
    }
    std::vector<std::pair<std::string, std::string>>& list = orders();
    // A ticket already recorded is reported as recorded, with nothing written.
    if (hasCompletedOrder(productId, ticket)) return true;
    // Writes a copy first: memory takes the new order only after the disk has it, so a failed
    // write leaves both unchanged.
    std::vector<std::pair<std::string, std::string>> longer = list;
    longer.emplace_back(productId, ticket);
    if (!writeOrderRecord(path, longer)) return false;
    list = std::move(longer);
    m_completed.emplace(productId, ticket);
    logMessage(OF_NOTICE, "SteamDevice: recorded the order of %s (%s)", productId.c_str(),
               ticketForLog(ticket).c_str());
    return true;
}

int SteamDevice::getGameType() { return 4; }

std::string SteamDevice::getReviewLink() {
    // Without the client or the store's address there is nothing to rate
    // on, and the rate buttons hide.
    SteamClient* client = steamClient();
    const std::string store = setting(ConfigKey::steam_store_url);
    if (!client || store.empty()) return std::string();
    // With app id 12345 the link is the store address, then "/recommended/recommendgame/12345".
    return store + kRatingPath + std::to_string(client->getAppID());
}

void SteamDevice::rateGame() {
    const std::string link = getReviewLink();
    if (link.empty()) {
        logMessage(OF_NOTICE, "SteamDevice: no store to rate the game on");
        return;
    }
    openURL(link);
}

bool SteamDevice::isEncodedSave(const std::string& path) {
    // Only "/" is treated as a separator when stripping the directory.
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A file's last good copy is kept as the file is.
    const size_t suffix = std::strlen(kLastGoodCopySuffix);
    // "main_save.xml" with the last-good-copy suffix is encoded like "main_save.xml" itself.
    if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kLastGoodCopySuffix) == 0)
        name.resize(name.size() - suffix);
    return encodedSaves().count(name) > 0;
}

bool SteamDevice::readDocument(const std::string& path, std::string& text) {
    text.clear();
    if (!WinDevice::readDocument(path, text)) return false;
    if (isEncodedSave(path)) text = decodedBytes(text);
    return true;
}

bool SteamDevice::writeDocument(const std::string& path, const std::string& text) {
    // Empty text is written as it is, even for an encoded save.
    if (text.empty() || !isEncodedSave(path)) return WinDevice::writeDocument(path, text);
    return WinDevice::writeDocument(path, base64Encode(text.data(), text.size()));
}

bool SteamDevice::writeCloudSave(const std::string& properties) {
    SteamClient* client = steamClient();
    if (!client) return false;
    const std::string file = kCloudPrefix + properties + kCloudSuffix;
    // A file that readCloudSave would refuse could never come back.
    if (file.size() > kCloudFileLimit) {
        logMessage(OF_ERROR, "SteamDevice: the cloud save would be %zu bytes, more than %zu; not written",
                   file.size(), kCloudFileLimit);
        return false;
    }
    return client->fileWrite(kCloudFile, file);
}

CloudFileRead SteamDevice::readCloudSave(std::string& text) {
    SteamClient* client = steamClient();
    if (!client) return CloudFileRead::Failed;
    if (!client->fileExists(kCloudFile)) return CloudFileRead::Missing;
    int64_t size = client->getFileSize(kCloudFile);
    // A negative size from the client is refused the same way as an oversized one.
    if (size < 0 || size > static_cast<int64_t>(kCloudFileLimit)) {
        logMessage(OF_ERROR, "SteamDevice: the cloud save is %lld bytes, more than %zu; not read",
                   static_cast<long long>(size), kCloudFileLimit);
        return CloudFileRead::Failed;
    }
    std::string data;
    // Succeeds only when exactly the expected number of bytes comes back.
    const int64_t read = client->fileRead(kCloudFile, data, size);
    if (read != size) {
        logMessage(OF_ERROR, "SteamDevice: %lld of the cloud save's %lld bytes could be read",
                   static_cast<long long>(read), static_cast<long long>(size));
        return CloudFileRead::Failed;
    }
    // Appends to text instead of replacing it, so the caller's text should start empty.
    text += data;
    return CloudFileRead::Read;
}

bool SteamDeviceCloudAccess::isLoggedOn() {
    SteamClient* client = steamClient();
    return client && client->isLoggedOn();
}

CloudFileRead SteamDeviceCloudAccess::readCloudSave(std::string& text) {
    // Fails when the current device is not a SteamDevice.
    auto* device = dynamic_cast<SteamDevice*>(getDevice());
    return device ? device->readCloudSave(text) : CloudFileRead::Failed;
}

bool SteamDeviceCloudAccess::writeCloudSave(const std::string& properties) {
    auto* device = dynamic_cast<SteamDevice*>(getDevice());
    return device && device->writeCloudSave(properties);
}
