/*
 * Moves the "progress" child along with the bar's value, which comes from loading events that may
 * arrive on another thread. onEvent reads the value from the event's JSON. It sets the value at
 * once on the main thread, or without services; elsewhere it posts a task that sets it only if the
 * liveness token copied into the task is still alive.
 */
#include "ui/SplashProgressBarWidget.h"

#include "core/AppServices.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MainThreadQueue.h"
#include "utils/json/JsonDocument.h"

SplashProgressBarWidget::~SplashProgressBarWidget() {
    // The event bus may already be gone when the widget dies at shutdown.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void SplashProgressBarWidget::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    Widget::loadFromXml(basePath, element);
    m_progressChild = WidgetHandle<Widget>(findChild("progress", false));
}

void SplashProgressBarWidget::enter() {
    Widget::enter();
    setValue(0.0);
    // The token is taken once and kept across later enters, so tasks posted before a re-enter
    // still apply.
    if (!m_alive.isAlive()) m_alive = livenessToken();
    EventManager::instance()->addListener(event_application_progress_loading, this);
    setClip(kClipBounds);
}

void SplashProgressBarWidget::willDisappear() {
    Widget::willDisappear();
    EventManager::instance()->removeListener(this);
}

bool SplashProgressBarWidget::onEvent(Event* event) {
    if (!event || event->name != event_application_progress_loading) return false;
    JsonDocument* json = event->parameter.asJson();
    if (!json) return false;
    // A missing value keeps the current one, which changes nothing; the
    // current value is not read here, because this may be the loader thread.
    const JsonValue val = json->child("val");
    // A "val" that is neither integer nor float is ignored.
    if (val.type() != JSON_INT && val.type() != JSON_FLOAT) return false;
    const double value = val.asFloat();
    AppServices* app = appServices();
    if (!app || app->getMainThreadQueue().isOwnerThread()) {
        setValue(value);
        return false;
    }
    app->getMainThreadQueue().post([this, alive = m_alive, value] {
        if (alive.isAlive()) setValue(value);
    });
    // Always false, so other listeners of the loading progress still get the event.
    return false;
}

void SplashProgressBarWidget::onValueChanged() {
    Widget* child = m_progressChild.get();
    if (!child) return;
    // The child's x is −(1 − percent/100) × its width: at 25 % of a 200-wide child it sits at
    // −150, at 100 % at 0, at 0 % fully left of the clipped bounds.
    child->setPosition(static_cast<float>(-(1.0 - getPercent() / 100.0) * child->getFrame().width), 0.0f);
}
