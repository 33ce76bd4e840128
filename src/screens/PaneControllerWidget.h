#pragma once
// A widget that shows one of its child pages at a time and flips between
// them with the screen switcher's own machinery: transitions, a back stack
// and a busy guard. Pages are chosen by name, by the command "change" under
// its "handler" name, by its one "events" event, or by its owner. While it
// is entered the pages live in its page map and only the shown one (two
// during a change) is a child; otherwise all are children again and are
// owned as usual. Main thread only.

#include <map>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "ui/ChangeWidgetController.h"
#include "core/Command.h"
#include "ui/Widget.h"

class PaneControllerWidget;

class PaneControllerWidgetDelegate {
public:
    virtual ~PaneControllerWidgetDelegate() = default;
    virtual void pageChanged(PaneControllerWidget* controller, const std::string& page) = 0;
};

class PaneControllerWidget : public Widget,
                             public ChangeWidgetControllerDelegate,
                             public EventListener,
                             public CommandHandler {
public:
    PaneControllerWidget();
    ~PaneControllerWidget() override;

    // The widget's attributes, then "events" and "handler".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    void leave() override;
    // The pages run through the switcher, once a frame.
    void update(double& elapsedMs) override;
    // The outgoing and the current page, inside this widget's drawing.
    void draw() override;
    // Refused while a change is queued or running.
    bool touchDown(const ofPoint& point) override;

    // Asks for a page; ignored while busy. "back" goes to the page before,
    // asking for the shown page again goes back when that page is marked
    // "toggle", and "hint1" asked while shown is entered afresh at once.
    void showPage(const std::string& name, const std::string& transition);
    bool isBusy() const;
    // The page "back" would show now; empty when there is none.
    std::string pageBehind() const;

    // "change" with the page and an optional transition.
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    // The "events" event: a JSON document's "page", or a list of texts
    // (page, transition). Never consumes it.
    bool onEvent(Event* event) override;

    void layoutChangeStarted(ChangeWidgetController* controller, const std::string& name) override;
    void layoutChangeFinished(ChangeWidgetController* controller, const std::string& name) override;
    Widget* getLayout(ChangeWidgetController* controller, const std::string& name) override;
    Widget* acquireLayout(ChangeWidgetController* controller, const std::string& name) override;
    void releaseLayout(ChangeWidgetController* controller, const std::string& name) override;

    void setDelegate(PaneControllerWidgetDelegate* delegate) { m_delegate = delegate; }
    const std::string& getCurrentPageName() const { return m_currentPageName; }
    const std::map<std::string, Widget*>& getPages() const { return m_pages; }
    ChangeWidgetController& getSwitcher() { return m_switcher; }
    const std::string& getEvents() const { return m_events; }
    const std::string& getHandler() const { return m_handler; }

private:
    Widget* findPage(const std::string& name) const;
    // The switcher has a page before the current one to go back to.
    bool canGoBack() const;
    void stopListening();

    std::map<std::string, Widget*> m_pages;
    std::string m_currentPageName;
    Widget* m_previousPage = nullptr;
    ChangeWidgetController m_switcher;
    std::string m_firstPageName;
    std::string m_events;
    std::string m_handler;
    PaneControllerWidgetDelegate* m_delegate = nullptr;
    bool m_entered = false;
};
