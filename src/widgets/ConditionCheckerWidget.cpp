/*
 * Turns "Condition" children of the layout into widget properties. loadFromXml builds each
 * LogicCondition from its "class" and keeps those with a name. enter evaluates them all and writes
 * the results before calling Widget::enter, so the children's conditions read this visit's values.
 */
#include "widgets/ConditionCheckerWidget.h"

#include <tinyxml.h>

#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

void ConditionCheckerWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    if (!element) return;
    for (const TiXmlElement* child = element->FirstChildElement("Condition"); child;
         child = child->NextSiblingElement("Condition")) {
        ConditionCheck check;
        const std::string className = xmlGetString(child, "class", "");
        // An empty "class" creates no condition, and the check is skipped below.
        if (!className.empty()) check.condition = createLogicCondition(className);
        if (check.condition) check.condition->load(child);
        check.name = xmlGetString(child, "name", "");
        check.value = xmlGetString(child, "value", "");
        check.value_false = xmlGetString(child, "value_false", "");
        // A check without a condition or a name cannot write a property, so it is dropped with a
        // warning rather than kept.
        if (!check.condition || check.name.empty()) {
            logMessage(OF_WARNING, "ConditionCheckerWidget %s: condition \"%s\" named \"%s\" skipped",
                       getPath().c_str(), className.c_str(), check.name.c_str());
            continue;
        }
        m_checks.push_back(std::move(check));
    }
}

void ConditionCheckerWidget::enter() {
    for (ConditionCheck& check : m_checks) {
        // The progress text is always written as "<name>_str", whatever the check yields.
        const std::string text = check.condition->progressText();
        set(check.name + "_str", text);
        // Without "value" the property holds the progress text. Otherwise a passing check writes
        // "value", a failing one writes "value_false", and with no "value_false" the property is
        // removed so a result from an earlier enter does not linger.
        if (check.value.empty())
            set(check.name, text);
        else if (check.condition->check())
            set(check.name, check.value);
        else if (!check.value_false.empty())
            set(check.name, check.value_false);
        else
            remove(check.name);
    }
    // Entering last is what lets the children see the fresh properties.
    Widget::enter();
}
