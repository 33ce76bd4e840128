#pragma once
// The arrows a tutorial points with: each at a target widget, with an arrow
// template, a text key and an offset. The popup widgets themselves come with
// the tutorial screens; until then the arrows are kept as records, so a
// tutorial's steps can be followed.

#include "utils/ofTypes.h"
#include "ui/Widget.h"

#include <string>
#include <vector>

class TutorialPopup {
public:
    struct Arrow {
        std::string templateName;
        std::string textKey;
        WidgetHandle<Widget> target;
        ofPoint offset;
    };

    // Removes every arrow.
    void clear() { m_arrows.clear(); }
    void showArrowAtTarget(const std::string& templateName, const std::string& textKey, Widget* target,
                           const ofPoint& offset) {
        m_arrows.push_back(Arrow{templateName, textKey, WidgetHandle<Widget>(target), offset});
    }
    const std::vector<Arrow>& arrows() const { return m_arrows; }

private:
    std::vector<Arrow> m_arrows;
};
