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
