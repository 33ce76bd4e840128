/*
 * Moves an amount up to a currency's next price tier and writes it in the store's format.
 * formatPrice hands the amount to nextTier, which finds the currency's ladder by prefix plus
 * suffix. On first use it reads the ladder from the region folder that regionCode picks. It then
 * matches the amount's decimals to the ladder's and takes the tier above; render writes the
 * result. Read ladders stay cached until setFolder clears them.
 */
#include "shop/PriceTable.h"

#include <tinyxml.h>

#include <cinttypes>
#include <cstdio>
#include <mutex>

#include "core/AppServices.h"
#include "media/Localization.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"
#include "utils/ofLog.h"

namespace {

bool priceTableContains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

bool isSeparator(const std::string& separator) {
    return separator == "," || separator == "." || separator == ":";
}

// Whether a tier text carries two decimals ("0.99", "75.00", "1,99"): the
// same rule that finds a store text's separator, so that a ladder written
// as the store writes it ("1,99" in a comma region) is not mistaken for a
// whole-number one, and "1,500" is.
bool tierHasDecimals(const std::string& tierText) { return !PriceFormat::parse(tierText).separator.empty(); }

// The tier's digits read as one whole number once its first separator is
// gone; false when they are not one.
bool tierPrice(std::string text, float& price) {
    text = trim(text);
    const size_t mark = text.find_first_of(",.:");
    if (mark != std::string::npos) text.erase(mark, 1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    bool ok = false;
    // A digit string that parseUInt does not accept also rejects the tier.
    const uint32_t value = parseUInt(text, ok);
    if (!ok) return false;
    price = static_cast<float>(value);
    return true;
}

}  // namespace

PriceTable::PriceTable() : m_regions(std::make_unique<Localization>("", "EN")) {
    m_regions->setMarkerFileName("prices.xml");
}

PriceTable::~PriceTable() = default;

PriceTable& PriceTable::instance() {
    static PriceTable table;
    return table;
}

void PriceTable::load() {
    // The flag is set only after a folder was set, so a call made before application services
    // exist leaves it false and a later call tries again.
    static std::mutex mutex;
    static bool loaded = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (loaded) return;
    AppServices* services = appServices();
    if (!services) return;
    instance().setFolder(services->resourcePath("price_localization"));
    loaded = true;
}

void PriceTable::setFolder(const std::string& folder) {
    m_ladders.clear();
    m_regions->setPriceFormat(folder);
}

std::string PriceTable::formatPrice(PriceFormat format, uint32_t amount) {
    // Zero is answered before any ladder lookup.
    if (amount == 0) return "---";
    const uint64_t tier = nextTier(format, amount);
    return render(format, tier);
}

uint64_t PriceTable::nextTier(PriceFormat& format, uint64_t amount) {
    const std::string key = format.prefix + format.suffix;
    auto found = m_ladders.find(key);
    if (found == m_ladders.end()) {
        const std::string folder = regionFolder(format);
        // Without a region or a usable file the amount comes back unchanged. Nothing is cached for
        // the key, so the next call tries to read the file again.
        if (folder.empty() || !loadLadder(folder + "/prices.xml", key)) return amount;
        found = m_ladders.find(key);
    }
    const Ladder& tiers = found->second;
    // The ladder's decimals are judged from its lowest tier's text alone.
    const bool tierDecimals = tierHasDecimals(tiers.begin()->second);
    if (format.separator.empty() && tierDecimals) {
        // Example: "75 руб" has no separator, so with tiers like "75.00" the amount 75 becomes
        // 7500 and the separator "." (or ":" when the suffix holds "kr").
        amount *= 100;
        format.separator = priceTableContains(format.suffix, "kr") ? ":" : ".";
    }
    if (isSeparator(format.separator) && !tierDecimals) {
        format.separator.clear();
        // Example: "$1.99" gives 199, and with whole-number tiers it becomes 1 and the separator
        // is dropped; the integer division loses the cents.
        amount /= 100;
    }
    // upper_bound is strictly above: 199 against tiers 99, 199, 299 gives 299. An amount at or
    // above the top tier is returned as it is.
    const auto above = tiers.upper_bound(static_cast<float>(amount));
    if (above == tiers.end()) return amount;
    return static_cast<uint64_t>(above->first);
}

std::string PriceTable::regionCode(const PriceFormat& format) {
    const std::string& p = format.prefix;
    const std::string& s = format.suffix;
    const bool noPrefix = p.empty();
    const bool noSuffix = s.empty();
    // Tested in this order; every match overwrites the code, so the later,
    // narrower rules ("CN¥", "RUB", "SAR", "IDR", "NT$") win over the broad
    // ones they also satisfy.
    struct Rule {
        bool matches;
        const char* code;
    };
    const Rule rules[] = {
        {p == "$" && noSuffix, "en"},
        {priceTableContains(p, "R") && noSuffix, "za"},
        {(noPrefix && (priceTableContains(s, "р") || priceTableContains(s, "руб"))) || (priceTableContains(p, "RUB") && noSuffix), "ru"},
        {noPrefix && priceTableContains(s, "€"), "de"},
        {priceTableContains(p, "£") && noSuffix, "uk"},
        {priceTableContains(p, "¥") && noSuffix, "ja"},
        {priceTableContains(p, "CN¥") && noSuffix, "zh-Hans"},
        {priceTableContains(p, "₪") && noSuffix, "is"},
        {priceTableContains(p, "AED") && noSuffix, "uae"},
        {priceTableContains(p, "SAR") && noSuffix, "sa"},
        {priceTableContains(p, "IDR") && noSuffix, "id"},
        {priceTableContains(p, "₨") && noSuffix, "in"},
        {noPrefix && priceTableContains(s, "TRY"), "tr"},
        {priceTableContains(p, "NT$") && noSuffix, "tw"},
        {noPrefix && priceTableContains(s, "DKK"), "dk"},
        {noPrefix && priceTableContains(s, "kr"), "sv"},
        {priceTableContains(p, "NOK") && noSuffix, "no"},
        {priceTableContains(p, "CHF") && noSuffix, "ch"},
    };
    // Empty when no rule matches; regionFolder then returns no folder.
    std::string code;
    for (const Rule& rule : rules)
        if (rule.matches) code = rule.code;
    return code;
}

std::string PriceTable::regionFolder(const PriceFormat& format) {
    const std::string code = regionCode(format);
    return code.empty() ? std::string() : m_regions->languageFolder(code);
}

bool PriceTable::loadLadder(const std::string& path, const std::string& key) {
    TiXmlDocument document;
    // A missing file, a wrong root or no usable tier all return false and store no ladder for the
    // key.
    if (!xmlLoadOptionalFile(&document, path)) {
        logMessage(OF_WARNING, "prices: no tiers read from \"%s\"", path.c_str());
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "Prices") {
        logMessage(OF_WARNING, "prices: \"%s\" has no \"Prices\" element", path.c_str());
        return false;
    }
    Ladder tiers;
    // Only "Price" children of the "Prices" root are read; other elements are ignored.
    for (const TiXmlElement* price = root->FirstChildElement("Price"); price;
         price = price->NextSiblingElement("Price")) {
        const std::string text = trim(xmlGetText(price, std::string()));
        float value = 0.0f;
        // A later tier of the same price replaces the earlier text.
        if (tierPrice(text, value)) tiers[value] = text;
    }
    if (tiers.empty()) {
        logMessage(OF_WARNING, "prices: \"%s\" holds no usable tier", path.c_str());
        return false;
    }
    m_ladders[key] = std::move(tiers);
    return true;
}

std::string PriceTable::render(const PriceFormat& format, uint64_t value) {
    const bool decimals = isSeparator(format.separator);
    // Example: separator "." and value 12999 give units 129 and cents 99, "$129.99"; with no
    // separator, 1500 and suffix " р" give "1 500 р".
    const uint64_t units = decimals ? value / 100 : value;
    char head[96];
    if (units >= 1000) {
        // One mark only: a million shows as "1000,000".
        const char* mark = priceTableContains(format.suffix, "р") ? " " : ",";
        std::snprintf(head, sizeof head, "%" PRIu64 "%s%03" PRIu64, units / 1000, mark, units % 1000);
    } else {
        std::snprintf(head, sizeof head, "%" PRIu64, units);
    }
    std::string text = format.prefix + head;
    if (decimals) {
        char cents[8];
        // Always two digits, so a value of 5 cents is written "05".
        std::snprintf(cents, sizeof cents, "%02" PRIu64, value % 100);
        text += format.separator + cents;
    }
    return text + format.suffix;
}

// Only looks up and never loads: null until nextTier has read the currency's file.
const PriceTable::Ladder* PriceTable::ladder(const std::string& key) const {
    const auto found = m_ladders.find(key);
    return found == m_ladders.end() ? nullptr : &found->second;
}
