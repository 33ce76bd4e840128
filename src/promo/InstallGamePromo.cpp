/*
 * Builds the install-offer list from the promotion manager's "install_game_offer" promotions.
 * reload reads each promotion with readPromo, strips spaces from the target parts and the config
 * game name, parses the mana reward and copies the shop icon record. It then sorts the offers with
 * sortPromoEntries and moves them, in sorted order, into a plain vector through setOffers, which
 * puts the cursor back at zero. The singleton's constructor reloads once. A click opens the
 * offer's link and sends a statistic through the promotion manager.
 */
#include "promo/InstallGamePromo.h"

#include "core/Device.h"
#include "utils/ofLog.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Only the space character is removed; tabs and other whitespace stay, so "Game Two" becomes
// "GameTwo".
std::string withoutBlanks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

// strtol reads a base-10 number, giving 0 when there are no digits. Anything below 2 or above
// INT32_MAX falls back to 1: "5" gives 5, while "1", "-3" and "abc" each give 1.
int32_t manaRewardOf(const std::string& value) {
    const long reward = std::strtol(value.c_str(), nullptr, 10);
    return reward >= 2 && reward <= INT32_MAX ? int32_t(reward) : 1;
}

}  // namespace

InstallGamePromo& InstallGamePromo::instance() {
    static InstallGamePromo promo;
    return promo;
}

InstallGamePromo::InstallGamePromo() { reload(); }

void InstallGamePromo::reload() {
    // The offers are gathered as unique_ptrs, the form that sortPromoEntries is given, and become
    // plain values only after sorting.
    std::vector<std::unique_ptr<InstallGameOffer>> read;
    for (Promo* promo : PromoManager::instance().getPromosOfType("install_game_offer")) {
        const PromoReading reading = readPromo(*promo);
        auto offer = std::make_unique<InstallGameOffer>();
        offer->verticalPriority = reading.verticalPriority;
        offer->horizontalPriority = reading.horizontalPriority;
        offer->promo = promo;
        offer->target = PromoTarget{withoutBlanks(reading.target.platform), withoutBlanks(reading.target.store),
                                    withoutBlanks(reading.target.gameType), withoutBlanks(reading.target.gameId)};
        offer->link = reading.link;
        offer->gameName = reading.text("game_name");
        // A missing parameter reads as "", which withoutBlanks keeps empty and manaRewardOf turns
        // into 1.
        auto param = [&reading](const char* name) {
            auto found = reading.params.find(name);
            return found == reading.params.end() ? std::string() : found->second;
        };
        offer->configGameName = withoutBlanks(param("config_game_name"));
        offer->gamePlatformId = param("game_platform_id");
        offer->manaReward = manaRewardOf(param("game_mana_reward"));
        // Without a "shop_icon" file the icon keeps its default record, whose empty file name
        // makes hasContentFile false.
        if (const PromoContentFile* icon = reading.file("shop_icon")) offer->shopIcon = *icon;
        read.push_back(std::move(offer));
    }
    sortPromoEntries(read);
    std::vector<InstallGameOffer> offers;
    // Each sorted offer is moved out; the emptied unique_ptrs are dropped with read at the end of
    // the function.
    for (auto& offer : read) offers.push_back(std::move(*offer));
    setOffers(std::move(offers));
}

void InstallGamePromo::setOffers(std::vector<InstallGameOffer> offers) {
    m_offers = std::move(offers);
    m_cursor = 0;
}

InstallGameOffer* InstallGamePromo::getPromoAt(size_t index) {
    return index < m_offers.size() ? &m_offers[index] : nullptr;
}

void InstallGamePromo::advanceCursor() {
    // The guard keeps the modulo below from dividing by zero.
    if (m_offers.empty()) return;
    // Wraps around: with three offers the cursor goes 0, 1, 2, 0.
    m_cursor = (m_cursor + 1) % m_offers.size();
}

bool InstallGamePromo::hasContentFile(const InstallGameOffer& offer) const {
    // The empty-name test comes first, so an offer without an icon never reaches the cache lookup.
    return !offer.shopIcon.filename.empty() && isPromoFileCached(&offer.shopIcon);
}

void InstallGamePromo::onClick(const InstallGameOffer& offer) {
    if (Device* device = getDevice()) {
        if (!offer.link.empty()) device->openURL(offer.link);
    }
    // The statistic is sent even when there is no device or the link is empty.
    PromoManager::instance().sendPromoStat(offer.link, &offer.target, "promo_2_0_installgame_promo_click");
}

void InstallGamePromo::onInstalled(const InstallGameOffer& offer) {
    PromoManager::instance().sendPromoStat(offer.link, &offer.target, "promo_2_0_installgame_promo_installed");
}
