/*
 * Shows the hint dialog and wires its StaticHintItem children. enter registers for advertisement
 * presence answers before the items enter, and registers for the kill event after they enter.
 * onEvent routes each presence answer to the child named in it and dismisses the dialog on the
 * kill event. leave and the destructor drop every registration.
 */
#include "widgets/HintDialog.h"

#include "core/EventManager.h"
#include "game/AdHintListener.h"
#include "widgets/StaticHintItem.h"

const char* const HintDialog::kLayout = "hint/hint.xml";

HintDialog::HintDialog() : HintDialog(std::string()) {}

HintDialog::HintDialog(const std::string& layoutFile) : Dialog("hint_dialog") {
    setXmlFile(layoutFile.empty() ? std::string(kLayout) : layoutFile);
}

HintDialog::~HintDialog() {
    // The check allows for a dialog destroyed after the event manager has gone, where
    // unregistering would have no manager to reach.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void HintDialog::enter() {
    // Before the items enter: they ask for an advertisement while entering,
    // and the answer comes back inside that send.
    EventManager::instance()->addListener(EVENT_AD_PRESENCE_RESPONSE, this);
    Dialog::enter();
    for (const char* name : {"3", "2", "1"})
        if (auto* item = dynamic_cast<StaticHintItem*>(findChild(name, false))) item->delegate = delegate;
    EventManager::instance()->addListener(event_kill_hint_dialog, this);
    sendEventByName(event_open_hint_dialog, this);
}

void HintDialog::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    Dialog::leave();
}

bool HintDialog::touchDown(const ofPoint& point) {
    if (isAnimating()) return true;
    if (Widget::touchDown(point)) return true;
    const ofPoint local = toLocal(point);
    // The point is converted to local coordinates, so the bounds test matches the panel wherever
    // the dialog sits.
    if (!getLocalBounds().inside(local.x, local.y)) dismiss();
    return true;
}

bool HintDialog::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == event_kill_hint_dialog) {
        dismiss();
        return true;
    }
    if (event->name == EVENT_AD_PRESENCE_RESPONSE) {
        // The answer names a child, so only the item it names takes the presence flag. The event
        // is reported as handled only for the kill case.
        if (const AdPresence* presence = event->parameter.asObject<AdPresence>())
            if (auto* item = dynamic_cast<StaticHintItem*>(findChild(presence->name, false)))
                item->adPresent = presence->present;
    }
    return false;
}
