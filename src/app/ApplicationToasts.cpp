#include "app/Application.h"

#include "ui/Layout.h"
#include "utils/StringUtils.h"
#include "widgets/NotificationWidget.h"

namespace {

const char kToastLayout[] = "notification/notification.xml";
const char kToastPlace[] = "notification_place";

}  // namespace

NotificationWidget* Application::toastPopup() {
    if (!m_toasts) {
        m_toasts = std::make_unique<NotificationWidget>();
        m_toasts->loadFromFile(kToastLayout);
        m_toasts->enter();
        m_toasts->didAppear();
        // Shown over every screen, it waits for no screen to let it start.
        m_toasts->canShow = true;
        m_toastHome = ofPoint(m_toasts->getFrame().x, m_toasts->getFrame().y, 0);
    }
    return m_toasts.get();
}

void Application::placeToast(Layout* screen) {
    NotificationWidget* toast = toastPopup();
    const std::string place = screen ? screen->getValue(kToastPlace, "") : std::string();
    const ofPoint point = place.empty() ? m_toastHome : parsePoint(place);
    const ofRectangle frame = toast->getFrame();
    if (frame.x != point.x || frame.y != point.y) toast->setPosition(point.x, point.y);
}

void Application::updateToasts(double& elapsedMs) {
    // Each screen keeps its titles and buttons clear of the popup by naming
    // its own place for it.
    Layout* screen = currentLayout();
    if (!m_toastScreen || m_toastScreen.get() != screen) {
        placeToast(screen);
        m_toastScreen = screen;
    }
    // A popup started over a screen about to go is cut off by the switch or
    // lost under the next screen's boxes: notices raised then wait for the
    // screen that follows and show there for their whole time, in order.
    NotificationWidget* toast = toastPopup();
    const bool switching =
        m_layoutSwitcher.getState() != ChangeWidgetController::kIdle || m_layoutSwitcher.hasRequests();
    toast->held = switching || (screen && screen->givesWay());
    toast->update(elapsedMs);
}

bool Application::toastTakes(const ofPoint& point) const {
    // A box on the overlay takes every press, the popup's included.
    return m_toasts && m_toasts->current && overlay.getChildren().empty() && m_toasts->getFrame().inside(point);
}
