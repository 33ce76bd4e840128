#include "shop/CommodityManager.h"

#include <tinyxml.h>

#include "shop/CommodityInConfig.h"

#include "core/FactoryRegistry.h"
#include "utils/ofLog.h"
#include "utils/StringUtils.h"
#include "utils/XmlHelpers.h"

CommodityManager::CommodityManager() = default;

CommodityManager::~CommodityManager() = default;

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
        if (name.empty() || m_goods.count(name)) continue;
        std::unique_ptr<Commodity> good = createCommodity(name);
        if (!good) continue;
        readDescription(entry, good->info());
        m_goods.emplace(name, std::move(good));
    }
    // After the goods of the same file, so a pack may hold them.
    for (const TiXmlElement* entry = root->FirstChildElement("BonusPack"); entry;
         entry = entry->NextSiblingElement("BonusPack")) {
        auto pack = std::make_unique<BonusPack>();
        pack->fromXml(entry, *this);
        const std::string name = pack->name;
        m_packs[name] = std::move(pack);
    }
}

BonusPack* CommodityManager::findBonusPack(const std::string& name) const {
    auto it = m_packs.find(name);
    return it == m_packs.end() ? nullptr : it->second.get();
}

Commodity* CommodityManager::findCommodity(const std::string& name) const {
    auto it = m_goods.find(name);
    return it == m_goods.end() ? nullptr : it->second.get();
}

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
        if (auto* inConfig = dynamic_cast<const CommodityInConfig*>(good.second.get())) {
            keys.push_back(inConfig->baseKey());
            keys.push_back(inConfig->boughtKey());
        }
    }
    return keys;
}
