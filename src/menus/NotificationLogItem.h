#pragma once
// One notification row of the reaction log, made by the list from its
// notification row file: "clicker" runs the notification's command, "1"
// shows its icon fitted into the frame, "2" its text, which takes the icon's
// room when there is no icon. The row keeps a copy of its notification; the
// icon reference it takes is given back by the list (heldIcon says which).

#include <string>

#include "game/NotificationInfo.h"
#include "ui/Widget.h"

class NotificationLogItem : public Widget {
public:
    NotificationLogItem();
    explicit NotificationLogItem(const NotificationInfo& notification);

    // Slots "1" to "5" lose their children; the row holds a default
    // notification and no icon.
    void clear();
    // Shows the notification, enters the row and sizes it to its text.
    void fill(const NotificationInfo& notification);

    const NotificationInfo& getNotification() const { return m_notification; }
    // The path of the icon this row acquired; "" when it acquired none.
    const std::string& heldIcon() const { return m_heldIcon; }

    // The frame a picture of iw x ih takes inside the frame: its aspect kept,
    // centred.
    static ofRectangle fitIcon(const ofRectangle& frame, float iw, float ih);

private:
    NotificationInfo m_notification;
    std::string m_heldIcon;
};
