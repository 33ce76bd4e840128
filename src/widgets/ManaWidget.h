#pragma once
// The player's mana ("ManaWidget"): the count in the "value" label, the
// "icon" just before the number and the "glow" centred on it, whatever the
// number's width. It follows every change of the goods.
//
//     <ManaWidget> <Text name="value" align="3"/> <Image name="icon"/> <Image name="glow"/> </ManaWidget>

#include <cstdint>

#include "core/EventListener.h"
#include "ui/Widget.h"

class Commodity;

class ManaWidget : public Widget, public EventListener {
public:
    // What every mana widget shares: a blink's time, whether one runs, and
    // the colour it flashes in (the "value" label's "flash_color").
    struct BlinkState {
        double elapsedMs = 0.0;
        bool active = false;
        uint32_t flashColor = 0xFFFF0000u;
    };

    // Finds the good "mana" once; without it the widget shows nothing.
    ManaWidget();
    ~ManaWidget() override;

    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;
    // "commodity_cgf_changed" and "blink_mana" refresh, "update_mana_widget"
    // enters again.
    bool onEvent(Event* event) override;

    void refresh();
    int32_t getLastCount() const { return m_lastCount; }
    static BlinkState& blinkState();

private:
    Commodity* m_mana = nullptr;
    int32_t m_lastCount = 0;
};
