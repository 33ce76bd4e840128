#pragma once
// Shows exactly one of its direct children (the pages) at a time; an event
// whose parameter is a list of texts chooses the page by the first text.
// Layout key "PageController".

#include <string>

#include "core/EventListener.h"
#include "ui/Widget.h"

class PageController : public Widget, public EventListener {
public:
    // The widget attributes, then "start", "event" and "reset".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Without "start" the first named child is the start page; with "reset",
    // or on the first enter, the start page shows. Then listens for the event.
    void enter() override;
    void willDisappear() override;

    // Nothing for an empty name, the current page or a name that is no
    // direct child.
    void selectPage(const std::string& name);
    void showCurrentPage();
    bool onEvent(Event* event) override;

    const std::string& getCurrent() const { return m_current; }
    const std::string& getStart() const { return m_start; }

private:
    std::string m_start;
    std::string m_event;
    bool m_reset = false;
    std::string m_current;
};
