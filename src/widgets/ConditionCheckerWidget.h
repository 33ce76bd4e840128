#pragma once
// Shows or hides parts of a screen by the game's logic conditions, without
// code ("ConditionCheckerWidget"). At every enter each condition writes its
// result into the widget's properties before the children enter, so their
// "show_if" and "create_if" can read it as "$property.<name>" and labels
// can show the progress text "<name>_str".
//
//     <ConditionCheckerWidget>
//         <Condition class="check_elements" elements="Steam" name="has_steam" value="1" value_false="0"/>
//         <Widget show_if="$property.has_steam == 1"/> </ConditionCheckerWidget>

#include <memory>
#include <string>
#include <vector>

#include "game/LogicCondition.h"
#include "ui/Widget.h"

class ConditionCheckerWidget : public Widget {
public:
    struct ConditionCheck {
        std::unique_ptr<LogicCondition> condition;
        std::string name;
        std::string value;
        std::string value_false;
    };

    // After the widget's attributes, every "Condition" child with a known
    // "class" and a "name", in file order.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Writes the properties, then enters as every widget does.
    void enter() override;

    const std::vector<ConditionCheck>& getChecks() const { return m_checks; }

private:
    std::vector<ConditionCheck> m_checks;
};
