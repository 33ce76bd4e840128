#pragma once
// The invisible controller of an episode list's reset mode. As a named
// command handler it takes "toggle", "show" and "hide" from the layout's
// buttons and announces each change by an event that starts the layout's
// animations; while those run ("eff_start" .. "eff_finished") the mode does
// not change. At enter every "reset" widget found in the items of a container
// gets the start mode's visibility. Layout key "ResetControl".

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/Command.h"
#include "ui/Widget.h"

class ResetControl : public Widget, public CommandHandler, public EventListener {
public:
    // The widget attributes, then "handler", "container", "showStartup",
    // "show" and "hide".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void willDisappear() override;

    // "toggle", "show" and "hide" answer true; "eff_start", "eff_finished"
    // and "unlock" (handed to the game flow) act and answer false.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // The control listens for nothing itself; the events it sends start
    // animations elsewhere.
    bool onEvent(Event* event) override { (void)event; return false; }

    void show();
    void hide();
    virtual void addResetWidget(Widget* widget);
    void collectResetWidgets();

    bool isShown() const { return m_shown; }
    int32_t getRunningEffects() const { return m_runningEffects; }
    const std::vector<WidgetHandle<Widget>>& getResetWidgets() const { return m_resetWidgets; }

private:
    void announce(const std::string& eventName);

    bool m_shown = false;
    bool m_showStartup = false;
    std::string m_handlerName;
    std::string m_containerName;
    int32_t m_runningEffects = 0;
    std::string m_showEvent;
    std::string m_hideEvent;
    std::vector<WidgetHandle<Widget>> m_resetWidgets;
};
