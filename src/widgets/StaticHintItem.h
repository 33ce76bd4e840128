#pragma once
// One hint level in the hint dialog, named by its level ("1" to "3"); its
// good is "hint" + name. It shows "use_enable" while hints of the level are
// left and "use_disable" (to the shop) when none are, the count in
// "remain", the recharge time and bar of a recharging good, and the
// advertisement panel "hint_for_ad_" + name when an advertisement can pay
// for a hint. Redrawn from the goods every frame. Layout key
// "StaticHintItem".

#include "ui/Widget.h"
#include "ui/YButton.h"

class HintDialogDelegate;

class StaticHintItem : public Widget, public YButtonDelegate {
public:
    // The item becomes the delegate of its buttons; the advertisement panel
    // replaces the use buttons when an advertisement is offered.
    void enter() override;
    void update(double& elapsedMs) override;
    // The visible parts from the good's count and recharge.
    virtual void refresh();
    // "use_enable" tells the delegate the level; "buy" and "use_disable"
    // ask the shop to scroll to the good and switch to it; an "ad_button"
    // asks the advertisement service. Nothing without a delegate.
    void buttonClicked(YButton* button) override;
    // Whether an advertisement is offered for this level now.
    bool isAdHintAvailable();

    bool adPresent = false;
    HintDialogDelegate* delegate = nullptr;
};
