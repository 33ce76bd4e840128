#include "app/Application.h"

#include "widgets/NotificationWidget.h"

namespace {

const char kToastLayout[] = "notification/notification.xml";

}  // namespace

NotificationWidget* Application::toastPopup() {
    if (!m_toasts) {
        m_toasts = std::make_unique<NotificationWidget>();
        m_toasts->loadFromFile(kToastLayout);
        m_toasts->enter();
        m_toasts->didAppear();
        // Shown over every screen, it waits for no screen to let it start.
        m_toasts->canShow = true;
    }
    return m_toasts.get();
}

void Application::updateToasts(double& elapsedMs) { toastPopup()->update(elapsedMs); }

bool Application::toastTakes(const ofPoint& point) const {
    // A box on the overlay takes every press, the popup's included.
    return m_toasts && m_toasts->current && overlay.getChildren().empty() && m_toasts->getFrame().inside(point);
}
