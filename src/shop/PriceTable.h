#pragma once
// Writes a price the store never reported (an offer's crossed-out old
// price) in the player's currency: the amount moves up to the currency's
// next real price tier and is rendered in the format learnt from one store
// text. Tiers come from "prices.xml" in the region folders under the
// resource root's "price_localization"; a currency's ladder is read on its
// first use and kept. One table for the process (instance()); tests may
// build their own over a folder of their choice. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "shop/PriceFormat.h"

class Localization;

class PriceTable {
public:
    // Tier price (the tier's digits read as one number, 199 for "1.99") to
    // the tier's text as written in the file.
    using Ladder = std::map<float, std::string>;

    // Regions without a folder fall back to "EN". No folder until setFolder.
    PriceTable();
    ~PriceTable();
    PriceTable(const PriceTable&) = delete;
    PriceTable& operator=(const PriceTable&) = delete;

    static PriceTable& instance();
    // Points the process table at the resource root's "price_localization",
    // once; nothing while no application services are installed.
    static void load();

    // The region folders: every subfolder of folder holding a "prices.xml".
    void setFolder(const std::string& folder);

    // "---" for 0; else the next tier above the amount in the store's format.
    // The amount is the digits of a store price read as one number. The
    // format is the caller's copy: learning the tiers' decimals must not
    // change how the caller's next amount is read.
    std::string formatPrice(PriceFormat format, uint32_t amount);
    // The smallest tier strictly above the amount, or the amount when none
    // is (or the currency has no tiers). Adds or drops the decimals in the
    // format (and the amount) where the ladder's texts say otherwise.
    uint64_t nextTier(PriceFormat& format, uint64_t amount);
    // The region code of the currency by the rules in PriceTable.cpp, the
    // last matching rule winning; empty when none matches.
    static std::string regionCode(const PriceFormat& format);
    // The folder of the currency's region (or of the default region when
    // that has none); empty without a region or a folder.
    std::string regionFolder(const PriceFormat& format);
    // Reads a tier file into the ladder of the key; whether it gave tiers.
    bool loadLadder(const std::string& path, const std::string& key);
    // prefix, units (with one thousands mark), separator and two decimals
    // when the format has a separator, suffix.
    static std::string render(const PriceFormat& format, uint64_t value);

    // The ladder of the currency key (prefix + suffix), or null.
    const Ladder* ladder(const std::string& key) const;

private:
    std::unique_ptr<Localization> m_regions;
    std::map<std::string, Ladder> m_ladders;
};
