/*
 * Shows one record of the notification log at a time as a popup. Popups can start only after the
 * screen sends e_notification_can_show, and only while no dialog is open and held is false. Then
 * each frame update asks tryShowNext for the oldest unshown record. Once kShownAfterSeconds has
 * passed, the record is marked shown. The popup stays current until the animation's end event
 * releases its icon and clears current, and the next frame may pick the next record. The icon
 * picture is acquired in fill and released by its stored path in releaseIcon.
 */
#include "widgets/NotificationWidget.h"

#include "core/EventManager.h"
#include "core/GlobalConstants.h"
#include "game/NotificationInfo.h"
#include "game/GameServices.h"
#include "game/NotificationMng.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/SoundLoader.h"
#include "ui/Label.h"
#include "ui/UiServices.h"
#include "ui/YButton.h"
#include "ui/YImage.h"
#include "utils/ofLog.h"

namespace {

NotificationMng* notificationLog() {
    GameServices* services = gameServices();
    return services ? services->getNotificationMng() : nullptr;
}

ImageManager* imageManager() {
    return mediaImages();
}

}  // namespace

NotificationWidget::~NotificationWidget() {
    // Gives back an icon picture still held if the widget is destroyed while a popup shows.
    releaseIcon(current);
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void NotificationWidget::enter() {
    Widget::enter();
    EventManager* events = EventManager::instance();
    for (const char* name : {event_achievement_animation_end, e_notification_can_show, e_dialog_show, e_dialog_hide})
        events->addListener(name, this);
    // Each enter clears canShow, so every new visit must receive e_notification_can_show before
    // any popup starts. dialogShown is kept.
    remaining = 0.0f;
    timerRunning = false;
    canShow = false;
}

void NotificationWidget::leave() {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    releaseIcon(current);
    remaining = 0.0f;
    // A popup cut off here before its timer ran out is never marked shown, so the same record can
    // show again later.
    current = nullptr;
    timerRunning = false;
    Widget::leave();
}

bool NotificationWidget::onEvent(Event* event) {
    if (!event) return false;
    if (event->name == event_achievement_animation_end) {
        // Clearing current lets the next frame's tryShowNext pick the next record.
        if (current) {
            releaseIcon(current);
            current = nullptr;
        }
    } else if (event->name == e_dialog_show) {
        dialogShown = true;
    } else if (event->name == e_dialog_hide) {
        dialogShown = false;
    } else if (event->name == e_notification_can_show) {
        canShow = true;
    }
    return false;
}

void NotificationWidget::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (remaining > 0.0f) {
        // elapsedMs is turned into seconds: at 16 ms a frame, 0.5 s runs out after about 32
        // frames.
        remaining -= static_cast<float>(elapsedMs / 1000.0);
        if (timerRunning && remaining <= 0.0f && current) {
            // The log may have been reloaded or cleared since the popup began.
            if (NotificationMng* log = notificationLog()) log->markShown(current);
            // Cleared so the record is marked only once, even though remaining keeps counting
            // below zero until the next popup.
            timerRunning = false;
        }
    }
    // canShow stays set until the next enter, so each frame tries again while the popup is
    // blocked.
    if (canShow) tryShowNext();
}

void NotificationWidget::tryShowNext() {
    // Returns while a popup is still current, while a dialog is shown, or while held is set.
    if (current || dialogShown || held) return;
    UiServices* screens = uiServices();
    MediaServices* media = mediaServices();
    // A global dialog holds the popups back as a screen's does.
    if (!screens || !media || !screens->openDialogs().empty()) return;
    NotificationMng* log = notificationLog();
    if (!log) return;
    current = log->findFirstUnshown();
    if (!current) return;
    // The countdown restarts with each new popup.
    remaining = kShownAfterSeconds;
    timerRunning = true;
    fill(current);
    logMessage(OF_NOTICE, "notification popup \"%s\" shown over \"%s\"", current->msg.c_str(),
               screens->currentLayoutName().c_str());
    const std::vector<std::string> play{"play"};
    // The "play" text parameter starts the popup's animation; its end event frees current.
    sendEventByName(show_achi, this, EventParameter::fromTexts(play));
    media->getSoundLoader().playIfEnabled("notification_appear");
}

void NotificationWidget::fill(NotificationInfo* info) {
    if (auto* clicker = dynamic_cast<YButton*>(findChild("clicker", true))) {
        // Cleared first so that a record without a click command does not keep the previous
        // popup's command.
        clicker->clearCommands();
        if (!info->clickCmd.empty()) clicker->addCommand(info->clickCmd, info->clickParam, info->clickHandler);
    }
    if (auto* msg = dynamic_cast<Label*>(findChild("msg", true))) msg->setText(false, info->text());
    if (auto* icon = dynamic_cast<YImage*>(findChild("icon", true))) {
        ScalingImage* image = nullptr;
        if (!info->icon.empty())
            if (ImageManager* images = imageManager()) image = images->acquireImage(info->icon);
        icon->setTexture(image);
        icon->setVisible(image != nullptr);
        // A failed acquire holds nothing; only a picture obtained is released.
        m_iconHeld = image ? info->icon : std::string();
    }
}

void NotificationWidget::releaseIcon(NotificationInfo* info) {
    (void)info;
    if (auto* icon = dynamic_cast<YImage*>(findChild("icon", true))) {
        icon->clearTexture();
        icon->setVisible(false);
    }
    if (!m_iconHeld.empty())
        if (ImageManager* images = imageManager()) images->releaseImage(m_iconHeld);
    // Emptied so that a second call does not release the same picture twice.
    m_iconHeld.clear();
}
