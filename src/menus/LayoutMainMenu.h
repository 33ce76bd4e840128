#pragma once
// The main menu ("MainMenu"), the first screen after loading. Everything on
// it comes from its layout file; the screen only turns clicks on its buttons
// into engine events and opens the update link. What a button does beyond
// that is the button's own commands in the layout. Made and owned by the
// screen registry; main thread only.

#include <string>
#include <vector>

#include "ui/Layout.h"
#include "ui/YButton.h"

class LayoutMainMenu : public Layout, public YButtonDelegate {
public:
    // The layout, then the menu becomes the delegate of every button in it
    // that has none of its own.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // The menu runs no command of its own: false for every name.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // By the button's name: "play" sends "collapse" with the texts ["play"];
    // "update" opens the setting "social_net_update_url" when it is set;
    // "facebook", "twitter", "googleplus" and "exit" send their click
    // events. Any other button, or none, does nothing.
    void buttonClicked(YButton* button) override;
};
