/*
 * Counts one named event while its screen is shown, and each time the count reaches the threshold
 * it adds the set quantity of a good and starts again from zero. enter loads the stored count and
 * starts listening, and onEvent bumps the count. checkCounter pays out and writes the count back
 * under the key built in loadFromXml.
 */
#include "shop/RewardCommodity.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "utils/XmlHelpers.h"

#include <algorithm>

RewardCommodity::~RewardCommodity() = default;

void RewardCommodity::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_commodityName = xmlGetString(element, "commodity", std::string());
    m_eventName = xmlGetString(element, "event", std::string());
    // Negative layout values clamp to 0, and a threshold of 0 never pays out.
    m_quantity = uint32_t(std::max(xmlGetInt(element, "qty", 0), 0));
    m_threshold = uint32_t(std::max(xmlGetInt(element, "num", 0), 0));
    m_counterKey = "reward_" + m_commodityName + "_" + m_eventName + "_count";
}

void RewardCommodity::enter() {
    Widget::enter();
    Config* config = appConfig();
    m_counter = config ? config->getUInt(m_counterKey) : 0u;
    checkCounter();
    if (!m_eventName.empty()) EventManager::instance()->addListener(m_eventName, this);
}

void RewardCommodity::willDisappear() {
    EventManager::instance()->removeListener(this);
    Widget::willDisappear();
}

bool RewardCommodity::onEvent(Event* event) {
    if (!event || event->name != m_eventName) return false;
    ++m_counter;
    checkCounter();
    return false;
}

void RewardCommodity::checkCounter() {
    // With num 5 the fifth event pays out and the count goes back to 0. A missing good or a
    // quantity of 0 still resets the count without adding anything.
    if (m_threshold != 0 && m_counter >= m_threshold) {
        CommodityManager* goods = shopGoods();
        Commodity* good = goods ? goods->findCommodity(m_commodityName) : nullptr;
        if (good && m_quantity != 0) good->add(m_quantity, false);
        m_counter = 0;
    }
    if (Config* config = appConfig()) config->setUInt(m_counterKey, m_counter);
}
