#pragma once
// The in-app purchases: the products of the store, the purchase store file
// "purchases.xml" and the handlers that grant what was bought. The
// application creates it while loading, owns it and updates it each frame.
//
// Products are the settings whose key begins with "inapp" and whose value is
// a JSON object with a store "id"; each gives a product entry (pack name,
// product key, store id). Lookups run on the main thread, where the entries
// change only inside requestProducts.
//
// A purchase goes 1 (bought) → 2 (granted) → 3 (finish asked, kept as 2 on
// disk) → 4 (finished). Money is written in an order that a crash between
// any two writes never grants twice nor loses a paid grant: the device's own
// order record, status 1, the settings holding the grant together with a mark
// of the purchase's key, status 2, then the finish. A status-1 purchase is
// granted only when the device confirms that it completed that order; a
// marked one moves on without a second grant.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/FactoryObject.h"
#include "core/InAppPurchase.h"
#include "core/TimerListener.h"
#include "utils/Mutex.h"
#include "utils/StringTriple.h"

class BonusPack;

// A product's temporary extra bonus: the name of the pack given in addition
// (empty when none runs), the pack itself when the goods know it, and its end
// in unix seconds (0: no end).
struct TimedBonus {
    std::string pack;
    std::shared_ptr<BonusPack> bonusPack;
    int64_t endTime = 0;

    bool running() const { return !pack.empty(); }
};

// Grants one store id's purchases.
class InAppHandler : public im::FactoryObject {
public:
    ~InAppHandler() override = default;
    // Gives what the purchase buys; false when nothing could be given.
    virtual bool handle(const std::string& storeId, const std::string& receipt) = 0;
    virtual bool isConsumable() const = 0;
};

// Grants the bonus pack named by the product's "what" through the common
// reward box, with the product's running timed bonus as the extra pack.
class InAppHandlerBonusPack : public InAppHandler {
public:
    explicit InAppHandlerBonusPack(std::string productKey) : m_productKey(std::move(productKey)) {}
    bool handle(const std::string& storeId, const std::string& receipt) override;
    // True unless the product's "consumable" is present and not JSON true.
    bool isConsumable() const override;
    const std::string& productKey() const { return m_productKey; }

private:
    std::string m_productKey;
};

// The store id of the cheapest product that sells plain mana ("mana200"
// until the prices are in).
extern std::string cheapestManaProductId;

class InAppManager : public TimerListener {
public:
    // Where the purchase store lives in the player's folder.
    static constexpr const char* kStoreFile = "purchases.xml";
    // The settings key of the purchase keys already granted (a JSON list);
    // kept with the goods in the same settings file.
    static constexpr const char* kGrantedKeys = "granted_purchase_keys";
    static constexpr const char* kErrorText = "SHOP_INAPP_ERROR";

    InAppManager();
    ~InAppManager();
    InAppManager(const InAppManager&) = delete;
    InAppManager& operator=(const InAppManager&) = delete;

    void setStorePath(const std::string& path) { m_storePath = path; }
    const std::string& storePath() const { return m_storePath; }
    // Handlers, purchases, products, then the device's completed orders.
    void start();
    void reload() { start(); }
    // Processes the purchase table when something changed.
    void update(double elapsedMs);

    // Starts buying the store id (or its variant that an offer sells); true
    // when the store took it or an offer took it over. One purchase at a time.
    bool buy(const std::string& storeId);
    // Asks the device for the purchases it completed; new ones are granted.
    void retrievePurchases();

    // The store answered for the store id: it is no longer in flight, and
    // the timed sale hears of it (of every answer, failures included, while
    // "disable_inapp_request" is on).
    void clearPending(const std::string& storeId);
    void onPurchaseResult(const std::string& storeId, const std::string& ticket, bool success,
                          const std::string& error);
    void onConsumeResult(const std::string& storeId, const std::string& ticket, bool success,
                         const std::string& error);
    void onPurchasesRetrieved(bool success);
    void onPricesReceived();
    void onTimer(double& elapsed) override;

    bool isConsumableProduct(const std::string& storeId) const;
    // The receipt, or "_" + the store id when there is none.
    static std::string purchaseKey(const std::string& storeId, const std::string& receipt);
    // The file's text of the table: tab-indented, status 3 written as 2.
    static std::string purchasesText(const std::map<std::string, InAppPurchase>& purchases);
    // The table of a file's text; false when it is no XML document.
    static bool parsePurchases(const std::string& text, std::map<std::string, InAppPurchase>& purchases);
    const std::map<std::string, InAppPurchase>& purchases() const { return m_purchases; }
    // Whether a purchase is with the store and has not answered yet.
    bool isPurchaseInFlight() const { return !m_inFlight.empty(); }

    // The store's products: identifier, price text, third text.
    void setProducts(std::vector<StringTriple> products);
    // The store product of the identifier, or null.
    const StringTriple* findProduct(const std::string& productId) const;
    // The price list is not being filled (its lock is free) and the device
    // has all prices.
    bool pricesReady();

    // The product entries again from the settings, in ascending key order;
    // none while the device has in-app purchases off. Asks for the prices.
    void requestProducts();
    // A handler for every "inapp" setting under its store id; a later key of
    // the same store id replaces an earlier one.
    void loadHandlers();

    // The entry to sell for the product key: its "_x2" variant while an
    // offer doubles mana, else its own; null for an empty or unknown key.
    const StringTriple* productForId(const std::string& productKey) const;
    // The first entry of the store id; null for an empty or unknown one.
    const StringTriple* findEntryByStoreId(const std::string& storeId) const;
    // The entry's "bonus" pack and its end: for the starter kit the end of
    // its sale, else "bonusEndTime".
    TimedBonus timedBonus(const StringTriple& entry) const;
    // The store id of the cheapest product carrying a timed bonus (the
    // first of equal prices), or of the starter kit on sale when asked to
    // consider it; empty when none.
    std::string cheapestOffer(bool withStarterKit);
    // Not disabled, not bought, no offer on "inapp3", and the first run no
    // longer ago than the starter kit's sale lasts (a first run in the future
    // counts as on sale).
    bool isStarterKitAvailable() const;
    // The product key the store id's handler grants; empty without a handler.
    std::string handlerProductKey(const std::string& storeId) const;

    const std::vector<StringTriple>& productEntries() const { return m_entries; }

    // The decimal digits of a price text read as one number ("4.99 USD"
    // gives 499); for comparing prices only.
    static uint64_t priceDigits(const std::string& priceText);

private:
    enum class Step { Unchanged, Changed, Stop };

    void loadPurchases();
    // Writes the table and waits for it: whether it landed.
    bool savePurchases();
    bool processPurchases();
    // Grants a bought purchase once: `granted` holds the keys marked
    // granted, this one's added when it is.
    Step grant(const std::string& key, InAppPurchase& purchase, std::unordered_set<std::string>& granted);
    void finishConsumable(InAppPurchase& purchase);
    void onPurchaseCompleted(const std::string& ticket, const std::string& storeId);
    void inAppConsumed(const std::string& ticket, const std::string& storeId);
    void markGranted(const std::string& key);
    void showError(const std::string& error);

    bool m_dirty = false;
    std::string m_storePath;
    Mutex m_productLock;
    std::vector<StringTriple> m_products;
    std::vector<StringTriple> m_entries;
    Mutex m_restoreLock;
    std::vector<std::pair<std::string, std::string>> m_restored;
    // The store id of the purchase with the store; empty when none is.
    std::string m_inFlight;
    std::map<std::string, InAppPurchase> m_purchases;
    std::map<std::string, std::unique_ptr<InAppHandler>> m_handlers;
    int m_retry = 0;
    bool m_timerScheduled = false;
    // Whether the table's last write landed: nothing is finished before it.
    bool m_storeWritten = true;
    // Milliseconds before a pass stopped by a failed write is tried again.
    double m_retryInMs = 0;
    // Purchase keys already told about this run, so each is told once.
    std::set<std::string> m_reported;
};

// Seconds left of the timed extra bonus of the cheapest in-app offer; 0 when
// none runs.
int64_t inAppBonusTimeLeft();
