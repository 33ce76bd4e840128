#pragma once
#include <string>

// The in-app purchases: the products of the store, the purchase store file
// and the handlers that grant what was bought. The application creates it
// while loading and owns it.

#include <string>
#include <vector>

#include "game/StringTriple.h"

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

private:
    std::vector<StringTriple> m_products;
};
