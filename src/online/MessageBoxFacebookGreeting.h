#pragma once
// The box that offers to connect a social account: "connect_facebook" asks
// the social queue for a login and the box closes when that login reports
// back; "connect_googleplus" asks whoever handles "event_gamecenter_connect"
// and hands it the way to close the box; "close_button" closes it. It is its
// own dialog delegate: a close with the left answer asks for the login too.

#include <functional>
#include <string>

#include "core/GlobalConstants.h"
#include "online/social/SocialHandler.h"
#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"

// What "event_gamecenter_connect" carries: call it when the login is over.
// It closes the box that asked, and nothing once that box has gone.
using DialogDismissAction = std::function<void()>;

class MessageBoxFacebookGreeting : public YMessageBox, public DialogDelegate {
public:
    explicit MessageBoxFacebookGreeting(const std::string& layout = FileName::connectFacebookBox);
    ~MessageBoxFacebookGreeting() override;

    // The message box's parts, then the three connect buttons answer to it.
    void enter() override;
    void buttonClicked(YButton* button) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

private:
    void connect();
    // Closes this box while it lives and is shown: a login answers long
    // after, when another dialog may be current or this one closed.
    DialogDismissAction dismissAction();
};
