#include "shop/CommodityManager.h"

#include <tinyxml.h>

#include "core/Device.h"
#include "core/FactoryRegistry.h"
#include "kit/ofLog.h"
#include "shop/CommodityInConfig.h"
#include "shop/CommodityMana.h"
#include "utils/NumberScan.h"
#include "utils/XmlHelpers.h"

namespace {

// The hint goods as plain settings-store goods; the recharging rules of the
// hints build on these keys.
template <int Level>
im::FactoryObject* createHint() {
    static const std::string base = "initgame_params_hint" + std::to_string(Level);
    return new (std::nothrow) CommodityInConfig(base, base + "_buy");
}

std::string attribute(const TiXmlElement* entry, const char* name) {
    const char* value = entry->Attribute(name);
    return value ? value : "";
}

} // namespace

void registerCommodityClasses() {
    FactoryRegistry::registerClass("mana", &createFactoryObject<CommodityMana>);
    FactoryRegistry::registerClass("hint1", &createHint<1>);
    FactoryRegistry::registerClass("hint2", &createHint<2>);
    FactoryRegistry::registerClass("hint3", &createHint<3>);
    FactoryRegistry::registerClass("undo1", &createFactoryObject<CommodityUndo>);
    FactoryRegistry::registerClass("key", &createFactoryObject<CommodityKey>);
}

CommodityManager::CommodityManager() { registerCommodityClasses(); }

CommodityManager::~CommodityManager() = default;

std::unique_ptr<Commodity> CommodityManager::createCommodity(const std::string& key) {
    return std::unique_ptr<Commodity>(FactoryRegistry::create<Commodity>(key));
}

void CommodityManager::readDescription(const TiXmlElement* entry, CommodityInfo& info) {
    if (!entry) return;
    info.name = attribute(entry, "name");
    info.icon = attribute(entry, "icon");
    info.icon_big = attribute(entry, "icon_big");
    info.short_desc = attribute(entry, "short_desc");
    info.long_desc = attribute(entry, "long_desc");
    info.price = attribute(entry, "price");
    info.title = attribute(entry, "title");
    const std::string amount = attribute(entry, "amount");
    const char* end = nullptr;
    info.amount = amount.empty() ? 0 : scanLong32(amount.c_str(), &end);
}

void CommodityManager::load(const std::string& path) {
    Device* device = getDevice();
    std::string text;
    if (!device || !device->readResource(path, text)) {
        logMessage(OF_WARNING, "goods catalogue %s cannot be read", path.c_str());
        return;
    }
    TiXmlDocument document;
    if (!xmlParseText(&document, text)) {
        logMessage(OF_ERROR, "goods catalogue %s does not parse", path.c_str());
        return;
    }
    const TiXmlElement* root = document.FirstChildElement("Commodities");
    if (!root) {
        logMessage(OF_ERROR, "goods catalogue %s has no \"Commodities\" element", path.c_str());
        return;
    }
    for (const TiXmlElement* entry = root->FirstChildElement("Commodity"); entry;
         entry = entry->NextSiblingElement("Commodity")) {
        const std::string name = attribute(entry, "name");
        if (name.empty() || m_goods.count(name)) continue;
        std::unique_ptr<Commodity> good = createCommodity(name);
        if (!good) continue;
        readDescription(entry, good->info());
        m_goods.emplace(name, std::move(good));
    }
}

Commodity* CommodityManager::findCommodity(const std::string& name) const {
    auto it = m_goods.find(name);
    return it == m_goods.end() ? nullptr : it->second.get();
}
