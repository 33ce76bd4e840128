#include "promo/PromoManager.h"

#include "utils/ofLog.h"

PromoManager& PromoManager::instance() {
    static PromoManager manager;
    return manager;
}

void PromoManager::requestPromos() {
    ++m_requests;
    logMessage(OF_NOTICE, "promotions: this build has no promotion server; nothing requested");
}

void PromoManager::deferPromoData(const std::string& data) {
    m_deferred = data;
    m_hasDeferred = true;
}

void PromoManager::applyPromoData() {
    if (!m_hasDeferred) return;
    m_hasDeferred = false;
    ++m_applied;
    // No promotion server feeds this build, so the data only replaces what
    // was held; nothing of it is shown yet.
    logMessage(OF_NOTICE, "promotions: applied deferred promotion data (%zu bytes)", m_deferred.size());
    m_deferred.clear();
}
