#pragma once
// One of three optional shop rows, the direct children "add_pentagram_rm",
// "add_bonuspack_rm" and "add_bonuspack", shown by the setting
// "social_net_additional_commodity": the light-power row gives way to the
// bonus pack once the light is unlimited (light type 3, the paid build) or
// has just been bought. Layout key "AdditionalControll"; main thread only.

#include "core/EventListener.h"
#include "ui/Widget.h"

class AdditionalControll : public Widget, public EventListener {
public:
    ~AdditionalControll() override;

    // The base enter, the row chosen, and from now on "event_inapp_buy".
    void enter() override;
    // A bought "inapp_pentagram" chooses again as if the light were
    // unlimited. Answers false.
    bool onEvent(Event* event) override;
    // Hides the three rows, shows the chosen one and tells the enclosing
    // scroll view to measure its content again.
    void refresh(bool force);
};
