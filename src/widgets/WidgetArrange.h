#pragma once
// Lays the children of a container out as a flow: left to right in rows that
// wrap at the container's width, with the "spring" gaps between items and
// rows, then refits the container. Shop lists name their items after in-app
// products, so it also shows each item's sale badge ("is_action") while the
// product has a timed bonus and its plain badge ("default") otherwise. It
// arranges on every entry and after every in-app purchase, which it hears for
// its whole life. Layout key "WidgetArrange".

#include <string>

#include "core/EventListener.h"
#include "utils/ofTypes.h"
#include "ui/Widget.h"

class WidgetArrange : public Widget, public EventListener {
public:
    WidgetArrange();
    ~WidgetArrange() override;

    // The widget's attributes, then "container" and "spring" ("x,y").
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void enter() override;
    bool onEvent(Event* event) override;

    // Finds the container anywhere below this widget's parent, sets the
    // badges and places the container's children. Without a parent or a
    // container nothing changes (logged once per widget).
    void arrange();
    void updateActionBadges();

    const std::string& getContainerName() const { return m_containerName; }
    const ofPoint& getSpring() const { return m_spring; }

private:
    Widget* findContainer();

    std::string m_containerName;
    WidgetHandle<Widget> m_container;
    ofPoint m_spring{0.0f, 0.0f, 0.0f};
    bool m_missingLogged = false;
};
