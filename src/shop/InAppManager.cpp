/*
 * Turns store purchases into granted goods and keeps a table of them on disk. start() loads one
 * handler per "inapp…" setting, then the saved table, then asks the device for prices; handlers
 * come first because the grant and finish steps look them up by store id. A purchase answer adds a
 * record at status 1, and each update() pass grants it, marks it granted in the settings, moves it
 * to 2 and, for consumables once the table is on disk, asks the device to finish it (3, then 4 on
 * its answer). The product list and catalogue entries are filled under m_productLock, and restored
 * orders under m_restoreLock.
 */
#include "shop/InAppManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <unordered_set>

#include "core/AppServices.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DamagedFile.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MainThreadQueue.h"
#include "core/SchedulerTime.h"
#include "shop/AutoAction.h"
#include "shop/AutoOffers.h"
#include "shop/BonusChecker.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/PurchaseStore.h"
#include "shop/ShopServices.h"
#include "media/Localization.h"
#include "utils/ofLog.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonWriter.h"

// Reset to "mana200" by every requestProducts() and replaced by onPricesReceived() once prices are
// in.
std::string cheapestManaProductId = "mana200";

namespace {

const char* const kStarterKit = "inappStarterKit";
const char* const kDefaultMana = "mana200";
const char* const kUnlimitedMana = "mana_unlimited";
const char* const kUserCancelled = "inapp_user_cancelled";
const char* const kPending = "inapp_pending";
const char* const kPendingText = "SHOP_INAPP_PENDING";
const char* const kAlreadyOwned = "already_owned";
// Delay before the price list is asked for again when prices were not ready on the device's
// answer.
const float kPriceRetrySeconds = 10.0f;
// A pass stopped by a failed write is tried again this much later, so a full
// disk costs one attempt a second, not one a frame.
const double kRetryAfterFailedWriteMs = 1000.0;

// Both accessors can give null; every caller here checks before use.
Config* inAppManagerConfig() { return appConfig(); }

InAppManager* manager() { return shopPurchases(); }

// Seconds from the application's frame clock, or the wall clock while there are no application
// services.
int64_t inAppManagerFrameNow() {
    AppServices* services = appServices();
    return services ? services->currentTime() : static_cast<int64_t>(std::time(nullptr));
}

// An empty name or a missing goods manager gives null without a lookup.
std::shared_ptr<BonusPack> inAppManagerFindPack(const std::string& name) {
    CommodityManager* goods = shopGoods();
    if (!goods || name.empty()) return nullptr;
    return goods->findBonusPack(name);
}

// Every settings key starting with "inapp" describes one product, in the order the store lists
// them; requestProducts() sorts them, loadHandlers() does not.
std::vector<std::string> productKeys(const Config& store) {
    std::vector<std::string> keys;
    store.keysWithPrefix(keys, "inapp");
    return keys;
}

// Members of another type read as missing.
std::string stringMember(const JsonValue& object, const char* name) {
    JsonValue member = object.child(name);
    return member.type() == JSON_STRING ? member.asString() : std::string();
}

// 64-bit integers are read through their text so they are not narrowed; floats are truncated; any
// other type, missing included, gives 0, which callers take as no end.
int64_t readEndTime(JsonValue value) {
    switch (value.type()) {
    case JSON_INT:
        return value.asInt();
    case JSON_INT64:
        return std::strtoll(value.toString("0").c_str(), nullptr, 10);
    case JSON_FLOAT:
        return static_cast<int64_t>(value.asFloat());
    default:
        return 0;
    }
}

void sendJson(const char* eventName, const std::string& json) {
    JsonDocument document(json);
    sendEventByName(eventName, nullptr, EventParameter::fromJson(document));
}

// Both values pass through JsonWriter::quoted, so a store id "mana200" and ticket "t1" give {"id":
// "mana200", "ticket": "t1"}.
std::string idTicketJson(const std::string& storeId, const std::string& ticket) {
    return "{\"id\": " + JsonWriter::quoted(storeId) + ", \"ticket\": " + JsonWriter::quoted(ticket) + "}";
}

void showMessage(const std::string& textKey) {
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBoxSimple(textKey, nullptr, 0, "DISMISS", std::string());
}

void hideWaitScreen() {
    if (ShopServices* shop = shopServices()) shop->hidePurchaseWaitScreen();
}

// The settings value kGrantedKeys holds a JSON array of purchase keys; entries that are not
// strings are skipped.
std::vector<std::string> grantedKeys(const Config& store) {
    std::vector<std::string> keys;
    JsonDocument document(store.getString(InAppManager::kGrantedKeys));
    for (JsonValue entry = document.root().firstChild(); entry.isValid(); entry = entry.nextSibling())
        if (entry.type() == JSON_STRING) keys.push_back(entry.asString());
    return keys;
}

} // namespace

// --- Handlers ---

bool InAppHandlerBonusPack::handle(const std::string& storeId, const std::string&) {
    // The product's settings value is a JSON object whose "what" names the pack to grant. A false
    // return keeps the purchase at status 1.
    Config* store = inAppManagerConfig();
    const std::string value = store ? store->getString(m_productKey) : std::string();
    if (value.empty()) return false;
    JsonDocument document(value);
    std::shared_ptr<BonusPack> pack = inAppManagerFindPack(stringMember(document.root(), "what"));
    if (!pack) {
        logMessage(OF_ERROR, "InAppHandler: the product %s names no bonus pack; nothing is granted",
                   m_productKey.c_str());
        return false;
    }
    // A pack without a stat name gets a fixed one, so the grant is always reported under some
    // name.
    if (pack->stat.empty()) pack->stat = "in_app_handler_bonus_base";
    logMessage(OF_NOTICE, "InAppHandlerBonusPack::handle: granting %s", storeId.c_str());

    std::shared_ptr<BonusPack> extra;
    InAppManager* inApps = manager();
    // The store id leads back to its catalogue entry, and productForId() then picks the entry
    // actually sold for that product key, which may be its "_x2" variant.
    const StringTriple* entry = inApps ? inApps->findEntryByStoreId(storeId) : nullptr;
    const StringTriple* sold = entry ? inApps->productForId(entry->second) : nullptr;
    if (sold) {
        TimedBonus bonus = inApps->timedBonus(*sold);
        const int64_t now = inAppManagerFrameNow();
        // An end time of 0 means the bonus has no end, so it is set 100 seconds ahead to pass the
        // check below; an end equal to now still counts.
        const int64_t end = bonus.endTime == 0 ? now + 100 : bonus.endTime;
        if (bonus.bonusPack && end >= now) {
            extra = bonus.bonusPack;
            if (extra->stat.empty()) extra->stat = "in_app_handler_bonus";
        }
    }
    if (BonusChecker* checker = BonusChecker::instance()) {
        checker->showReward(pack.get(), extra.get(), "SHOP_INAPP_SUCCESS_MESSAGE", nullptr);
    } else {
        // Without the reward box the goods are still given.
        pack->give(true);
        if (extra) extra->give(false);
    }
    // Buying the unlimited-mana pack also sets its setting and refreshes the mana widget,
    // whichever path granted it.
    if (pack->name == kUnlimitedMana && store) {
        store->setBool(ConfigKey::mana_unlimited_purchased, true);
        sendEventByName(update_mana_widget, this);
    }
    return true;
}

// A missing setting or a missing "consumable" member counts as consumable; a present member counts
// only when it is the boolean true, so "consumable": "yes" gives false.
bool InAppHandlerBonusPack::isConsumable() const {
    Config* store = inAppManagerConfig();
    const std::string value = store ? store->getString(m_productKey) : std::string();
    if (value.empty()) return true;
    JsonDocument document(value);
    JsonValue member = document.root().child("consumable");
    if (!member.isValid()) return true;
    return member.type() == JSON_BOOL && member.asBool();
}

// --- Start and the purchase table ---

InAppManager::InAppManager() = default;

// The price retry timer is cancelled only when one is scheduled and this object is still the
// shop's manager.
InAppManager::~InAppManager() {
    ShopServices* shop = shopServices();
    AppServices* services = appServices();
    if (m_timerScheduled && shop && services && shop->getInAppManager() == this)
        services->getScheduler().cancel(this);
}

void InAppManager::start() {
    loadHandlers();
    loadPurchases();
    requestProducts();
    // Orders the device completed but the table does not hold (a crash
    // between the two writes, a table rebuilt) come back as bought.
    Device* device = getDevice();
    if (device && device->isInAppEnabled()) retrievePurchases();
}

// The key that names a record in m_purchases and in the granted marks, built from store id and
// receipt.
std::string InAppManager::purchaseKey(const std::string& storeId, const std::string& receipt) {
    return purchaseKeyOf(storeId, receipt);
}

bool InAppManager::parsePurchases(const std::string& text, std::map<std::string, InAppPurchase>& purchases) {
    return parsePurchaseStore(text, purchases);
}

std::string InAppManager::purchasesText(const std::map<std::string, InAppPurchase>& purchases) {
    return purchaseStoreText(purchases);
}

// m_dirty is set before reading, so the next update() pass processes whatever loads; a missing
// path or unreadable file leaves the table empty.
void InAppManager::loadPurchases() {
    m_purchases.clear();
    m_dirty = true;
    std::string text;
    if (m_storePath.empty() || !readSavedDocument(m_storePath, text)) return;
    // An unparseable table is dropped, the damaged file is set aside, and the empty table is
    // written only when setting it aside succeeded.
    if (!parsePurchases(text, m_purchases)) {
        m_purchases.clear();
        // The table is rebuilt from the device's completed orders, and the
        // granted marks keep those that were granted from being granted again.
        if (setAsideDamagedFile(m_storePath, text, "InAppManager:", "is not readable", "the table is rebuilt"))
            savePurchases();
    }
}

// m_storeWritten holds whether the last write landed; processPurchases() finishes consumables only
// while it is true and keeps retrying while it is false.
bool InAppManager::savePurchases() {
    if (m_storePath.empty()) return false;
    m_storeWritten = saveDocumentAndWait(m_storePath, purchasesText(m_purchases));
    if (!m_storeWritten) {
        logMessage(OF_ERROR, "InAppManager: %s could not be written; tried again", m_storePath.c_str());
        // The pass writes the table again until it lands.
        m_dirty = true;
    }
    return m_storeWritten;
}

// m_retryInMs counts down the elapsed time: after a failed write it starts at 1000, so with 16 ms
// frames about 63 frames pass before the next pass. A pass runs only while m_dirty, and its result
// decides whether the next frame runs one too.
void InAppManager::update(double elapsedMs) {
    if (m_retryInMs > 0) {
        m_retryInMs -= elapsedMs;
        if (m_retryInMs > 0) return;
    }
    if (m_dirty) m_dirty = processPurchases();
}

// Record statuses: 1 bought but not granted, 2 granted, 3 finish asked of the device, 4 finished.
// A true return keeps the manager dirty for another pass.
bool InAppManager::processPurchases() {
    bool changed = false;
    bool stopped = false;
    // The granted marks are read once for the pass, which asks them of
    // every purchase; a grant adds its own.
    std::unordered_set<std::string> granted;
    if (Config* store = inAppManagerConfig()) {
        for (std::string& key : grantedKeys(*store)) granted.insert(std::move(key));
    }
    // Grants run outside any lock on the records themselves; nothing removes
    // a record during a pass.
    for (auto& entry : m_purchases) {
        InAppPurchase& purchase = entry.second;
        // A Stop from grant() ends the pass at once; records after it wait for the retry.
        if (purchase.status == 1) {
            Step step = grant(entry.first, purchase, granted);
            if (step == Step::Stop) {
                stopped = true;
                break;
            }
            changed = changed || step == Step::Changed;
        } else if (purchase.status == 2 && m_storeWritten) {
            finishConsumable(purchase);
        }
    }
    // A table that did not land before is written again even when nothing
    // changed; once it lands, the next pass finishes what waited for it.
    const bool rewrite = !changed && !m_storeWritten;
    // After a change the pass returns true, so the next frame runs again and finishes the records
    // that just reached status 2.
    if (changed || rewrite) savePurchases();
    // A stop or an unwritten table delays the next pass by kRetryAfterFailedWriteMs and keeps it
    // dirty.
    if (stopped || !m_storeWritten) {
        m_retryInMs = kRetryAfterFailedWriteMs;
        return true;
    }
    return changed || rewrite;
}

InAppManager::Step InAppManager::grant(const std::string& key, InAppPurchase& purchase,
                                      std::unordered_set<std::string>& granted) {
    // The key already carries a granted mark.
    if (granted.count(key)) {
        // Granted before the status could be written: moves on without a
        // second grant, once the grant and its mark are surely on disk.
        Config* store = inAppManagerConfig();
        // The settings are saved first when they hold unsaved changes; a failed save stops the
        // pass with the record still at 1.
        if (store && store->isDirty() && !store->saveAndWait()) return Step::Stop;
        purchase.status = 2;
        return Step::Changed;
    }
    Device* device = getDevice();
    // The device must confirm a completed order with this name and receipt; the refusal is logged
    // once per key through m_reported.
    if (!device || !device->hasCompletedOrder(purchase.name, purchase.receipt)) {
        if (m_reported.insert(key).second)
            logMessage(OF_ERROR, "InAppManager: the store did not confirm %s (%s); not granted",
                       purchase.name.c_str(), ticketForLog(purchase.receipt).c_str());
        return Step::Unchanged;
    }
    // Without a handler the record stays at 1 and only the widget is refreshed.
    auto handler = m_handlers.find(purchase.name);
    if (handler == m_handlers.end()) {
        sendEventByName(e_update_inapp_widget, this);
        return Step::Unchanged;
    }
    if (!handler->second->handle(purchase.name, purchase.receipt)) {
        // Paid for but not given: it stays bought and is tried again at the
        // next start, when the catalogue may know the pack.
        if (m_reported.insert(key).second) showError(kErrorText);
        sendEventByName(e_update_inapp_widget, this);
        return Step::Unchanged;
    }
    // The mark goes both into the settings and into the pass's own set.
    markGranted(key);
    granted.insert(key);
    Config* store = inAppManagerConfig();
    // A failed save stops the pass; the record stays at 1 in memory, but its mark sends it down
    // the first branch next time instead of granting it twice.
    if (!store || !store->saveAndWait()) {
        // The goods and the mark stay together in memory and land with the
        // next save of the settings; the record moves on once they have.
        logMessage(OF_ERROR, "InAppManager: the grant of %s is not on disk yet", purchase.name.c_str());
        return Step::Stop;
    }
    // Only after the grant is on disk is the device told of the delivery and the given event sent.
    purchase.status = 2;
    device->purchaseDelivered(purchase, purchase.receipt);
    sendJson(event_inapp_given, "{\"id\": " + JsonWriter::quoted(purchase.name) + "}");
    sendEventByName(e_update_inapp_widget, this);
    return Step::Changed;
}

// A handler that is not consumable keeps the record at 2; a product with no handler is finished
// like a consumable. Without a device the record stays at 2 for the next pass.
void InAppManager::finishConsumable(InAppPurchase& purchase) {
    auto handler = m_handlers.find(purchase.name);
    if (handler != m_handlers.end() && !handler->second->isConsumable()) return;
    Device* device = getDevice();
    if (!device) return;
    // Set before asking: a device may answer at once, and its answer moves
    // the purchase on to 4.
    purchase.status = 3;
    device->finishPurchase(purchase, purchase.receipt,
                           [](const std::string& storeId, const std::string& ticket, bool success,
                              const std::string& error) {
                               // The answer goes through manager() rather than a captured pointer,
                               // so it reaches whichever manager the application holds at that
                               // time.
                               if (InAppManager* inApps = manager())
                                   inApps->onConsumeResult(storeId, ticket, success, error);
                           });
}

void InAppManager::markGranted(const std::string& key) {
    Config* store = inAppManagerConfig();
    if (!store) return;
    // The array text is rebuilt from the marks already stored plus the new key: stored ["a"] and
    // key "b" give ["a", "b"].
    std::string list = "[";
    for (const std::string& granted : grantedKeys(*store)) list += JsonWriter::quoted(granted) + ", ";
    list += JsonWriter::quoted(key) + "]";
    store->setString(kGrantedKeys, list);
}

// --- Buying ---

bool InAppManager::buy(const std::string& storeId) {
    // The wait screen is shown first; each path that returns without waiting for the store's
    // answer hides it again, and onPurchaseResult() hides it otherwise.
    if (ShopServices* shop = shopServices()) shop->showPurchaseWaitScreen();
    std::string toBuy = storeId;
    // When the given id names a catalogue entry, the id sent to the store is that of the entry
    // productForId() picks, which may be the "_x2" variant.
    const StringTriple* entry = storeId.empty() ? nullptr : findEntryByStoreId(storeId);
    if (const StringTriple* sold = entry ? productForId(entry->second) : nullptr) {
        toBuy = sold->third;
        // AutoOffers receives the product key, not the store id; when it takes the request, the
        // store is never asked.
        if (AutoOffers::instance()->onBuyRequest(sold->second)) {
            // The offer shows its own box; nothing of the store answers.
            hideWaitScreen();
            return true;
        }
    }
    if (!m_inFlight.empty()) {
        // A second purchase would take the first one's answer away.
        logMessage(OF_NOTICE, "InAppManager: %s is still with the store; %s is not bought", m_inFlight.c_str(),
                   toBuy.c_str());
        hideWaitScreen();
        return false;
    }
    // The press time is stored in wall-clock seconds.
    if (Config* store = inAppManagerConfig())
        store->setUInt(ConfigKey::inapp_pressed, static_cast<uint32_t>(std::time(nullptr)));
    Device* device = getDevice();
    // Set before asking, because the device may answer at once and clear it.
    m_inFlight = toBuy;
    const bool accepted =
        device && device->buyInApp(toBuy, [](const std::string& id, const std::string& ticket, bool success,
                                             const std::string& error) {
            if (InAppManager* inApps = manager()) inApps->onPurchaseResult(id, ticket, success, error);
        });
    if (!accepted) {
        // An immediate answer may already have cleared the slot or the device may not exist; the
        // slot is cleared only if it still names this product.
        if (m_inFlight == toBuy) m_inFlight.clear();
        showMessage(kErrorText);
        hideWaitScreen();
    }
    return accepted;
}

// The in-flight slot is cleared only for the id it holds. The timed sale hears of the answer,
// successful or not, when it was the pending one or when the disable_inapp_request setting is on.
void InAppManager::clearPending(const std::string& storeId) {
    const bool wasPending = !storeId.empty() && m_inFlight == storeId;
    if (wasPending) m_inFlight.clear();
    Config* store = inAppManagerConfig();
    const bool reportAll = store && store->getBool(ConfigKey::disable_inapp_request);
    if (!wasPending && !reportAll) return;
    ShopServices* shop = shopServices();
    if (AutoAction* sale = shop ? shop->getTimedSale() : nullptr) sale->onProductPurchased(storeId);
}

void InAppManager::onPurchaseResult(const std::string& storeId, const std::string& ticket, bool success,
                                    const std::string& error) {
    hideWaitScreen();
    clearPending(storeId);
    // Any answer frees the store for the next purchase, whichever it names.
    m_inFlight.clear();
    if (success) {
        onPurchaseCompleted(ticket, storeId);
        return;
    }
    // A non-consumable that is already owned ends here with no message and no event.
    if (error == kAlreadyOwned) {
        // The store holds a purchase of it that may never have been given:
        // it is restored, granted and only then finished.
        if (isConsumableProduct(storeId)) retrievePurchases();
        return;
    }
    if (error == kPending) {
        // The store has or may take the money: the outcome follows, so no
        // failure is shown.
        showMessage(kPendingText);
        return;
    }
    // A cancel shows nothing, but it and every other failure reach the error event.
    if (error != kUserCancelled) showError(error);
    sendJson(event_inapp_error, "{\"id\": " + JsonWriter::quoted(storeId) + ", \"error\": " +
                                    JsonWriter::quoted(error) + "}");
}

// The error is used as the text key when the localization has text for it; any other error, empty
// included, shows the generic kErrorText.
void InAppManager::showError(const std::string& error) {
    Localization* texts = Localization::instance();
    const bool known = texts && !error.empty() && !texts->getText(error, true).empty();
    showMessage(known ? error : kErrorText);
}

void InAppManager::onPurchaseCompleted(const std::string& ticket, const std::string& storeId) {
    const std::string json = idTicketJson(storeId, ticket);
    sendJson(event_inapp_buy, json);
    // The buy event goes out before the record is checked, so a repeated answer still sends it.
    const std::string key = purchaseKey(storeId, ticket);
    auto found = m_purchases.find(key);
    if (found != m_purchases.end()) {
        // The same key and name is a repeated answer and changes nothing; the same key under
        // another name replaces the old record.
        if (found->second.name == storeId) return;
        m_purchases.erase(found);
    }
    m_purchases.emplace(key, InAppPurchase(storeId, ticket, 1));
    logMessage(OF_NOTICE, "InAppManager: bought %s (%s)", storeId.c_str(), ticketForLog(ticket).c_str());
    // When this write fails the device's order record brings it back.
    savePurchases();
    // Dirty so the next update() pass grants the new record, whether or not the write landed.
    m_dirty = true;
    sendJson(event_inapp_bought, json);
}

void InAppManager::onConsumeResult(const std::string& storeId, const std::string& ticket, bool success,
                                   const std::string& error) {
    clearPending(storeId);
    if (success) {
        inAppConsumed(ticket, storeId);
        return;
    }
    // A cancelled or pending finish shows nothing; the record stays at 3.
    if (error == kUserCancelled || error == kPending) return;
    showError(error);
}

// The finished record moves to status 4 and the table is saved; an unknown key is only logged.
void InAppManager::inAppConsumed(const std::string& ticket, const std::string& storeId) {
    auto found = m_purchases.find(purchaseKey(storeId, ticket));
    if (found == m_purchases.end()) {
        logMessage(OF_ERROR, "%s shouldn't be called for unexpected purchases (\"%s\", \"%s\")",
                   "InAppManager::inAppConsumed", storeId.c_str(), ticketForLog(ticket).c_str());
        return;
    }
    found->second.status = 4;
    savePurchases();
}

// The device fills m_restored as pairs of store id and receipt under m_restoreLock; a nonzero code
// means success.
void InAppManager::retrievePurchases() {
    Device* device = getDevice();
    if (!device) return;
    device->retrievePurchases(m_restored, m_restoreLock, [](int code) {
        if (InAppManager* inApps = manager()) inApps->onPurchasesRetrieved(code != 0);
    });
}

// Known records are skipped, so a restore never changes a status; new ones enter at 1 and the
// restored list is emptied under the same lock.
void InAppManager::onPurchasesRetrieved(bool success) {
    if (!success) return;
    ScopedLock lock(m_restoreLock);
    bool added = false;
    for (const auto& restored : m_restored) {
        const std::string key = purchaseKey(restored.first, restored.second);
        if (m_purchases.count(key)) continue;
        m_purchases.emplace(key, InAppPurchase(restored.first, restored.second, 1));
        added = true;
    }
    m_restored.clear();
    if (added) {
        savePurchases();
        m_dirty = true;
    }
}

// A store id without a handler counts as not consumable here, unlike in finishConsumable().
bool InAppManager::isConsumableProduct(const std::string& storeId) const {
    auto handler = m_handlers.find(storeId);
    return handler != m_handlers.end() && handler->second->isConsumable();
}

// --- Products ---

void InAppManager::setProducts(std::vector<StringTriple> products) {
    ScopedLock lock(m_productLock);
    m_products = std::move(products);
}

// Reads m_products without taking the lock; the first match by store id wins.
const StringTriple* InAppManager::findProduct(const std::string& productId) const {
    if (productId.empty()) return nullptr;
    for (const StringTriple& product : m_products)
        if (product.first == productId) return &product;
    return nullptr;
}

// Both lists are cleared first, so a retry starts from nothing. Keys are sorted, and values that
// are not objects, are empty or carry no "id" are skipped.
void InAppManager::requestProducts() {
    {
        ScopedLock lock(m_productLock);
        m_products.clear();
        m_entries.clear();
    }
    Config* store = inAppManagerConfig();
    Device* device = getDevice();
    if (store && device && device->isInAppEnabled()) {
        std::vector<std::string> keys = productKeys(*store);
        std::sort(keys.begin(), keys.end());
        {
            ScopedLock lock(m_productLock);
            for (const std::string& key : keys) {
                JsonDocument document(store->getString(key));
                JsonValue root = document.root();
                if (root.type() != JSON_OBJECT || root.childCount() == 0) continue;
                const std::string id = stringMember(root, "id");
                if (id.empty()) continue;
                // The product gets empty price fields for the device to fill; the entry holds the
                // pack name, the settings key and the store id, in that order.
                m_products.emplace_back(id, "", "");
                m_entries.emplace_back(stringMember(root, "what"), key, id);
            }
        }
        // The device fills the prices into m_products under m_productLock.
        device->requestPrices(m_products, m_productLock, [] {
            // A device may answer from another thread: the answer is read on
            // the main thread, where the timers run.
            AppServices* services = appServices();
            if (!services) return;
            services->getMainThreadQueue().post([] {
                if (InAppManager* inApps = manager()) inApps->onPricesReceived();
            });
        });
    }
    // Reset to the default whether or not the request went out.
    cheapestManaProductId = kDefaultMana;
}

// A lock that cannot be taken means the device is still filling the list; a result of 0 from the
// device counts as ready.
bool InAppManager::pricesReady() {
    if (!m_productLock.tryLock()) return false;
    m_productLock.unlock();
    Device* device = getDevice();
    return device && device->isPriceListRetrived() == 0;
}

// Only priced ids holding "mana" but not "mana_" compete. Starting from the current value, an id
// replaces it when it sorts before it and is not longer: "mana100" replaces "mana200", while
// "mana1000" does not, being longer.
void InAppManager::onPricesReceived() {
    if (pricesReady()) {
        std::string cheapest = cheapestManaProductId;
        for (const StringTriple& product : m_products) {
            const std::string& id = product.first;
            if (product.second.empty() || id.find("mana") == std::string::npos ||
                id.find("mana_") != std::string::npos)
                continue;
            if (cheapest.empty() || (id < cheapest && id.size() <= cheapest.size())) cheapest = id;
        }
        cheapestManaProductId = cheapest;
        return;
    }
    // Otherwise a retry is flagged and at most one timer is scheduled at a time.
    m_retry = 1;
    AppServices* services = appServices();
    if (!services || m_timerScheduled) return;
    m_timerScheduled = true;
    services->getScheduler().schedule(this, kPriceRetrySeconds, 0);
}

// The retry asks again from scratch through requestProducts().
void InAppManager::onTimer(double&) {
    m_timerScheduled = false;
    if (m_retry != 1) return;
    m_retry = 0;
    requestProducts();
}

// With x2 bonuses on and a running bonus of type 2 for the key, the entry for key plus "_x2" is
// preferred, so "inapp5" looks for "inapp5_x2" first; otherwise, or when that is missing, the key
// itself is used. Null when neither exists.
const StringTriple* InAppManager::productForId(const std::string& productKey) const {
    if (productKey.empty()) return nullptr;
    Config* store = inAppManagerConfig();
    std::string wanted = productKey;
    if (store && store->getBool(ConfigKey::inapp_mulx2_bonuses_enabled) &&
        AutoOffers::instance()->runningBonusType(productKey) == 2)
        wanted += "_x2";
    for (const StringTriple& entry : m_entries)
        if (entry.second == wanted) return &entry;
    for (const StringTriple& entry : m_entries)
        if (entry.second == productKey) return &entry;
    return nullptr;
}

const StringTriple* InAppManager::findEntryByStoreId(const std::string& storeId) const {
    if (storeId.empty()) return nullptr;
    for (const StringTriple& entry : m_entries)
        if (entry.third == storeId) return &entry;
    return nullptr;
}

// The pack comes from the first source that finds one: the settings' "bonus" (the starter kit ends
// at first run plus its timeout, others at "bonusEndTime"), then the device's product info, then
// the timed sale's action when the product has a price entry. A later source changes the end time
// only when it supplies the pack.
TimedBonus InAppManager::timedBonus(const StringTriple& entry) const {
    TimedBonus bonus;
    Config* store = inAppManagerConfig();
    if (!store) return bonus;
    JsonDocument document(store->getString(entry.second));
    JsonValue root = document.root();
    if (root.type() == JSON_OBJECT) {
        bonus.pack = stringMember(root, "bonus");
        bonus.bonusPack = inAppManagerFindPack(bonus.pack);
        if (entry.third == kStarterKit)
            bonus.endTime = static_cast<int64_t>(store->getUInt(ConfigKey::social_net_starter_kit_timeout)) +
                            static_cast<int64_t>(store->getUInt(ConfigKey::notify_first_run_time));
        else
            bonus.endTime = readEndTime(root.child("bonusEndTime"));
    }
    if (Device* device = getDevice()) {
        ProductInfo info;
        device->getProductInfo(info, entry.third);
        if (!bonus.bonusPack && info.bonus) {
            bonus.pack = info.bonus->name;
            bonus.bonusPack = inAppManagerFindPack(bonus.pack);
            bonus.endTime = info.endTime;
        }
    }
    ShopServices* shop = shopServices();
    const AutoAction* sale = shop ? shop->getTimedSale() : nullptr;
    const AutoAction::ActionData* action =
        !bonus.bonusPack && sale && findProduct(entry.third) ? sale->findAction(entry.third) : nullptr;
    if (action) {
        bonus.pack = AutoAction::bonusPackName(*action);
        bonus.bonusPack = inAppManagerFindPack(bonus.pack);
        bonus.endTime = static_cast<int64_t>(store->getUInt(ConfigKey::auto_action_timeout)) + action->StartTime;
    }
    return bonus;
}

// Only digits count, whatever sits between them: "$1,99" gives 199 and "19.90" gives 1990; a text
// without digits gives 0.
uint64_t InAppManager::priceDigits(const std::string& priceText) {
    uint64_t value = 0;
    for (char c : priceText) {
        if (c < '0' || c > '9') continue;
        // Saturates: a price that long is more than any other anyway.
        if (value > (UINT64_MAX - 9) / 10) return UINT64_MAX;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// Held under the product lock. Only priced entries with a timed bonus pack compete; the starter
// kit is returned at once when asked for and available, and is skipped otherwise. Ties keep the
// earlier entry; no candidate gives an empty string.
std::string InAppManager::cheapestOffer(bool withStarterKit) {
    ScopedLock lock(m_productLock);
    const StringTriple* candidate = nullptr;
    uint64_t candidatePrice = 0;
    for (const StringTriple& entry : m_entries) {
        const StringTriple* product = findProduct(entry.third);
        if (!product) continue;
        if (entry.third == kStarterKit) {
            if (withStarterKit && isStarterKitAvailable()) return entry.third;
            continue;
        }
        if (!timedBonus(entry).bonusPack) continue;
        const uint64_t price = priceDigits(product->second);
        if (!candidate || price < candidatePrice) {
            candidate = &entry;
            candidatePrice = price;
        }
    }
    return candidate ? candidate->third : std::string();
}

// Unavailable when disabled, already bought, or while any "inapp3" bonus runs. Otherwise the limit
// is inclusive: first run at 1000 with a timeout of 86400 keeps it available through 87400.
bool InAppManager::isStarterKitAvailable() const {
    Config* store = inAppManagerConfig();
    if (!store) return false;
    if (store->getBool(ConfigKey::disable_starter_kit_inapp)) return false;
    if (store->getBool(ConfigKey::social_net_starter_kit_bought)) return false;
    if (AutoOffers::instance()->runningBonusType("inapp3") != -1) return false;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const int64_t firstRun = store->getUInt(ConfigKey::notify_first_run_time);
    return now - firstRun <= static_cast<int64_t>(store->getUInt(ConfigKey::social_net_starter_kit_timeout));
}

// One handler per product key, filed under its "id"; a value without one is filed under the empty
// id, and a later key with the same id replaces the earlier handler.
void InAppManager::loadHandlers() {
    m_handlers.clear();
    Config* store = inAppManagerConfig();
    if (!store) return;
    for (const std::string& key : productKeys(*store)) {
        JsonDocument document(store->getString(key));
        JsonValue root = document.root();
        const std::string id = root.type() == JSON_OBJECT ? stringMember(root, "id") : std::string();
        m_handlers[id] = std::make_unique<InAppHandlerBonusPack>(key);
    }
}

// Empty when the store id has no handler or its handler is not a bonus-pack handler.
std::string InAppManager::handlerProductKey(const std::string& storeId) const {
    auto found = m_handlers.find(storeId);
    if (found == m_handlers.end()) return std::string();
    auto* handler = dynamic_cast<const InAppHandlerBonusPack*>(found->second.get());
    return handler ? handler->productKey() : std::string();
}

// Seconds left on the bonus of the cheapest offer, starter kit allowed; 0 when there is no offer
// or its end time has passed or is 0.
int64_t inAppBonusTimeLeft() {
    InAppManager* inApps = manager();
    if (!inApps) return 0;
    const StringTriple* entry = inApps->findEntryByStoreId(inApps->cheapestOffer(true));
    const StringTriple* sold = entry ? inApps->productForId(entry->second) : nullptr;
    if (!sold) return 0;
    const int64_t end = inApps->timedBonus(*sold).endTime;
    const int64_t now = inAppManagerFrameNow();
    return end > now ? end - now : 0;
}
