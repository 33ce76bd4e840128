#pragma once
// The buttons of the play screens' toolbars. A ToolbarButton flashes a tap
// picture centred behind its own picture while it is held and for 300 ms
// after a click released inside it. A ShopToolbarButton also shows the
// player's mana in its direct child "price_tag" and follows every change of
// the goods while its screen is entered. Layout keys "ToolbarButton" and
// "ShopToolbarButton". Main thread only.

#include <string>

#include "core/EventListener.h"
#include "ui/YButton.h"

class ScalingImage;

class ToolbarButton : public YButton {
public:
    static constexpr double kTapMs = 300.0;
    static const char* const kDefaultTap;

    ToolbarButton();
    ~ToolbarButton() override;

    // The button's attributes, then "tap" (default "/toolbar/tap.png"; ""
    // loads no tap picture).
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    void loadResources(bool async) override;
    void unloadResources() override;
    void touchUp(const ofPoint& point) override;
    void update(double& elapsedMs) override;
    // The tap picture under the button's own one while it is due.
    void drawSelf() override;

    const std::string& getTapPath() const { return m_tapPath; }
    ScalingImage* getTapImage() const { return m_tapImage; }
    double getTapCountdown() const { return m_tapCountdown; }

private:
    std::string m_tapPath = kDefaultTap;
    ScalingImage* m_tapImage = nullptr;
    double m_tapCountdown = 0.0;
};

class ShopToolbarButton : public ToolbarButton, public EventListener {
public:
    ShopToolbarButton() = default;
    ~ShopToolbarButton() override;

    // Shows the mana and follows the goods from now on.
    void enter() override;
    void leave() override;
    bool onEvent(Event* event) override;
    // The mana count on "price_tag"; nothing without the tag or the good.
    void refreshPrice();
};
