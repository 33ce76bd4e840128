#include "promo/FeaturedManager.h"

#include "core/Device.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

FeaturedManager::FeaturedManager() = default;

FeaturedManager::~FeaturedManager() = default;

void FeaturedManager::loadCachedBanners() {
    Device* device = getDevice();
    std::string text;
    if (!device || !device->readDocument(m_cachePath, text)) return;
    parseBanners(text, true);
}

namespace {

const TiXmlElement* firstBanner(const TiXmlNode* parent) {
    return parent ? parent->FirstChildElement("banner") : nullptr;
}

}  // namespace

void FeaturedManager::parseBanners(const std::string& text, bool cached) {
    TiXmlDocument document;
    const bool parsed = xmlParseText(&document, text);
    if (!parsed) logMessage(OF_ERROR, "featured banners: \"%s\" does not parse", m_cachePath.c_str());

    const TiXmlElement* banner = nullptr;
    if (parsed) {
        banner = firstBanner(document.FirstChildElement("Banners"));
        if (!banner) banner = firstBanner(&document);
        if (!banner) banner = firstBanner(document.FirstChildElement("result"));
    }
    if (!banner) {
        m_order.clear();
        m_banners.clear();
        return;
    }

    m_order.clear();
    std::vector<std::pair<int32_t, std::string>> ranked;
    for (; banner; banner = banner->NextSiblingElement("banner")) {
        const std::string id = xmlGetString(banner, "id", "");
        if (id.empty()) continue;
        FeaturedBanner& record = m_banners[id];
        record.id = id;
        record.url = xmlGetString(banner, "url", "");
        record.target = xmlGetString(banner, "target", "");
        record.image = xmlGetString(banner, "image", "");
        record.reward = xmlGetInt(banner, "reward", 0);
        record.priority = xmlGetInt(banner, "priority", 10000);
        if (cached) record.click = static_cast<uint32_t>(std::strtoul(xmlGetString(banner, "click", "0").c_str(), nullptr, 10));
        ranked.emplace_back(record.priority, id);
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : ranked) m_order.push_back(entry.second);
}

const FeaturedBanner* FeaturedManager::findBanner(const std::string& id) const {
    auto it = m_banners.find(id);
    return it == m_banners.end() ? nullptr : &it->second;
}
