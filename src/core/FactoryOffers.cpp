#include "core/FactoryOffers.h"

#include "utils/ofLog.h"

void FactoryOffers::offer(const std::string& key, FactoryCreator creator) {
    if (!creator) return;
    auto found = m_offers.find(key);
    if (found == m_offers.end() || found->second.standIn) {
        m_offers[key] = Offer{creator, false};
        return;
    }
    if (found->second.creator == creator) return;
    // One key, one class: two classes claiming a key is a fault of the offers,
    // and the first keeps it rather than letting link order decide.
    logMessage(OF_ERROR, "factory key %s is offered for two classes; the first offer is kept", key.c_str());
    m_conflicts.push_back(key);
}

void FactoryOffers::offerStandIn(const std::string& key, FactoryCreator creator) {
    if (!creator || m_offers.count(key)) return;
    m_offers[key] = Offer{creator, true};
}

FactoryCreator FactoryOffers::find(const std::string& key) const {
    auto found = m_offers.find(key);
    return found == m_offers.end() ? nullptr : found->second.creator;
}

std::vector<std::string> FactoryOffers::keys() const {
    std::vector<std::string> result;
    result.reserve(m_offers.size());
    for (const auto& offer : m_offers) result.push_back(offer.first);
    return result;
}
