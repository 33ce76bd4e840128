#pragma once
// The first group shown in a pane's grid of a play screen ("left" or
// "right"), as a player would click it; null when the pane shows none. A tap
// on it, as the player's finger gives one.

#include <functional>

#include "screens/GroupLandscapeWidgetGroups.h"
#include "menus/TutorialPopup.h"
#include "ui/Widget.h"
#include "widgets/GroupImage.h"

inline Widget* firstGroupIn(Widget* screen, const char* pane) {
    Widget* side = screen ? screen->findChild(pane, true) : nullptr;
    Widget* found = nullptr;
    std::function<void(Widget*)> walk = [&](Widget* widget) {
        if (found || !widget->isVisible()) return;
        if (dynamic_cast<GroupImage*>(widget) && dynamic_cast<GroupLandscapeWidgetGroups*>(widget->getParent()))
            found = widget;
        for (Widget* child : widget->getChildren()) walk(child);
    };
    if (side) walk(side);
    return found;
}

// False when the pane shows no group to tap.
inline bool tapFirstGroupIn(Widget* screen, const char* pane) {
    Widget* group = firstGroupIn(screen, pane);
    if (!group) return false;
    const ofRectangle at = TutorialPopup::screenRect(group);
    const ofPoint centre(at.x + at.width / 2, at.y + at.height / 2, 0);
    screen->touchDown(centre);
    screen->touchUp(centre);
    return true;
}
