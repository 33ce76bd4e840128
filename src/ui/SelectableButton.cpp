/*
 * Turns pointer hover into a selection shared by every selectable button: mouseMoved notices the
 * pointer coming onto this button, plays its hover sound, and for a scalable one plays the down
 * animation and broadcasts its name; onEvent, reached by that broadcast, sets the "select_effect"
 * mark of every listening button.
 */
#include "ui/SelectableButton.h"

#include <cstdlib>

#include "animation/AnimationController.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"

// Listening starts at construction and stops only in the destructor.
SelectableButton::SelectableButton() { EventManager::instance()->addListener(button_hovered, this); }

SelectableButton::SelectableButton(const std::string& name) : YButton(name) {
    EventManager::instance()->addListener(button_hovered, this);
}

SelectableButton::~SelectableButton() { EventManager::instance()->removeListener(this); }

bool SelectableButton::mouseMoved(const ofPoint& point) {
    // Without the hover flag nothing changes and the move is not taken.
    if (!(getFlags() & kFlagHover)) return false;
    const bool wasHovered = isHovered();
    const bool hovered = m_localBounds.inside(toLocal(point));
    setHovered(hovered);
    const bool scalable = std::atoi(getValue("scalable", "0").c_str()) != 0;
    // The down animation and the broadcast happen only on the move that brings the pointer onto
    // the button, not on later moves inside it.
    if (hovered && !wasHovered && isHoverable()) {
        playHoverSound();
        if (AnimationController* down = getDownEffect(); down && scalable) {
            down->play(true);
            const std::string name = getName();
            // The sender listens too, so this button also gets the event and shows its own mark.
            Event event(button_hovered, static_cast<Widget*>(this), EventParameter::fromText(name));
            EventManager::instance()->sendEvent(&event);
        }
    } else if (scalable && !hovered) {
        // This runs on every move outside a scalable button, not only on the one that leaves it.
        if (AnimationController* up = getUpEffect()) up->play(true);
    }
    return hovered && isHoverable();
}

bool SelectableButton::onEvent(Event* event) {
    if (event->name != button_hovered) return false;
    const std::string* name = event->parameter.asText();
    if (!name) return false;
    // A button whose name differs hides its mark, so at most the buttons sharing the hovered name
    // show one.
    if (Widget* mark = findChild("select_effect", true)) mark->setVisible(*name == getName());
    return false;
}
