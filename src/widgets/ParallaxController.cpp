/*
 * Places widgets between two positions according to a source's current point. Items and the source
 * are read from "Item" and "Source" elements as widget paths relative to the controller, resolved
 * on enter. Each frame, update reads the source's point and places every item. Unresolved items
 * and a missing source are skipped, and enter tries to resolve them again.
 */
#include "widgets/ParallaxController.h"

#include <tinyxml.h>

#include "widgets/IParallaxSource.h"
#include "ui/WidgetXml.h"
#include "utils/XmlHelpers.h"

void ParallaxController::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    // Loading replaces any earlier items rather than adding to them.
    m_items.clear();
    for (const TiXmlElement* child = element->FirstChildElement("Item"); child;
         child = child->NextSiblingElement("Item")) {
        ParallaxItem item;
        item.path = xmlGetString(child, "path", "");
        if (item.path.empty()) continue;
        item.from = ofPoint(xmlGetFloat(child, "from_x", 0.0f), xmlGetFloat(child, "from_y", 0.0f), 0.0f);
        item.to = ofPoint(xmlGetFloat(child, "to_x", 0.0f), xmlGetFloat(child, "to_y", 0.0f), 0.0f);
        item.mode = xmlGetString(child, "mode", "xy");
        m_items.push_back(item);
    }
    for (const TiXmlElement* child = element->FirstChildElement("Source"); child;
         child = child->NextSiblingElement("Source")) {
        const std::string path = xmlGetString(child, "path", "");
        if (path.empty()) continue;
        m_sourcePath = path;
        m_sourceWidget = WidgetHandle<Widget>();
        // A newly named source drops the old one, so resolveTargets looks it up again.
        m_source = nullptr;
    }
}

void ParallaxController::enter() {
    Widget::enter();
    resolveTargets();
}

void ParallaxController::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    IParallaxSource* source = getSource();
    // Without a live source, no item moves that frame.
    if (!source) return;
    const ofPoint point = source->getParallaxPoint();
    for (const ParallaxItem& item : m_items) applyItem(point, item);
}

void ParallaxController::resolveTargets() {
    for (ParallaxItem& item : m_items) {
        // Items already resolved keep their widget; only the missing ones are looked up again.
        if (item.widget || item.path.empty()) continue;
        item.widget = resolveWidgetPath(splitPath(item.path), this);
    }
    if (!getSource() && !m_sourcePath.empty()) {
        Widget* found = resolveWidgetPath(splitPath(m_sourcePath), this);
        // A widget at the path that does not offer the source interface leaves both fields empty,
        // so the next enter tries again.
        m_source = dynamic_cast<IParallaxSource*>(found);
        m_sourceWidget = m_source ? found : nullptr;
    }
}

void ParallaxController::applyItem(const ofPoint& point, const ParallaxItem& item) {
    Widget* widget = item.widget.get();
    if (!widget) return;
    ofPoint position = widget->getPosition();
    // Linear in each axis: from x 0 and to x 100 with point x 0.25 gives 25. The mode "y" leaves x
    // as it is.
    if (item.mode.find('x') != std::string::npos) position.x = item.from.x + (item.to.x - item.from.x) * point.x;
    if (item.mode.find('y') != std::string::npos) position.y = item.from.y + (item.to.y - item.from.y) * point.y;
    widget->setPosition(position.x, position.y);
}

// The raw interface pointer is returned only while the widget handle still holds the source, so a
// destroyed source reads as none.
IParallaxSource* ParallaxController::getSource() const { return m_sourceWidget ? m_source : nullptr; }
