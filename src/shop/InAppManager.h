#pragma once
#include <string>

// The in-app purchases: the products of the store, the purchase store file
// and the handlers that grant what was bought. The application creates it
// while loading and owns it.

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
};
