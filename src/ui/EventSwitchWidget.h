#pragma once
// An invisible widget of the layout files that turns events into other
// events: while its screen is shown and the switch is on, each heard event
// named by a "Case" sends, in file order, the events of the "Group" the case
// selects. A control event switches it on or off by its JSON parameter's
// boolean "enable"; the state survives leaving and re-entering the screen.
// Heard events are never consumed. Layout key "EventSwitchWidget".

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/EventListener.h"
#include "core/YEvent.h"
#include "ui/Widget.h"

class EventSwitchWidget : public Widget, public EventListener {
public:
    EventSwitchWidget() = default;

    // After the widget's own reading: "Case" children ("id" is the heard
    // event, "group" the group it selects; a later id replaces an earlier),
    // "Group" children (their "Event" children, sent with this widget as
    // sender), then the "event" (control event) and "enable" attributes,
    // each unchanged when absent. Elements without "id" are skipped.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Listens to every case name and the control event from here...
    void enter() override;
    // ...to here.
    void willDisappear() override;

    bool onEvent(Event* event) override;

    std::map<std::string, std::string> cases;
    // Shared only with a send in progress, so that a listener deleting this
    // widget mid-send does not free the event the bus is still handing out.
    std::map<std::string, std::vector<std::shared_ptr<YEvent>>> groups;
    std::string controlEvent;
    bool switchEnabled = false;

private:
    // Groups may send events that other switches turn back into this one's
    // cases; a chain that never ends is cut at this many nested sends.
    static constexpr int kMaxNestedSends = 32;
    int m_nestedSends = 0;
};
