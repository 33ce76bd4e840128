/*
 * Keeps the police-points label current: each refresh writes the game flow's count of reactions
 * with the "criminal" element into the "value" child.
 */
#include "screens/StatusBarPolicePoints.h"

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "ui/Label.h"

#include <string>

namespace {
constexpr char kArrested[] = "criminal";
}

// Listens from construction rather than from enter, so reactions are counted even while the bar is
// off screen.
StatusBarPolicePoints::StatusBarPolicePoints() { EventManager::instance()->addListener(event_element_reaction, this); }

StatusBarPolicePoints::~StatusBarPolicePoints() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void StatusBarPolicePoints::enter() {
    Widget::enter();
    refresh();
}

bool StatusBarPolicePoints::onEvent(Event* event) {
    (void)event;
    refresh();
    return false;
}

void StatusBarPolicePoints::refresh() {
    GameFlow* flow = currentGameFlow();
    auto* label = dynamic_cast<Label*>(findChild("value", true));
    // Without a flow or a Label named "value", nothing is written.
    if (!flow || !label) return;
    label->setText(false, std::to_string(flow->countReactionsWith(kArrested)));
}
