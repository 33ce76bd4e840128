/*
 * Builds a log row's layout through the widget, then points the three element icons at the
 * record's symbols and sets the multiplier label; any icon or label absent from the layout is
 * skipped.
 */
#include "modes/slot/SMLogItem.h"

#include <utility>

#include "ui/Label.h"
#include "widgets/ElementWidget.h"

void SMLogItem::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    const std::pair<const char*, const std::string*> icons[] = {
        {"e1", &m_record.left}, {"e2", &m_record.middle}, {"e3", &m_record.right}};
    for (const auto& icon : icons)
        if (auto* image = dynamic_cast<ElementWidget*>(findChild(icon.first, true))) image->setElementName(*icon.second);
    if (auto* label = dynamic_cast<Label*>(findChild("mul", true)))
        label->setText(false, "x" + std::to_string(m_record.multiplier));
}
