#include "shop/InAppManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "utils/ofLog.h"
#include "utils/json/JsonDocument.h"

namespace {

Config* config() {
    Application* application = getApplication();
    return application ? application->getConfig() : nullptr;
}

std::vector<std::string> productKeys(const Config& store) {
    std::vector<std::string> keys;
    store.keysWithPrefix(keys, "inapp");
    return keys;
}

// Members of another type read as missing.
std::string stringMember(const JsonValue& object, const char* name) {
    JsonValue member = object.child(name);
    return member.type() == JSON_STRING ? member.asString() : std::string();
}

int64_t readEndTime(JsonValue value) {
    switch (value.type()) {
    case JSON_INT:
        return value.asInt();
    case JSON_INT64:
        return std::strtoll(value.toString("0").c_str(), nullptr, 10);
    case JSON_FLOAT:
        return static_cast<int64_t>(value.asFloat());
    default:
        return 0;
    }
}

} // namespace

void InAppManager::buy(const std::string& productId) {
    logMessage(OF_NOTICE, "in-app purchase of \"%s\" asked for; no store is connected", productId.c_str());
}

void InAppManager::retrievePurchases() {
    logMessage(OF_NOTICE, "earlier in-app purchases asked for; no store is connected");
}

InAppManager::InAppManager() = default;

InAppManager::~InAppManager() = default;

void InAppManager::setProducts(std::vector<StringTriple> products) { m_products = std::move(products); }

const StringTriple* InAppManager::findProduct(const std::string& productId) const {
    for (const StringTriple& product : m_products)
        if (product.first == productId) return &product;
    return nullptr;
}
void InAppManager::requestProducts() {
    m_entries.clear();
    Config* store = config();
    Device* device = getDevice();
    if (!store || !device || !device->isInAppEnabled()) return;
    std::vector<std::string> keys = productKeys(*store);
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        JsonDocument document(store->getString(key));
        JsonValue root = document.root();
        if (root.type() != JSON_OBJECT || root.childCount() == 0) continue;
        const std::string id = stringMember(root, "id");
        if (id.empty()) continue;
        m_entries.emplace_back(stringMember(root, "what"), key, id);
    }
}

void InAppManager::loadHandlers() {
    m_handlers.clear();
    Config* store = config();
    if (!store) return;
    for (const std::string& key : productKeys(*store)) {
        JsonDocument document(store->getString(key));
        JsonValue root = document.root();
        const std::string id = root.type() == JSON_OBJECT ? stringMember(root, "id") : std::string();
        m_handlers[id] = key;
    }
}

const StringTriple* InAppManager::productForId(const std::string& productKey) const {
    if (productKey.empty()) return nullptr;
    for (const StringTriple& entry : m_entries)
        if (entry.second == productKey) return &entry;
    return nullptr;
}

TimedBonus InAppManager::timedBonus(const StringTriple& entry) const {
    TimedBonus bonus;
    Config* store = config();
    if (!store) return bonus;
    JsonDocument document(store->getString(entry.second));
    JsonValue root = document.root();
    if (root.type() != JSON_OBJECT) return bonus;
    bonus.pack = stringMember(root, "bonus");
    if (entry.third == "inappStarterKit")
        bonus.endTime = static_cast<int64_t>(store->getUInt(ConfigKey::social_net_starter_kit_timeout)) +
                        static_cast<int64_t>(store->getUInt(ConfigKey::notify_first_run_time));
    else
        bonus.endTime = readEndTime(root.child("bonusEndTime"));
    return bonus;
}

bool InAppManager::isStarterKitAvailable() const {
    Config* store = config();
    if (!store) return false;
    if (store->getBool(ConfigKey::disable_starter_kit_inapp)) return false;
    if (store->getBool(ConfigKey::social_net_starter_kit_bought)) return false;
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    const int64_t firstRun = store->getUInt(ConfigKey::notify_first_run_time);
    return now - firstRun <= static_cast<int64_t>(store->getUInt(ConfigKey::social_net_starter_kit_timeout));
}

std::string InAppManager::handlerProductKey(const std::string& storeId) const {
    auto found = m_handlers.find(storeId);
    return found == m_handlers.end() ? std::string() : found->second;
}
