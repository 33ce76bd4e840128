/*
 * Binds a widget effector to its target by layout path, reads that path from the layout, and
 * builds widget effectors by key.
 */
#include "animation/EffectorWidget.h"

#include <tinyxml.h>

#include "core/FactoryRegistry.h"
#include "ui/WidgetXml.h"
#include "utils/XmlHelpers.h"

Widget* EffectorWidget::bindTarget(Widget* root, Widget* fallback) {
    // An empty path or a null root keeps the target that code set.
    if (root && !m_path.empty()) setTarget(resolveWidgetPath(splitPath(m_path), root));
    if (Widget* target = getTarget()) return target;
    m_target = fallback;
    return fallback;
}

bool EffectorWidget::load(const TiXmlElement* element) {
    Effector::load(element);
    m_path = xmlGetString(element, "path", "");
    return true;
}

EffectorWidget* createEffectorByName(const std::string& key) {
    return FactoryRegistry::create<EffectorWidget>(key);
}
