#pragma once
// The install offers: other games of the series that the free-mana list
// rewards for installing. Each offer names its store target, the name shown
// to the player, the id the device is asked about, a mana reward and the
// shop icon downloaded with the promotion data. The list keeps a cursor that
// goes round, so the offer shown changes from one visit to the next. This
// build has no promotion server, so the list starts empty; the promotion
// data (and tests) fill it. Process-wide, made on first use; main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Where an offered game is sold; its parts form the offer's settings keys.
struct PromoTarget {
    std::string store;
    std::string platform;
    std::string gameId;
    std::string gameType;
};

// A file of the promotion data kept in the player's folder.
struct PromoContentFile {
    std::string promoId;
    std::string version;
    std::string fileName;

    // "promo_resources/<promo id>/<version>/<file name>", or empty when a
    // part is no plain relative name: the parts come from downloaded data
    // and must not lead outside the promotion folder.
    std::string getLocalPath() const;
};

struct Promo {
    PromoTarget target;
    std::string gameName;
    // What Device::isAppInstalled is asked.
    std::string gamePlatformId;
    int32_t manaReward = 0;
    PromoContentFile shopIcon;
    // Opened when the player takes the offer.
    std::string link;
};

class InstallGamePromo {
public:
    static InstallGamePromo& instance();

    void setOffers(std::vector<Promo> offers);
    size_t size() const { return m_offers.size(); }
    // Null outside the list.
    Promo* getPromoAt(size_t index);
    size_t cursor() const { return m_cursor; }
    // Moves the cursor on by one, back to the first after the last.
    void advanceCursor();

    // Whether the offer's shop icon is in the player's folder.
    bool hasContentFile(const Promo& offer) const;
    // Opens the offer's link.
    void onClick(const Promo& offer);
    // The offered game was found installed and rewarded.
    void onInstalled(const Promo& offer);

private:
    InstallGamePromo() = default;

    std::vector<Promo> m_offers;
    size_t m_cursor = 0;
};
