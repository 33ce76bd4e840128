#pragma once
// The promotion panel's button container: of its direct child buttons it
// shows one at a time, drawn at random by each button's weight (property
// "chance", 1 when absent), never the same one twice in a row while another
// may be shown. A clicked button rests for its cool-down, kept in the
// settings, before it may be drawn again. Layout key "PromoButtonSelector".

#include <cstdint>
#include <string>
#include <vector>

#include "ui/YButton.h"

class PromoButtonSelector : public YButton, public YButtonDelegate {
public:
    static constexpr char kStatClick[] = "STAT_PROMO_UNIVERSE_BUTTON_CLICK";

    // The button's own attributes; the first time, the direct child buttons
    // are collected and hidden.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;

    // Hides the button shown so far and shows a newly drawn one; false when
    // none may be shown (show_if false, resting, or weight below 1).
    bool pickButton();
    // Starts the button's cool-down, reports the click as a statistic and
    // passes it on to the outer delegate.
    void buttonClicked(YButton* button) override;

    void setOuterDelegate(YButtonDelegate* delegate) { m_outerDelegate = delegate; }
    YButtonDelegate* getOuterDelegate() const { return m_outerDelegate; }
    YButton* getCurrent() const { return m_current.get(); }
    const std::vector<WidgetHandle<YButton>>& getButtons() const { return m_buttons; }

    // A button's weight: its property "chance" as a decimal integer, 1 when
    // it has none.
    static int64_t weightOf(const YButton& button);
    // A number from 0 to total - 1 off the process's 15-bit random source.
    static int64_t drawBelow(int64_t total);

private:
    std::vector<WidgetHandle<YButton>> m_buttons;
    // Each button's rest-time setting key, made once.
    std::vector<std::string> m_endTimeKeys;
    bool m_collected = false;
    WidgetHandle<YButton> m_current;
    YButtonDelegate* m_outerDelegate = nullptr;
    // The weights of the eligible buttons of one draw, kept between draws so
    // that a pick allocates nothing once warm.
    std::vector<int64_t> m_weights;
};
