/*
 * Becomes the delegate of the menu's buttons once the layout has loaded, and maps each click by
 * button name to an engine event or to the update link. Commands written in the layout run on
 * their own, since handleCommand claims none.
 */
#include "menus/LayoutMainMenu.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"

namespace {

// Buttons that already answer to another widget (a selector, a gallery)
// keep that delegate.
void claimButtons(Widget* widget, YButtonDelegate* delegate) {
    for (Widget* child : widget->getChildren()) {
        auto* button = dynamic_cast<YButton*>(child);
        // Walks every child recursively, so buttons nested in containers are claimed too; a button
        // that already has a delegate is skipped, but its children are still walked.
        if (button && !button->getDelegate()) button->setDelegate(delegate);
        claimButtons(child, delegate);
    }
}

}  // namespace

void LayoutMainMenu::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Layout::loadFromXml(basePath, element);
    // Must follow the base load, which creates the children walked here.
    claimButtons(this, this);
}

bool LayoutMainMenu::handleCommand(const std::string& name, const std::vector<std::string>& params) {
    (void)name;
    (void)params;
    return false;
}

void LayoutMainMenu::buttonClicked(YButton* button) {
    if (!button) return;
    const std::string& name = button->getName();
    if (name == "play") {
        // For the widgets of the menu's layout that fold the menu away.
        const std::vector<std::string> what{"play"};
        sendEventByName(collapse, this, EventParameter::fromTexts(what));
    } else if (name == "update") {
        const Config* config = appConfig();
        const std::string url = config ? config->getString(ConfigKey::social_net_update_url) : std::string();
        Device* device = getDevice();
        // An empty setting or a missing device leaves the click without effect.
        if (!url.empty() && device) device->openURL(url);
    } else if (name == "facebook") {
        sendEventByName(event_facebook_click, this);
    } else if (name == "twitter") {
        sendEventByName(event_twitter_click, this);
    } else if (name == "googleplus") {
        sendEventByName(event_googleplus_click, this);
    } else if (name == "exit") {
        sendEventByName(event_application_exit, this);
    }
}
