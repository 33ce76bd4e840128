#pragma once
// A button for pointer navigation: when the mouse comes onto a "scalable"
// one (its property "scalable" not 0) it plays its down animation and
// announces "button_hovered" with its name; every selectable button then
// shows its "select_effect" descendant only when the name is its own.
// Leaving a scalable one plays its up animation. Layout key
// "SelectableButton"; it hears the event for its whole life.

#include <string>

#include "core/EventListener.h"
#include "ui/YButton.h"

class SelectableButton : public YButton, public EventListener {
public:
    SelectableButton();
    explicit SelectableButton(const std::string& name);
    ~SelectableButton() override;

    bool mouseMoved(const ofPoint& point) override;
    bool onEvent(Event* event) override;
};
