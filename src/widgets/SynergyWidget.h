#pragma once
// The light-power gauge: its child "_mask" is a progress bar laid over the
// gauge whose value is the unpowered share. A rise of the power shows at the
// next entry; a drop eases from the old value once
// "pentagram_power_changed_d" asks for the animation. It hears the power
// events for its whole life, so changes made while another screen shows are
// not missed. Layout key "SynergyWidget".

#include <cstdint>
#include <string>

#include "core/EventListener.h"
#include "ui/ProgressBarWidget.h"
#include "ui/Widget.h"

class SynergyWidget : public Widget, public EventListener {
public:
    // The remaining gap the eased value closes each frame, whatever the
    // frame's length.
    static constexpr float kEaseStep = 0.013f * 2.0f;

    SynergyWidget();
    ~SynergyWidget() override;

    // The widget's attributes; then all three values take the current power.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Finds the mask and shows the value kept for this entry.
    void enter() override;
    // The next entry starts from the latest power.
    void willDisappear() override;
    void update(double& elapsedMs) override;
    bool onEvent(Event* event) override;

    int32_t getShownValue() const { return m_shownValue; }
    int32_t getTargetValue() const { return m_targetValue; }
    float getDisplayedValue() const { return m_displayedValue; }
    bool isAnimating() const { return m_animating; }
    ProgressBarWidget* getMask() const { return m_mask.get(); }

private:
    void takeCurrentPower();

    WidgetHandle<ProgressBarWidget> m_mask;
    int32_t m_shownValue = 0;
    int32_t m_targetValue = 0;
    float m_displayedValue = 0.0f;
    bool m_animating = false;
};
