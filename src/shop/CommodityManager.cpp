/*
 * Builds the goods from catalogue entries through the factory registry and keeps them in a
 * name-ordered map that is only read after loading; bonus packs sit in a second map behind
 * m_packsLock, filled from the catalogue, from JSON texts and from settings keys. Name lookups
 * serve the count, add and spend calls of other layers, and pack lookups can fall back to a
 * weighted random draw over the stored packs.
 */
#include "shop/CommodityManager.h"

#include <tinyxml.h>

#include "shop/CommodityHint.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityLight.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/FactoryRegistry.h"
#include "utils/Random15.h"
#include "utils/json/JsonWriter.h"
#include "utils/ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

namespace {

// The pack name that draws a random pack when no pack carries it.
constexpr char kRandomPack[] = "bonuspack";
// Day 5 stands for every later day as well.
constexpr int32_t kLastDay = 5;

}  // namespace

CommodityManager::CommodityManager() = default;

CommodityManager::~CommodityManager() = default;

// The registry's raw result is taken over here, so the caller owns the new good.
std::unique_ptr<Commodity> CommodityManager::createCommodity(const std::string& key) {
    return std::unique_ptr<Commodity>(FactoryRegistry::create<Commodity>(key));
}

void CommodityManager::readDescription(const TiXmlElement* entry, CommodityInfo& info) {
    if (!entry) return;
    info.name = xmlGetString(entry, "name", "");
    info.icon = xmlGetString(entry, "icon", "");
    info.icon_big = xmlGetString(entry, "icon_big", "");
    info.short_desc = xmlGetString(entry, "short_desc", "");
    info.long_desc = xmlGetString(entry, "long_desc", "");
    info.price = xmlGetString(entry, "price", "");
    info.title = xmlGetString(entry, "title", "");
    info.amount = parseInt(xmlGetString(entry, "amount", ""));
}

void CommodityManager::load(const std::string& path) {
    TiXmlDocument document;
    if (!xmlLoadFile(&document, path)) return;
    const TiXmlElement* root = document.FirstChildElement("Commodities");
    if (!root) {
        logMessage(OF_ERROR, "goods catalogue %s has no \"Commodities\" element", path.c_str());
        return;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("Commodity"); entry;
         entry = entry->NextSiblingElement("Commodity")) {
        const std::string name = xmlGetString(entry, "name", "");
        // The name is checked before anything is built, so a repeated entry makes no second object
        // and the first description stays.
        if (name.empty() || m_goods.count(name)) continue;
        std::unique_ptr<Commodity> good = createCommodity(name);
        if (!good) continue;
        readDescription(entry, good->info());
        m_goods.emplace(name, std::move(good));
    }
    // After the goods of the same file, so a pack may hold them.
    for (const TiXmlElement* entry = root->FirstChildElement("BonusPack"); entry;
         entry = entry->NextSiblingElement("BonusPack")) {
        auto pack = std::make_shared<BonusPack>();
        pack->fromXml(entry, *this);
        storePack(std::move(pack));
    }
}

std::shared_ptr<BonusPack> CommodityManager::storePack(std::shared_ptr<BonusPack> pack) {
    std::lock_guard<std::mutex> guard(m_packsLock);
    // Whoever holds the pack this replaces keeps it.
    m_packs[pack->name] = pack;
    return pack;
}

std::shared_ptr<BonusPack> CommodityManager::findBonusPack(const std::string& name) const {
    {
        std::lock_guard<std::mutex> guard(m_packsLock);
        auto it = m_packs.find(name);
        if (it != m_packs.end()) return it->second;
    }
    return name == kRandomPack ? randomPackForDay(kLastDay, true) : nullptr;
}

std::shared_ptr<BonusPack> CommodityManager::randomPackForDay(int32_t day, bool excludeMana) const {
    std::vector<std::pair<std::shared_ptr<BonusPack>, double>> candidates;
    double sum = 0.0;
    {
        std::lock_guard<std::mutex> guard(m_packsLock);
        for (const auto& entry : m_packs) {
            const std::shared_ptr<BonusPack>& pack = entry.second;
            // Day 7, for instance, accepts packs of day 7 and of day 5; day 3 accepts only packs
            // of day 3.
            if (!pack || !(pack->day == day || (pack->day == kLastDay && day >= kLastDay))) continue;
            if (excludeMana && pack->name.find("mana") != std::string::npos) continue;
            // A pack without a positive chance is never drawn; a negative one
            // (a broken setting) would otherwise lower the others' shares.
            if (pack->chance <= 0) continue;
            candidates.emplace_back(pack, static_cast<double>(pack->chance));
            sum += pack->chance;
        }
    }
    // The candidates and their sum were copied under the lock, so the draw below runs without
    // holding it.
    if (candidates.empty()) return nullptr;
    // The first pack whose running share reaches the draw; a draw of 0 takes
    // the first pack, and rounding that leaves the last share short of a
    // draw just below 1 takes the last.
    const double drawn = static_cast<double>(rand15()) / (RAND15_MAX + 1.0);
    double share = 0.0;
    for (const auto& candidate : candidates) {
        // Chances 1 and 3 give a sum of 4 and running shares 0.25 then 1.0; a draw of 0.3 passes
        // the first pack and returns the second.
        share += candidate.second / sum;
        if (share >= drawn) return candidate.first;
    }
    return candidates.back().first;
}

bool CommodityManager::collectPacksWithPrefix(std::vector<std::shared_ptr<BonusPack>>& packs,
                                              const std::string& prefix) const {
    std::lock_guard<std::mutex> guard(m_packsLock);
    bool any = false;
    // The map is ordered, so all names with the prefix follow one another from lower_bound on: for
    // prefix "ab", "ab" and "abc" are taken and the walk stops at "ac".
    for (auto it = m_packs.lower_bound(prefix); it != m_packs.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it) {
        // An empty slot is skipped and does not count as a match.
        if (!it->second) continue;
        packs.push_back(it->second);
        any = true;
    }
    return any;
}

std::shared_ptr<BonusPack> CommodityManager::addBonusPackJson(const std::string& text) {
    auto pack = std::make_shared<BonusPack>();
    // Parsing runs without the lock; only storePack takes it.
    pack->fromJson(text, *this);
    return storePack(std::move(pack));
}

void CommodityManager::removeBonusPack(const std::string& name) {
    std::lock_guard<std::mutex> guard(m_packsLock);
    m_packs.erase(name);
}

void CommodityManager::reloadConfigBonusPacks() {
    if (const Config* config = appConfig()) reloadConfigBonusPacks(*config);
}

void CommodityManager::reloadConfigBonusPacks(const Config& config) {
    std::vector<std::string> keys;
    // Packs stored under a name that no setting carries any more are kept, since nothing here
    // removes them.
    config.keysWithPrefix(keys, ConfigKey::bonus_pack_prefix);
    for (const std::string& key : keys) addBonusPackJson(config.getString(key));
}

void CommodityManager::updateAll() {
    for (auto& good : m_goods) good.second->update();
}

std::string CommodityManager::toJson() const {
    // Written here rather than through a JSON tree, whose integers stop at
    // 2147483647: counts go up to 4294967295.
    std::string json = "{";
    for (const auto& good : m_goods) {
        // Every good after the first is preceded by a comma; the opening brace alone gives size 1.
        if (json.size() > 1) json += ", ";
        // Names go through the quoting helper; counts are written as unsigned decimal text.
        json += JsonWriter::quoted(good.first) + ": " + std::to_string(good.second->count());
    }
    return json + "}";
}

Commodity* CommodityManager::findCommodity(const std::string& name) const {
    auto it = m_goods.find(name);
    return it == m_goods.end() ? nullptr : it->second.get();
}

// A missing good counts 0, the same as an empty one, so a count cannot tell them apart; hasGood
// can.
uint32_t CommodityManager::countGood(const std::string& name) const {
    Commodity* good = findCommodity(name);
    return good ? good->count() : 0;
}

void CommodityManager::addGood(const std::string& name, uint32_t amount, bool toBought) {
    if (Commodity* good = findCommodity(name)) good->add(amount, toBought);
}

void CommodityManager::spendGood(const std::string& name, uint32_t amount) {
    if (Commodity* good = findCommodity(name)) good->spend(amount);
}

std::vector<std::string> CommodityManager::quantityKeys() const {
    std::vector<std::string> keys;
    for (const auto& good : m_goods) {
        // A hint is also a settings good, so it gives three keys: base, bought and its recharge
        // time.
        if (auto* inConfig = dynamic_cast<const CommodityInConfig*>(good.second.get())) {
            keys.push_back(inConfig->baseKey());
            keys.push_back(inConfig->boughtKey());
        }
        if (auto* hint = dynamic_cast<const CommodityHint*>(good.second.get())) keys.push_back(hint->rechargeKey());
        // Each light good adds the same two light keys, so with several light goods the list holds
        // them more than once.
        if (dynamic_cast<const CommodityLight*>(good.second.get())) {
            keys.push_back(ConfigKey::initgame_params_light_type);
            keys.push_back(ConfigKey::initgame_params_light_power);
        }
    }
    return keys;
}
