#include "shop/InAppManager.h"

InAppManager::InAppManager() = default;

InAppManager::~InAppManager() = default;

void InAppManager::setProducts(std::vector<StringTriple> products) { m_products = std::move(products); }

const StringTriple* InAppManager::findProduct(const std::string& productId) const {
    for (const StringTriple& product : m_products)
        if (product.first == productId) return &product;
    return nullptr;
}
