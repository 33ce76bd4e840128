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
