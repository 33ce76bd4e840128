/*
 * Shows a box offering to connect a social account and closes it once the connection attempt
 * answers. enter() hooks three named buttons to this object, and buttonClicked() sends each to a
 * login request, to a "gamecenter connect" event or to a plain close. The box is also its own
 * dialog delegate, so a close with the left answer starts the same login. Each login path gets a
 * close action from dismissAction(), which reaches the box through a handle rather than this
 * pointer.
 */
#include "online/MessageBoxFacebookGreeting.h"

#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "online/social/SocialRequestQueue.h"
#include "ui/YButton.h"

namespace {

constexpr char kGreetingNetwork[] = "facebook";

} // namespace

MessageBoxFacebookGreeting::MessageBoxFacebookGreeting(const std::string& layout)
    : YMessageBox(layout.empty() ? std::string(FileName::connectFacebookBox) : layout) {}

MessageBoxFacebookGreeting::~MessageBoxFacebookGreeting() = default;

void MessageBoxFacebookGreeting::enter() {
    YMessageBox::enter();
    // Children that are missing or are not buttons are skipped.
    for (const char* name : {"connect_facebook", "connect_googleplus", "close_button"})
        if (auto* button = dynamic_cast<YButton*>(findChild(name, true))) button->setDelegate(this);
}

void MessageBoxFacebookGreeting::buttonClicked(YButton* button) {
    if (button) {
        const std::string& name = button->getName();
        if (name == "connect_facebook") {
            connect();
        } else if (name == "connect_googleplus") {
            DialogDismissAction action = dismissAction();
            sendEventByName(event_gamecenter_connect, nullptr, EventParameter::fromObject(&action));
        } else if (name == "close_button") {
            YMessageBox::dismiss();
        }
    }
    // The base class still handles every click, including the three handled above.
    YMessageBox::buttonClicked(button);
}

void MessageBoxFacebookGreeting::dialogDidClose(Dialog* dialog, int32_t) {
    // Only this box's own close with the left answer starts a login; other dialogs and answers are
    // ignored.
    if (dialog == this && result == kLeft) connect();
}

void MessageBoxFacebookGreeting::connect() {
    DialogDismissAction close = dismissAction();
    // The callback ignores the login's outcome, so the box closes on success and failure alike.
    SocialRequestQueue::instance()->connect(kGreetingNetwork,
                                            [close](const SocialShareInfo&, int, const std::string&) { close(); });
}

DialogDismissAction MessageBoxFacebookGreeting::dismissAction() {
    // The closure holds a handle, not this pointer. If the box is gone, has no manager or is
    // already dismissing, a late call does nothing.
    WidgetHandle<MessageBoxFacebookGreeting> box(this);
    return [box] {
        MessageBoxFacebookGreeting* shown = box.get();
        if (shown && shown->manager && !shown->isDismissing()) shown->dismiss();
    };
}
