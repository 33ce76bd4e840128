#pragma once
// The install offers: other games of the series that the free-mana list
// rewards for installing, read from the "install_game_offer" promotions.
// Each offer names its store target, the name shown to the player, the id the
// device is asked about, a mana reward and the shop icon downloaded with the
// promotion. The list keeps a cursor that goes round, so the offer shown
// changes from one visit to the next. Process-wide, made on first use; main
// thread only.

#include "promo/PromoOperator.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct InstallGameOffer {
    int32_t verticalPriority = 0;
    int32_t horizontalPriority = 0;
    const Promo* promo = nullptr;
    // Each part without blanks: the parts form the offer's settings keys.
    PromoTarget target;
    std::string gameName;
    std::string configGameName;
    // What Device::isAppInstalled is asked.
    std::string gamePlatformId;
    // 1 unless the offer names 2 or more.
    int32_t manaReward = 1;
    // Opened when the player takes the offer.
    std::string link;
    // A copy of the promotion's file record; no file name when it has none.
    PromoContentFile shopIcon;
};

class InstallGamePromo : public PromoOperator {
public:
    static InstallGamePromo& instance();

    // Re-reads the offers; the cursor starts again at the first.
    void reload() override;
    // Replaces the offers as a reload would (tests, tools).
    void setOffers(std::vector<InstallGameOffer> offers);

    size_t size() const { return m_offers.size(); }
    // Null outside the list.
    InstallGameOffer* getPromoAt(size_t index);
    size_t cursor() const { return m_cursor; }
    // Moves the cursor on by one, back to the first after the last.
    void advanceCursor();

    // Whether the offer's shop icon is in the content cache.
    bool hasContentFile(const InstallGameOffer& offer) const;
    // Opens the offer's link, then sends its click statistic.
    void onClick(const InstallGameOffer& offer);
    // The offered game was found installed: its statistic.
    void onInstalled(const InstallGameOffer& offer);

private:
    InstallGamePromo();

    std::vector<InstallGameOffer> m_offers;
    size_t m_cursor = 0;
};
