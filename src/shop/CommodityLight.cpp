/*
 * Keeps one shared light as a kind number and a power in the settings store; each light good reads
 * both and counts only while its own kind is stored. add rewrites both, so buying one kind
 * replaces another, while spend touches the power alone, and light 3's own methods store light 1
 * at 0 when it is sold back.
 */
#include "shop/CommodityLight.h"

#include <algorithm>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"

namespace {

Config* commodityLightConfig() { return appConfig(); }

} // namespace

// Without a store this is 0, which matches no kind, so every light then counts nothing.
uint32_t CommodityLight::storedType() const {
    Config* store = commodityLightConfig();
    return store ? store->getUInt(ConfigKey::initgame_params_light_type) : 0;
}

uint32_t CommodityLight::storedPower() const {
    Config* store = commodityLightConfig();
    return store ? store->getUInt(ConfigKey::initgame_params_light_power) : 0;
}

void CommodityLight::store(uint32_t type, uint32_t power) {
    Config* settings = commodityLightConfig();
    if (!settings) return;
    settings->setInt(ConfigKey::initgame_params_light_type, static_cast<int>(type));
    settings->setInt(ConfigKey::initgame_params_light_power, static_cast<int>(power));
}

void CommodityLight::announceChange() { sendEventByName(kChangedEvent, this, EventParameter::fromObject(&info())); }

uint32_t CommodityLight::count() {
    return storedType() == static_cast<uint32_t>(m_kind) ? storedPower() : 0;
}

void CommodityLight::add(uint32_t amount, bool) {
    // Summed in 64 bits and capped at full: light 1 at 70 plus 50 stores 100; light 2 plus 30
    // while light 1 is active starts from 0 and stores kind 2 at 30.
    const uint64_t wanted = static_cast<uint64_t>(count()) + amount;
    store(static_cast<uint32_t>(m_kind), static_cast<uint32_t>(std::min<uint64_t>(wanted, kFullPower)));
    if (amount != 0) announceChange();
}

void CommodityLight::spend(uint32_t amount) {
    const uint32_t current = count();
    const uint32_t left = current >= amount ? current - amount : 0;
    // Only the power is written; the stored kind stays as it was.
    if (Config* settings = commodityLightConfig()) settings->setInt(ConfigKey::initgame_params_light_power, static_cast<int>(left));
    if (amount != 0) announceChange();
}

int32_t CommodityLight::status(float& progress, int32_t& value) {
    if (storedType() == 3) {
        progress = 1.0f;
        value = 0;
        return 3;
    }
    const uint32_t current = count();
    if (current >= kFullPower) {
        progress = 1.0f;
        value = 0;
        return 2;
    }
    // Power 40 gives value 60 and progress 0.6.
    value = static_cast<int32_t>(kFullPower - current);
    progress = static_cast<float>(value) / static_cast<float>(kFullPower);
    return 0;
}

uint32_t CommodityLight3::count() { return storedType() == 3 ? kFullPower : 0; }

void CommodityLight3::spend(uint32_t amount) {
    if (count() == kFullPower && amount == kFullPower) store(1, 0);
    announceChange();
}

int32_t CommodityLight3::status(float& progress, int32_t& value) {
    value = static_cast<int32_t>(kFullPower);
    if (count() < kFullPower) {
        progress = 1.0f;
        return 0;
    }
    progress = 0.5f;
    return 1;
}

void CommodityLight3::activate() {
    store(3, kFullPower);
    announceChange();
}
