/*
 * Keeps each good's quantity as two unsigned numbers in the application's settings store, read and
 * written afresh on every call through read and write, which treat a missing store as empty.
 * count, add and spend build on those two parts, and their changes go out as the changed event
 * carrying the good's description.
 */
#include "shop/CommodityInConfig.h"

#include <cstdint>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/EventManager.h"

namespace {

// A quantity stops at the largest 32-bit value instead of wrapping round to a
// small one, which would take the player's goods away.
uint32_t saturatingAdd(uint32_t a, uint32_t b) { return b > UINT32_MAX - a ? UINT32_MAX : a + b; }

}  // namespace

CommodityInConfig::CommodityInConfig(const std::string& baseKey, const std::string& boughtKey)
    : m_baseKey(baseKey), m_boughtKey(boughtKey) {}

// Looked up on every call, so a store that appears or is replaced later is used at once.
Config* CommodityInConfig::config() {
    return appConfig();
}

uint32_t CommodityInConfig::read(const std::string& key) const {
    Config* store = config();
    return store ? store->getUInt(key) : 0;
}

void CommodityInConfig::write(const std::string& key, uint32_t value) {
    if (Config* store = config()) store->setUInt(key, value);
}

void CommodityInConfig::announceChange() { sendEventByName(kChangedEvent, this, EventParameter::fromObject(&info())); }

uint32_t CommodityInConfig::count() { return saturatingAdd(baseCount(), boughtCount()); }

uint32_t CommodityInConfig::baseCount() { return read(m_baseKey); }

uint32_t CommodityInConfig::boughtCount() { return read(m_boughtKey); }

void CommodityInConfig::add(uint32_t amount, bool toBought) {
    const std::string& key = toBought ? m_boughtKey : m_baseKey;
    // The part is written back even for an amount of 0; only the event is skipped.
    write(key, saturatingAdd(read(key), amount));
    if (amount != 0) announceChange();
}

void CommodityInConfig::spend(uint32_t amount) {
    uint32_t base = read(m_baseKey);
    uint32_t bought = read(m_boughtKey);
    // The kind's own count: a kind may count more than its two stored parts.
    const uint32_t total = count();
    // Base is used up first: base 3 and bought 5, spend 2 leaves 1 and 5; spend 4 leaves 0 and 4;
    // spend 8 or more leaves 0 and 0.
    if (amount >= total) {
        base = 0;
        bought = 0;
    } else if (base >= amount) {
        base -= amount;
    } else {
        bought -= amount - base;
        base = 0;
    }
    write(m_boughtKey, bought);
    write(m_baseKey, base);
    announceChange();
}

void CommodityInConfig::set(uint32_t value, bool toBought) {
    write(toBought ? m_boughtKey : m_baseKey, value);
    announceChange();
}

int32_t CommodityKey::status(float& progress, int32_t& value) {
    progress = 1.0f;
    value = 1;
    return 0;
}

int32_t CommodityUndo::status(float& progress, int32_t& value) {
    progress = 1.0f;
    value = 1;
    return 0;
}
