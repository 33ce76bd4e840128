#pragma once
// Turns its event or the command "change" into a page change of the pane
// controller below it ("controller"). A page asked for several times needs
// as many "back" requests before the pane really goes back, and a page
// marked "toggle" closes when it is asked for while shown.

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/Command.h"
#include "ui/Widget.h"

class PaneControllerWidget;

class StatusBarControl : public Widget, public EventListener, public CommandHandler {
public:
    ~StatusBarControl() override;

    // The widget's attributes, then "events" and "handler".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Finds the pane controller, listens for the event and takes the handler
    // name (replacing any handler of that name).
    void enter() override;
    void leave() override;
    // The event with a list of texts: page, then an optional transition.
    bool onEvent(Event* event) override;
    // "change" with page and optional transition; anything else is not handled.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;

    void changePage(const std::string& page, const std::string& transition);
    int32_t getRepeatCount() const { return m_repeatCount; }
    PaneControllerWidget* getController() const { return m_controller; }

    // The play and result screens show the status bar's page of the game's
    // type ("main", "quest", "puzzle") the moment they enter, whether their
    // "status_bar" is a bare pane controller or this control around one; a
    // page change still under way is finished first, as a busy controller
    // refuses the next. Nothing happens without such a child.
    static void showPageOf(Widget& screen, const std::string& page);

private:
    void stopListening();

    PaneControllerWidget* m_controller = nullptr;
    std::string m_events;
    std::string m_handler;
    int32_t m_repeatCount = 0;
};
