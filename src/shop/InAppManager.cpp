#include "shop/InAppManager.h"

#include "kit/ofLog.h"

void InAppManager::buy(const std::string& productId) {
    logMessage(OF_NOTICE, "in-app purchase of \"%s\" asked for; no store is connected", productId.c_str());
}

void InAppManager::retrievePurchases() {
    logMessage(OF_NOTICE, "earlier in-app purchases asked for; no store is connected");
}

InAppManager::InAppManager() = default;

InAppManager::~InAppManager() = default;

void InAppManager::setProducts(std::vector<StringTriple> products) { m_products = std::move(products); }

const StringTriple* InAppManager::findProduct(const std::string& productId) const {
    for (const StringTriple& product : m_products)
        if (product.first == productId) return &product;
    return nullptr;
}
