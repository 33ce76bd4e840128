#pragma once
#include <string>

// The in-app purchases: the products of the store, the purchase store file
// and the handlers that grant what was bought. The application creates it
// while loading and owns it.
//
// Products are the settings whose key begins with "inapp" and whose value is
// a JSON object with a store "id"; each gives a product entry (pack name,
// product key, store id). Lookups run on the main thread, where the entries
// change only inside requestProducts.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "utils/StringTriple.h"

// A product's temporary extra bonus: the name of the pack given in addition
// (empty when none runs) and its end in unix seconds (0: no end).
struct TimedBonus {
    std::string pack;
    int64_t endTime = 0;

    bool running() const { return !pack.empty(); }
};

class InAppManager {
public:
    // Starts buying the product. Until the store's purchase handlers exist
    // nothing is bought, so nothing can be paid for and lost: one log line.
    void buy(const std::string& productId);
    // Asks the store for the purchases made earlier; one log line until the
    // store's handlers exist.
    void retrievePurchases();

    InAppManager();
    ~InAppManager();
    InAppManager(const InAppManager&) = delete;
    InAppManager& operator=(const InAppManager&) = delete;

    // The store's products: identifier, price text, third text.
    void setProducts(std::vector<StringTriple> products);
    // The product entry of the identifier, or null when the store has none.
    const StringTriple* findProduct(const std::string& productId) const;

    // The product entries again from the settings, in ascending key order;
    // none while the device has in-app purchases off.
    void requestProducts();
    // The store id of every "inapp" setting mapped to the product key it
    // grants; a later key of the same store id replaces an earlier one.
    void loadHandlers();

    // The entry whose product key is the key; null for an empty or unknown key.
    const StringTriple* productForId(const std::string& productKey) const;
    // The entry's "bonus" pack and its end: for the starter kit the end of
    // its sale, else "bonusEndTime".
    TimedBonus timedBonus(const StringTriple& entry) const;
    // Not disabled, not bought, and the first run no longer ago than the
    // starter kit's sale lasts (a first run in the future counts as on sale).
    bool isStarterKitAvailable() const;
    // The product key the store id's handler grants; empty without a handler.
    std::string handlerProductKey(const std::string& storeId) const;

    const std::vector<StringTriple>& productEntries() const { return m_entries; }

private:
    std::vector<StringTriple> m_products;
    std::vector<StringTriple> m_entries;
    std::map<std::string, std::string> m_handlers;
};
