#pragma once
// The loading bar of the splash screen: its child named "progress" slides in
// from the left as the application's loading advances and is cut by the
// widget's own bounds. The loader announces progress with
// "event_application_progress_loading" on its own thread; the new value is
// handed to the main thread through the application's task queue.

#include <string>

#include "core/EventListener.h"
#include "ui/ProgressBar.h"
#include "ui/Widget.h"

class SplashProgressBarWidget : public Widget, public ProgressBar, public EventListener {
public:
    SplashProgressBarWidget() = default;
    // Leaves the event bus first: the loader thread may be inside onEvent.
    ~SplashProgressBarWidget() override;

    using StringStringProperty::getValue;
    using ProgressBar::getValue;

    // The widget's attributes, then the direct child "progress".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Back to 0, listening, clipped to its own bounds.
    void enter() override;
    void willDisappear() override;
    // Any thread. {"val": v} sets the value, at once on the main thread,
    // otherwise through the main-thread queue.
    bool onEvent(Event* event) override;
    // Places the "progress" child for the value.
    void onValueChanged() override;

    Widget* getProgressChild() const { return m_progressChild.get(); }

private:
    WidgetHandle<Widget> m_progressChild;
    // Taken on the main thread when listening starts, copied by the loader
    // thread: tasks it posts are dropped once the widget is gone.
    LivenessToken m_alive;
};
