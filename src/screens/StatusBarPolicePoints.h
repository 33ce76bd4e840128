#pragma once
// The edition's police-points counter of the status bar: the reactions made
// with the "criminal" element in every game, written into its "value"
// label when it enters and after each reaction. The edition's tutorial
// points at it.

#include "core/EventListener.h"
#include "ui/Widget.h"

class StatusBarPolicePoints : public Widget, public EventListener {
public:
    StatusBarPolicePoints();
    ~StatusBarPolicePoints() override;

    void enter() override;
    bool onEvent(Event* event) override;

private:
    void refresh();
};
