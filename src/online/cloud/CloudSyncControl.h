#pragma once
// The cloud button that layout files place in menus: "cloud" for the table
// store, "cloud_steam" for the Steam cloud, with a blinking "badge" that
// invites a first use until the first press. A press hands its mode to the
// application's cloud manager. Each child is optional.

#include "ui/Widget.h"
#include "ui/YButton.h"

class CloudSyncControl : public Widget, public YButtonDelegate {
public:
    // Widget::enter, the control as delegate of its buttons, the badge.
    void enter() override;
    // The badge shows while "social_net_cloud_blink" holds, and on the
    // older editions only once the player has come far enough.
    virtual void updateBadge();
    void buttonClicked(YButton* button) override;
};

// Whether an edition shows the badge with that many opened elements.
bool cloudBadgeShownFor(const std::string& gameId, uint32_t openedElements);
