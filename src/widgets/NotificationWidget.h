#pragma once
// The popup of the notification log in a screen's layout (key
// "Notification"): once the screen has said "e_notification_can_show" and
// no dialog is up, it fills its "msg", "icon" and "clicker" from the oldest
// notification not yet shown, plays "notification_appear" and sends
// "show_achi" to its animation, and marks the record shown half a second
// later, so a popup cut short is not shown again. The animation's
// "event_achievement_animation_end" frees it for the next one.

#include <string>

#include "core/EventListener.h"
#include "ui/Widget.h"

class NotificationInfo;

class NotificationWidget : public Widget, public EventListener {
public:
    static constexpr float kShownAfterSeconds = 0.5f;

    NotificationWidget() = default;
    ~NotificationWidget() override;

    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    // Never consumes the event.
    bool onEvent(Event* event) override;

    NotificationInfo* current = nullptr;
    bool dialogShown = false;
    bool canShow = false;
    bool timerRunning = false;
    float remaining = 0.0f;
    // Set by the owner while the screen under the popup is about to give
    // way: no popup starts, and one already showing plays on.
    bool held = false;

private:
    void tryShowNext();
    void fill(NotificationInfo* info);
    void releaseIcon(NotificationInfo* info);
    // The path of the icon picture acquired for the popup, released by
    // that path even when the record has gone from the log meanwhile.
    std::string m_iconHeld;
};
