// The application's input routing, back key and focus changes.

#include "app/Application.h"

#include "animation/ParticleSystem.h"
#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "media/ImageManager.h"
#include "online/LocalNotificationScheduler.h"
#include "widgets/NotificationWidget.h"
#include "promo/StatisticsManager.h"
#include "ui/Dialog.h"
#include "ui/Layout.h"
#include "ui/LayoutManager.h"
#include "ui/WidgetXml.h"
#include "ui/YMessageBoxManager.h"
#include "utils/StringUtils.h"

#include <mutex>

namespace {

// A focus handler of either kind is running on this thread.
bool focusHandlerRunning(int32_t state) { return state == 1 || state == 2; }

}  // namespace

// --- Pointer ---

namespace {

// The screens see nothing while a global dialog or overlay widget is up, or
// while a screen change waits or runs: a click meant for the old screen must
// never land on the new one.
template <class Deliver>
void routeToScreen(Application& app, Deliver deliver) {
    if (!app.overlay.getChildren().empty()) return;
    if (app.layoutChangeQueued() || app.layoutTransitionRunning()) return;
    if (Layout* screen = app.currentLayout()) deliver(*screen);
}

}  // namespace

void Application::onTouchDown(const ofPoint& point) {
    lastPointerPosition = point;
    if (toastTakes(point)) {
        m_toastPressed = true;
        m_toasts->touchDown(point);
        return;
    }
    overlay.touchDown(point);
    routeToScreen(*this, [&point](Layout& screen) { screen.touchDown(point); });
}

void Application::onTouchMoved(const ofPoint& point) {
    lastPointerPosition = point;
    if (m_toastPressed) {
        m_toasts->touchMoved(point);
        return;
    }
    overlay.touchMoved(point);
    routeToScreen(*this, [&point](Layout& screen) { screen.touchMoved(point); });
}

void Application::onTouchUp(const ofPoint& point) {
    lastPointerPosition = point;
    if (m_toastPressed) {
        m_toastPressed = false;
        m_toasts->touchUp(point);
        return;
    }
    overlay.touchUp(point);
    routeToScreen(*this, [&point](Layout& screen) { screen.touchUp(point); });
}

void Application::onMouseMoved(const ofPoint& point) {
    lastPointerPosition = point;
    overlay.mouseMoved(point);
    routeToScreen(*this, [&point](Layout& screen) { screen.mouseMoved(point); });
}

void Application::onTouchesBegan(const TouchMap& touches) {
    overlay.touchesBegan(touches);
    routeToScreen(*this, [&touches](Layout& screen) { screen.touchesBegan(touches); });
}

void Application::onMouseWheel(const ofPoint& step) {
    if (overlay.mouseWheel(step)) return;
    if (layoutChangeQueued() || layoutTransitionRunning()) return;
    if (Layout* screen = currentLayout()) screen->mouseWheel(step);
}

// --- Back ---

void Application::onBack() {
    if (m_layoutSwitcher.getState() != ChangeWidgetController::kIdle) return;
    if (Dialog* shown = m_dialogManager.currentDialog()) {
        shown->cancel();
        return;
    }
    Layout* screen = currentLayout();
    if (!screen) return;
    // The planet's intro must run to its end once before it can be left.
    if (screen->getRegistryName() == "Planet" && !(m_config && m_config->getBool(ConfigKey::showed_intro))) return;
    if (screen->getDialogManager().currentDialog() || screen->topDialog()) return;
    screen->onBack();
}

// --- Focus ---

void Application::onFocusLost() {
    std::lock_guard<std::recursive_mutex> lock(focusLock);
    if (focusHandlerRunning(focusState)) return;
    m_layoutSwitcher.cancelPreload();
    if (Layout* screen = currentLayout()) {
        screen->onPause();
        double none = 0.0;
        m_layoutSwitcher.update(none);
    }
    focusState = 2;

    purgeUnusedLayouts();
    if (m_imageManager) m_imageManager->purgeUnused();
    ParticleSystem::clearCache();
    if (m_messageBoxManager) m_messageBoxManager->clear();

    m_musicManager.setOption(false);
    m_musicManager.stopIfPlaying(m_musicManager.currentName());
    double none = 0.0;
    m_musicManager.update(none);

    clearXmlDocumentCache();

    if (m_config) {
        m_config->setInt(ConfigKey::social_net_session_end, static_cast<int32_t>(now));
        m_config->save();
        activationCounted = false;
    }
    // The queue's file is handed over first, so it lands with the rest.
    if (m_statistics) m_statistics->onApplicationClose();
    // A window that loses focus may be closed or killed next: the settings
    // and every save handed over must be on disk before that.
    m_writer->flush();

    Device* device = getDevice();
    if (device && device->hasLocalNotifications() && m_localNotifications && m_config &&
        m_config->getBool(ConfigKey::options_notifications))
        m_localNotifications->reschedule();

    sendEventByName(event_application_close, this);
    focusState = 0;
    m_soundLoader.unloadAll();
}

void Application::onFocusGained() {
    if (m_statistics) m_statistics->stopSaving();
    std::lock_guard<std::recursive_mutex> lock(focusLock);
    if (focusHandlerRunning(focusState)) return;
    focusState = 1;

    countSession();
    if (m_config) {
        m_musicManager.setOption(isWholeNonZero(m_config->getString(ConfigKey::options_music)));
        lostFocusType = m_config->getUInt(ConfigKey::lost_focus_type);
    }
    if (Layout* screen = currentLayout()) screen->onResume();

    Device* device = getDevice();
    if (device && device->hasLocalNotifications()) {
        if (m_localNotifications)
            m_localNotifications->cancelAll();
        else
            addStep(&Application::cancelLocalNotificationsStep);
    }

    returnedFromBackground = true;
    // Before the first full frame the game has not been shown yet: nothing
    // returns.
    if (!firstRunFrame) sendEventByName(event_application_return, this);
    focusState = 0;

    // One reward request per return, however often focus flickers before the
    // next frame.
    if (!m_scheduler.isScheduled(this)) m_scheduler.schedule(this, 0.0f, 0);
}

void Application::countSession() {
    if (!m_config || activationCounted) return;
    m_config->setUInt(ConfigKey::social_net_session_number,
                      m_config->getUInt(ConfigKey::social_net_session_number) + 1);
    m_config->setInt(ConfigKey::social_net_session_begin, static_cast<int32_t>(now));
    m_config->save();
    activationCounted = true;
}

void Application::cancelLocalNotificationsStep() {
    if (!m_localNotifications) return;
    if (Device* device = getDevice()) device->cancelLocalNotifications();
    m_localNotifications->markForReschedule();
}
