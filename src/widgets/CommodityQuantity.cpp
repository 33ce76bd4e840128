/*
 * Binds one label to one good's count. loadFromXml looks up the good and the "value" label once,
 * enter fills the label and subscribes to goods-change events, and each such event refreshes it
 * until leave unsubscribes.
 */
#include "widgets/CommodityQuantity.h"

#include <tinyxml.h>

#include "shop/ShopServices.h"
#include "core/EventManager.h"
#include "utils/ofLog.h"
#include "shop/Commodity.h"
#include "shop/CommodityManager.h"
#include "ui/Label.h"
#include "utils/XmlHelpers.h"

CommodityQuantity::~CommodityQuantity() {
    // Skipped when the event manager has already been torn down during shutdown.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void CommodityQuantity::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    const std::string name = xmlGetString(element, "commodity", "");
    if (!name.empty()) {
        CommodityManager* goods = shopGoods();
        // The lookup is done once here, so a good added to the catalogue later is not picked up.
        m_commodity = goods ? goods->findCommodity(name) : nullptr;
        if (!m_commodity)
            logMessage(OF_WARNING, "CommodityQuantity %s: no good \"%s\" in the catalogue; it shows nothing",
                       getPath().c_str(), name.c_str());
    }
    m_valueLabel = dynamic_cast<Label*>(findChild("value", true));
}

void CommodityQuantity::enter() {
    Widget::enter();
    // Refreshing before subscribing makes the label current at entry instead of waiting for the
    // next change.
    refresh();
    EventManager::instance()->addListener(Commodity::kChangedEvent, this);
}

void CommodityQuantity::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Widget::leave();
}

bool CommodityQuantity::onEvent(Event* event) {
    if (event && event->name == Commodity::kChangedEvent) refresh();
    return false;
}

void CommodityQuantity::refresh() {
    // Nothing is shown without both a good and a label; the count is printed as a signed 32-bit
    // number.
    if (m_commodity && m_valueLabel) m_valueLabel->setText(false, std::to_string(static_cast<int32_t>(m_commodity->count())));
}
