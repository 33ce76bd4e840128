#include "promo/InstallGamePromo.h"

#include <filesystem>

#include "core/AppServices.h"
#include "core/Device.h"
#include "core/MemoryZip.h"
#include "utils/ofLog.h"

std::string PromoContentFile::getLocalPath() const {
    for (const std::string* part : {&promoId, &version, &fileName}) {
        if (!MemoryZip::isPlainEntryName(*part) || part->find('/') != std::string::npos) {
            logMessage(OF_WARNING, "promotions: refused the content file name \"%s\"", part->c_str());
            return std::string();
        }
    }
    return "promo_resources/" + promoId + "/" + version + "/" + fileName;
}

InstallGamePromo& InstallGamePromo::instance() {
    static InstallGamePromo promo;
    return promo;
}

void InstallGamePromo::setOffers(std::vector<Promo> offers) {
    m_offers = std::move(offers);
    m_cursor = 0;
}

Promo* InstallGamePromo::getPromoAt(size_t index) { return index < m_offers.size() ? &m_offers[index] : nullptr; }

void InstallGamePromo::advanceCursor() {
    if (m_offers.empty()) return;
    m_cursor = (m_cursor + 1) % m_offers.size();
}

bool InstallGamePromo::hasContentFile(const Promo& offer) const {
    const std::string local = offer.shopIcon.getLocalPath();
    AppServices* services = appServices();
    if (local.empty() || !services) return false;
    std::error_code ignored;
    return std::filesystem::is_regular_file(services->dataPath(local), ignored);
}

void InstallGamePromo::onClick(const Promo& offer) {
    logMessage(OF_NOTICE, "promotions: install offer \"%s\" taken", offer.gameName.c_str());
    if (Device* device = getDevice()) {
        if (!offer.link.empty()) device->openURL(offer.link);
    }
}

void InstallGamePromo::onInstalled(const Promo& offer) {
    logMessage(OF_NOTICE, "promotions: install offer \"%s\" rewarded", offer.gameName.c_str());
}
