#pragma once
// The slot machine's mana counter ("SMMoneyWidget"): the label "value" runs
// from the count it shows to the count the screen announces, over "delay"
// seconds (1.5 when absent), and a change during a run carries the same run
// on to the new target. It follows "e_sm_changed_money", whose JSON
// parameter holds "money" and "operation": "s" shows the count at once, "-"
// takes the money off, "+" adds it (with the sound "sm_money" when the
// counter is at rest), "=" gives bets back (with the sound
// "button_castrslot_clear_01"). Other operations and parameters are ignored.
//
//     <SMMoneyWidget delay="1.5"> <Text name="value"/> </SMMoneyWidget>

#include "core/EventListener.h"
#include "ui/Widget.h"

class Label;

class SMMoneyWidget : public Widget, public EventListener {
public:
    static constexpr double kDefaultDurationMs = 1500.0;

    SMMoneyWidget() = default;
    ~SMMoneyWidget() override;

    // The widget's attributes, then the "value" label and "delay".
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Hears the announcements and starts from 0.
    void enter() override;
    void leave() override;
    // The run's next step, in single precision, and the label with it.
    void update(double& elapsedMs) override;
    // Never consumes.
    bool onEvent(Event* event) override;

    double getShown() const { return m_shown; }
    double getTarget() const { return m_target; }
    double getDuration() const { return m_duration; }
    bool isAtRest() const { return m_shown == m_target; }

private:
    void showValue();

    Label* m_value = nullptr;
    double m_shown = 0.0;
    double m_target = 0.0;
    double m_from = 0.0;
    double m_elapsed = 0.0;
    double m_duration = 0.0;
};
