/*
 * Shows a reaction in a message box and lets the player choose the social networks to share it on.
 * The table of network buttons drives all three steps. enter() wires each toggle and sets its
 * start state, buttonClicked() flips toggles without closing the box, and selectedNetworks() reads
 * the toggles back. When the box closes with the left answer, dialogDidClose() shares the stored
 * reaction on each network that is still on.
 */
#include "online/MessageBoxShareReaction.h"

#include "core/Device.h"
#include "core/GlobalConstants.h"
#include "menus/BaseReactionLogItem.h"
#include "online/SocialShareTexts.h"
#include "online/social/SocialHandler.h"
#include "ui/YButton.h"

namespace {

// The toggles in sharing order; the first is there on every device.
struct ShareNetworkButton {
    // Name of the layout child that acts as this network's toggle.
    const char* button;
    const char* network;
    // Null means no device check is needed, and the network counts as always supported.
    bool (Device::*supported)();
};

// The order here is the order in which selectedNetworks() returns networks and shares go out.
const ShareNetworkButton kShareNetworkButtons[] = {
    {"facebook_button", "facebook", nullptr},
    {"twitter_button", "twitter", &Device::hasTwitterSupport},
    {"googleplus_button", "googleplus", &Device::hasGooglePlusSupport},
    {"winshare_button", "ms_share", &Device::hasFourthSocialNetworkSupport},
};

bool shareNetworkSupported(const ShareNetworkButton& entry) {
    if (!entry.supported) return true;
    Device* device = getDevice();
    // A network that needs a check counts as unsupported when there is no device.
    return device && (device->*entry.supported)();
}

// Either mark may be absent from the layout; a missing one is left alone.
void showShareToggle(Widget* button, bool on) {
    if (Widget* onMark = button->findChild("ON", false)) onMark->setVisible(on);
    if (Widget* offMark = button->findChild("OFF", false)) offMark->setVisible(!on);
}

} // namespace

MessageBoxShareReaction::MessageBoxShareReaction() : YMessageBox(FileName::shareReactionBox) {}

MessageBoxShareReaction::~MessageBoxShareReaction() = default;

BaseReactionLogItem* MessageBoxShareReaction::getReactionLine() const {
    return dynamic_cast<BaseReactionLogItem*>(const_cast<MessageBoxShareReaction*>(this)->findChild("reaction_line", true));
}

void MessageBoxShareReaction::enter() {
    YMessageBox::enter();
    Widget* lineWidget = findChild("reaction_line", true);
    // The row is filled here too, because setReaction() may run before the layout has the row.
    if (BaseReactionLogItem* line = getReactionLine()) line->fill(m_reaction);

    for (const ShareNetworkButton& entry : kShareNetworkButtons) {
        auto* button = dynamic_cast<YButton*>(findChild(entry.button, true));
        if (!button) continue;
        button->setDelegate(this);
        // Only checked networks get their visibility set; the first entry keeps whatever the
        // layout gives it.
        if (entry.supported) button->setVisible(shareNetworkSupported(entry));
        // Example: with the preselected network "twitter" and Facebook connected, the Facebook and
        // Twitter toggles start on, and Google+ starts off unless it is connected.
        const bool on = m_preselected.empty() || m_preselected == entry.network ||
                        isSocialNetworkConnected(entry.network);
        showShareToggle(button, on);
    }

    Widget* centre = findChild("reaction_line_center", true);
    if (lineWidget && centre) {
        const ofRectangle frame = lineWidget->getFrame();
        const ofPoint at = centre->getPosition();
        // The row is placed so its centre sits on the marker. A marker at (400,300) and a 200×50
        // row give the position (300,275).
        lineWidget->setPosition(at.x - frame.width * 0.5f, at.y - frame.height * 0.5f);
    }
}

void MessageBoxShareReaction::buttonClicked(YButton* button) {
    for (const ShareNetworkButton& entry : kShareNetworkButtons) {
        if (!button || button->getName() != entry.button) continue;
        Widget* onMark = button->findChild("ON", false);
        // A toggle with no visible "ON" mark counts as off, so a click turns it on.
        showShareToggle(button, !(onMark && onMark->isVisible()));
        // Returning here keeps the base class from seeing the click, so the box stays open.
        return;
    }
    YMessageBox::buttonClicked(button);
}

std::vector<std::string> MessageBoxShareReaction::selectedNetworks() {
    std::vector<std::string> networks;
    for (const ShareNetworkButton& entry : kShareNetworkButtons) {
        Widget* button = findChild(entry.button, true);
        Widget* onMark = button ? button->findChild("ON", false) : nullptr;
        // A network is chosen only when its toggle is visible, its "ON" mark is visible and
        // support is checked again.
        if (button && button->isVisible() && onMark && onMark->isVisible() && shareNetworkSupported(entry))
            networks.push_back(entry.network);
    }
    return networks;
}

void MessageBoxShareReaction::setReaction(const LogicReactionInfo& reaction) {
    m_reaction = reaction;
    if (BaseReactionLogItem* line = getReactionLine()) line->fill(m_reaction);
}

void MessageBoxShareReaction::dialogDidClose(Dialog* dialog, int32_t /*tag*/) {
    if (dialog != this) return;
    // The flag is cleared on any answer, so the box's maker may show it again.
    awaitingAnswer = false;
    if (result != kLeft) return;
    for (const std::string& network : selectedNetworks()) shareReaction(network, m_reaction);
}
