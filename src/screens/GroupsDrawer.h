#pragma once
// The one widget through which the portrait game screen's group area is
// drawn: the panels and the group grid live in the screen's own records,
// outside the widget tree, and this proxy sits in the tree where they belong
// in z order and clip. It belongs to the widget it was added to.

#include "ui/Widget.h"

class LayoutGroups;

class GroupsDrawer : public Widget {
public:
    static constexpr const char* kName = "groupsdrawer";

    explicit GroupsDrawer(LayoutGroups* screen);

    // The screen's group area, drawn in this widget's space.
    void drawSelf() override;

    // Makes a drawer for the screen unless root already holds one: under the
    // descendant "game", else under root, at z 100, taking over the clip of
    // the descendant "field" when there is one. The drawer found or made.
    static GroupsDrawer* place(Widget* root, LayoutGroups* screen);

private:
    LayoutGroups* m_screen;
};
