/*
 * Arranges a container's children as wrapping rows and refreshes their sale badges. The container
 * is looked up by name below the widget's parent on each arrange, which runs on every entry and on
 * every in-app purchase event heard since construction. findContainer stores the container in
 * m_container, which updateActionBadges then reads, so arrange keeps that order.
 */
#include "widgets/WidgetArrange.h"

#include <tinyxml.h>

#include "shop/ShopServices.h"
#include "core/EventManager.h"
#include "utils/ofLog.h"
#include "shop/InAppManager.h"
#include "utils/StringUtils.h"

namespace {

// The starter kit's place shows the plain mana offer once the kit is gone.
const char kStarterKit[] = "inappStarterKit";
const char kStarterKitStandIn[] = "mana200";

// Null when no shop purchase manager is available; the badges then all show "default".
InAppManager* inApps() { return shopPurchases(); }

void showChild(Widget* item, const char* name, bool visible) {
    if (Widget* child = item ? item->findChild(name, false) : nullptr) child->setVisible(visible);
}

} // namespace

WidgetArrange::WidgetArrange() { EventManager::instance()->addListener(event_inapp_buy, this); }

WidgetArrange::~WidgetArrange() = default;

void WidgetArrange::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    // Without the attributes, the container name stays empty and the spring stays 0,0; an empty
    // name finds no container.
    if (const std::string* container = element->Attribute(std::string("container"))) m_containerName = *container;
    if (const std::string* spring = element->Attribute(std::string("spring"))) m_spring = parsePoint(*spring);
}

void WidgetArrange::enter() {
    Widget::enter();
    arrange();
}

bool WidgetArrange::onEvent(Event* event) {
    if (event && event->name == event_inapp_buy) arrange();
    return false;
}

Widget* WidgetArrange::findContainer() {
    Widget* container = m_parent && !m_containerName.empty() ? m_parent->findChild(m_containerName, true) : nullptr;
    // m_container is replaced on every lookup, null included, so the badges never work on a
    // container found earlier.
    m_container = WidgetHandle<Widget>(container);
    // The warning is given once per widget, however often the lookup fails.
    if (!container && !m_missingLogged) {
        m_missingLogged = true;
        logMessage(OF_WARNING, "WidgetArrange %s: no container \"%s\" beside it, nothing is arranged",
                   getPath().c_str(), m_containerName.c_str());
    }
    return container;
}

void WidgetArrange::arrange() {
    Widget* container = findContainer();
    if (!container) return;
    // The badges are set before the layout, so any visibility change is in place before children
    // are refitted and placed.
    updateActionBadges();
    const float width = container->getFrame().width;
    float x = 0.0f;
    float y = 0.0f;
    // A snapshot: refitting a child tells the container.
    const std::vector<Widget*> children = container->getChildren();
    for (Widget* child : children) {
        child->fitToChildren(true);
        const ofRectangle frame = child->getFrame();
        // A new row advances by this child's own height; a child wider than
        // the container wraps even as the first one, leaving the first row
        // empty.
        if (width < x + frame.width) {
            x = 0.0f;
            y += frame.height + m_spring.y;
        }
        child->setPosition(x, y);
        x += frame.width + m_spring.x;
    }
    // After placement, the container is refitted to the area its children now cover.
    container->fitToChildren(false);
}

void WidgetArrange::updateActionBadges() {
    Widget* container = m_container.get();
    if (!container) return;
    InAppManager* manager = inApps();
    const std::vector<Widget*> children = container->getChildren();
    for (Widget* child : children) {
        std::string name = child->getName();
        Widget* item = child;
        if (manager && name == kStarterKit && !manager->isStarterKitAvailable()) {
            const StringTriple* product = manager->productForId(manager->handlerProductKey(kStarterKitStandIn));
            if (product) {
                name = product->second;
                // A missing child leaves item null, and showChild then changes nothing.
                item = child->findChild(name, false);
            }
        }
        const StringTriple* product = manager ? manager->productForId(name) : nullptr;
        // An item is on sale only when its product is known and its timed bonus is running;
        // otherwise it shows "default".
        const bool onSale = product && manager->timedBonus(*product).running();
        showChild(item, "is_action", onSale);
        showChild(item, "default", !onSale);
    }
}
