/*
 * Builds the proxy widget that draws the screen's group area, places it once in the widget tree,
 * and fits its clip to the field's clip.
 */
#include "screens/GroupsDrawer.h"

#include "screens/LayoutGroups.h"
#include "utils/AffineTransform.h"

GroupsDrawer::GroupsDrawer(LayoutGroups* screen) : Widget(kName), m_screen(screen) {}

void GroupsDrawer::drawSelf() {
    if (m_screen) m_screen->drawGroupArea();
}

GroupsDrawer* GroupsDrawer::place(Widget* root, LayoutGroups* screen) {
    if (!root) return nullptr;
    // An existing descendant named kName is returned as it is; if it is not a GroupsDrawer, the
    // cast gives null.
    if (Widget* found = root->findChild(kName, true)) return dynamic_cast<GroupsDrawer*>(found);
    auto* drawer = new GroupsDrawer(screen);
    drawer->setOwned(true);
    Widget* game = root->findChild("game", true);
    (game ? game : root)->addChild(drawer, 100, true);

    Widget* field = root->findChild("field", true);
    if (!field) return drawer;
    const int mode = field->getClipMode();
    // A field without a rectangle clip lends its local bounds instead.
    const ofRectangle area = mode == kClipRect ? field->getClipRect() : field->getLocalBounds();
    // The field's area is carried into the drawer's own space, wherever the
    // two sit in the tree.
    const AffineTransform fieldToDrawer =
        concatTransforms(invertTransform(drawer->getWorldTransform()), field->getWorldTransform());
    const ofRectangle rect = transformRect(area, fieldToDrawer);
    drawer->setClip(mode, rect);
    // Only in bounds clip mode does the drawer also take the carried rectangle as its frame.
    if (mode == kClipBounds) drawer->setFrame(rect);
    return drawer;
}
