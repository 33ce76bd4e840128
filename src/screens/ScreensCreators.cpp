/*
 * Registers the play screens' widget classes with the factory offers, each under the key that
 * layout files use to name it. Each entry pairs a key with createFactoryObject instantiated for
 * one class, so the factory can build that class from the key alone. The keys are plain strings:
 * renaming a class does not change its key, and a layout file naming a key that is not offered
 * here gets no object from these entries.
 */
#include "core/FactoryOffers.h"

#include "screens/GroupLandscapeWidgetElements.h"
#include "screens/GroupLandscapeWidgetGroups.h"
#include "screens/LayoutGroups.h"
#include "screens/LayoutGroupsLandscape.h"
#include "screens/LayoutHint1.h"
#include "screens/LayoutReaction.h"
#include "screens/LayoutReactionResultLandscape.h"
#include "screens/LayoutReactionResultPortrait.h"
#include "screens/PaneControllerWidget.h"
#include "screens/ReactionLogItem.h"
#include "screens/ReactionLogWidget.h"
#include "screens/StatusBarControl.h"
#include "screens/StatusBarCounters.h"
#include "screens/StatusBarItems.h"
#include "screens/StatusBarPolicePoints.h"

void offerScreensCreators(FactoryOffers& offers) {
    // The key is "PaneController", not the class name: layouts and StatusBarControl's "controller"
    // child are built under this key.
    offers.offer("PaneController", &createFactoryObject<PaneControllerWidget>);
    // The four counters of StatusBarCounters.h follow (elements, groups, progress, pentagram),
    // then the other bar items and StatusBarPolicePoints.
    offers.offer("StatusBarElements", &createFactoryObject<StatusBarElements>);
    offers.offer("StatusBarGroups", &createFactoryObject<StatusBarGroups>);
    offers.offer("StatusBarProgress", &createFactoryObject<StatusBarProgress>);
    offers.offer("StatusBarPentagram", &createFactoryObject<StatusBarPentagram>);
    offers.offer("StatusBarItem", &createFactoryObject<StatusBarItem>);
    offers.offer("StatusBarActionBox", &createFactoryObject<StatusBarActionBox>);
    offers.offer("StatusBarGoal", &createFactoryObject<StatusBarGoal>);
    offers.offer("StatusBarQuestEndMsg", &createFactoryObject<StatusBarQuestEndMsg>);
    offers.offer("StatusBarPolicePoints", &createFactoryObject<StatusBarPolicePoints>);
    // The control that turns events and the "change" command into page changes of the pane
    // controller below it.
    offers.offer("StatusBarControl", &createFactoryObject<StatusBarControl>);
    // The same key that ReactionLogWidget's own header names for its layout; its rows are built
    // under the next key.
    offers.offer("ReactionLogWidget", &createFactoryObject<ReactionLogWidget>);
    offers.offer("ReactionLogItem", &createFactoryObject<ReactionLogItem>);
    offers.offer("LayoutGroups", &createFactoryObject<LayoutGroups>);
    offers.offer("LayoutHint1", &createFactoryObject<LayoutHint1>);
    offers.offer("LayoutReaction", &createFactoryObject<LayoutReaction>);
    // Portrait and landscape result layouts are separate keys, so a layout file picks its
    // orientation by naming one.
    offers.offer("LayoutReactionResultPortrait", &createFactoryObject<LayoutReactionResultPortrait>);
    offers.offer("LayoutReactionResultLandscape", &createFactoryObject<LayoutReactionResultLandscape>);
    offers.offer("GroupLandscapeWidgetElements", &createFactoryObject<GroupLandscapeWidgetElements>);
    offers.offer("GroupLandscapeWidgetGroups", &createFactoryObject<GroupLandscapeWidgetGroups>);
    offers.offer("LayoutGroupsLandscape", &createFactoryObject<LayoutGroupsLandscape>);
}
