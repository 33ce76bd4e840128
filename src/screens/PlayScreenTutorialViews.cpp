// The play screens' answers to the first-game tutorial.

#include "screens/GroupLandscapeGameWidget.h"
#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "screens/LayoutGroups.h"
#include "widgets/ElementImage.h"
#include "widgets/GroupImage.h"

namespace {

// The first field is the left one.
const GroupPanel& panelOf(const LayoutGroups& screen, int side) {
    // The const_cast lets the const queries reach firstPanel and secondPanel; any side other than
    // 0 picks the second panel.
    auto& groups = const_cast<LayoutGroups&>(screen);
    return side == 0 ? groups.firstPanel() : groups.secondPanel();
}

Widget* gamePage(PaneControllerWidget* controller) {
    if (!controller) return nullptr;
    // The page map is filled only while the pane is entered, so outside that time this finds
    // nothing.
    auto found = controller->getPages().find("game");
    return found == controller->getPages().end() ? nullptr : found->second;
}

BaseGroupLandscapeWidgetElements* elementsOf(PaneControllerWidget* controller) {
    Widget* page = gamePage(controller);
    // Searches direct children only; a child of another type also gives null.
    return page ? dynamic_cast<BaseGroupLandscapeWidgetElements*>(page->findChild("elements", false)) : nullptr;
}

GroupLandscapeWidgetGroups* gridOf(PaneControllerWidget* controller) {
    Widget* page = gamePage(controller);
    return page ? dynamic_cast<GroupLandscapeWidgetGroups*>(page->findChild("groups", false)) : nullptr;
}

} // namespace

std::vector<std::string> LayoutGroups::tutorialGroupNames() const {
    std::vector<std::string> names;
    // Names come in m_groupImages' iteration order.
    for (const auto& entry : m_groupImages) names.push_back(entry.first);
    return names;
}

bool LayoutGroups::tutorialGroupFrame(const std::string& group, ofRectangle& frame) const {
    GroupImage* image = findGroupImage(group);
    // On false, frame is left untouched.
    if (!image) return false;
    frame = image->getFrame();
    return true;
}

bool LayoutGroups::tutorialFieldOpen(int side) const { return panelOf(*this, side).isOpen(); }

std::string LayoutGroups::tutorialFieldGroup(int side) const {
    return panelOf(*this, side).groupImage().getGroupName();
}

ofRectangle LayoutGroups::tutorialFieldFrame(int side) const { return panelOf(*this, side).groupImage().getFrame(); }

bool LayoutGroups::tutorialElementFrame(int side, const std::string& element, ofRectangle& frame) const {
    ElementImage* image = panelOf(*this, side).findElementImage(element);
    if (!image) return false;
    frame = image->getFrame();
    return true;
}

std::string LayoutGroups::tutorialSelectedElement() const {
    // Empty unless the selection has a panel and a non-negative index.
    return m_selection.panel() && m_selection.index() >= 0 ? m_selection.elementName() : std::string();
}

bool BaseGroupLandscapeGameWidget::tutorialHasPanes(int side) const {
    PaneControllerWidget* controller = paneAt(side);
    // True only when the "game" page holds both an elements pane and a groups grid.
    return elementsOf(controller) && gridOf(controller);
}

bool BaseGroupLandscapeGameWidget::tutorialPaneBusy(int side) const {
    PaneControllerWidget* controller = paneAt(side);
    // A side without a pane counts as not busy.
    return controller && controller->isBusy();
}

std::string BaseGroupLandscapeGameWidget::tutorialPageName(int side) const {
    PaneControllerWidget* controller = paneAt(side);
    return controller ? controller->getCurrentPageName() : std::string();
}

Widget* BaseGroupLandscapeGameWidget::tutorialElementsPane(int side) const { return elementsOf(paneAt(side)); }

Widget* BaseGroupLandscapeGameWidget::tutorialGroupsGrid(int side) const { return gridOf(paneAt(side)); }

std::string BaseGroupLandscapeGameWidget::tutorialPaneGroup(int side) const {
    BaseGroupLandscapeWidgetElements* pane = elementsOf(paneAt(side));
    return pane ? pane->groupName() : std::string();
}

std::vector<std::string> BaseGroupLandscapeGameWidget::tutorialGridGroups(int side) const {
    GroupLandscapeWidgetGroups* grid = gridOf(paneAt(side));
    return grid ? grid->getGroupNames() : std::vector<std::string>();
}

bool BaseGroupLandscapeGameWidget::tutorialGridSettling(int side) const {
    GroupLandscapeWidgetGroups* grid = gridOf(paneAt(side));
    // The grid is still settling while it animates or has a layout pending.
    return grid && (grid->isAnimating() || grid->needsLayout());
}

Widget* BaseGroupLandscapeGameWidget::tutorialElementImage(int side, const std::string& element) const {
    BaseGroupLandscapeWidgetElements* pane = elementsOf(paneAt(side));
    return pane ? pane->findElementImage(element) : nullptr;
}

std::string BaseGroupLandscapeGameWidget::tutorialPickedElement() const {
    BaseElementImage* picked = selectedElement();
    // Empty when nothing is picked.
    return picked ? picked->getElementName() : std::string();
}
