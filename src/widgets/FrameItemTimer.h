#pragma once
// Shows how long a time-limited good stays active: while the good is owned
// or active, the child label "time" counts its remaining time down in the
// short time format, its first colon blinking once a second; otherwise, or
// once the time has run out, the label is hidden. The good's status is read
// at enter and when the good itself sends the configured event. Layout key
// "FrameItemTimer".

#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "ui/Widget.h"

class CommodityFrame;
class Label;

class FrameItemTimer : public Widget, public EventListener {
public:
    // The widget attributes, then "commodity" and "event".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Binds the good (only a time-limited one) and the label, hides the
    // label, reads the status and listens for the event.
    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    // Only the configured event sent by the bound good refreshes the status.
    bool onEvent(Event* event) override;

    // Status 1 (owned) or 2 (active) starts the countdown; any other stops it.
    void refreshStatus();
    void tick();

    bool isActive() const { return m_active; }
    CommodityFrame* getCommodity() const { return m_frame; }

private:
    void setActive(bool active);

    std::string m_commodityName;
    std::string m_eventName;
    // Goods live as long as the application; the widget never outlives it.
    CommodityFrame* m_frame = nullptr;
    WidgetHandle<Label> m_timeLabel;
    bool m_active = false;
    // The text changes once a second: the frames between leave it alone
    // rather than format the same text again.
    int64_t m_shownSeconds = -1;
    uint32_t m_shownColour = 0;
};
