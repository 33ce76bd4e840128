#pragma once
// What the first-game tutorial asks of the two play screens. The screens
// stand above the menus, so they answer through these views: the portrait
// screen (its group records are not widgets, so it answers with frames) and
// the landscape game widget (its panes are widgets). Sides: 0 left, 1 right.

#include "utils/ofTypes.h"

#include <string>
#include <vector>

class Widget;

class TutorialPortraitView {
public:
    virtual ~TutorialPortraitView() = default;
    // The groups drawer's names, in its order.
    virtual std::vector<std::string> tutorialGroupNames() const = 0;
    // The frame of the drawer's image of the group; false when it has none.
    virtual bool tutorialGroupFrame(const std::string& group, ofRectangle& frame) const = 0;
    virtual bool tutorialFieldOpen(int side) const = 0;
    // The group a field shows ("" when closed).
    virtual std::string tutorialFieldGroup(int side) const = 0;
    virtual ofRectangle tutorialFieldFrame(int side) const = 0;
    // The frame of an element's image in a field; false when it has none.
    virtual bool tutorialElementFrame(int side, const std::string& element, ofRectangle& frame) const = 0;
    // The element picked first for a reaction, "" when none is.
    virtual std::string tutorialSelectedElement() const = 0;
};

class TutorialLandscapeView {
public:
    virtual ~TutorialLandscapeView() = default;
    // False when the side lacks its pane controller or either pane.
    virtual bool tutorialHasPanes(int side) const = 0;
    virtual bool tutorialPaneBusy(int side) const = 0;
    virtual std::string tutorialPageName(int side) const = 0;
    virtual Widget* tutorialElementsPane(int side) const = 0;
    virtual Widget* tutorialGroupsGrid(int side) const = 0;
    // The group the elements pane shows.
    virtual std::string tutorialPaneGroup(int side) const = 0;
    // The grid's groups, in its order.
    virtual std::vector<std::string> tutorialGridGroups(int side) const = 0;
    // The grid animates or has its layout pending.
    virtual bool tutorialGridSettling(int side) const = 0;
    virtual Widget* tutorialElementImage(int side, const std::string& element) const = 0;
    // The element picked first for a reaction, "" when none is.
    virtual std::string tutorialPickedElement() const = 0;
};
