#pragma once
// The push button of every screen: an image with one picture per named
// state, a pressed picture laid over it or a pair of press animations, a
// glow while the mouse hovers over it, and a click that plays its sound,
// dispatches its commands, sends its events, posts its messages, tells its
// delegate and announces "e_user_interaction", in that order. Layout key
// "Button". The press animations and the pressed overlay are children of
// the button; the delegate is not owned.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Command.h"
#include "ui/YImage.h"

class AnimationController;
class ScalingImage;
class YButton;
class YEvent;

// Told of clicks. Screens, dialogs and game widgets implement it and are set
// on a button, or on every button below a widget with setButtonDelegate.
class YButtonDelegate {
public:
    virtual ~YButtonDelegate() = default;
    virtual void buttonPressed(YButton* button) { (void)button; }
    virtual void buttonClicked(YButton* button) = 0;
};

class YButton : public YImage {
public:
    // Hover tracking and glow; the press animations.
    static constexpr uint32_t kFlagHover = 0x100;
    static constexpr uint32_t kFlagPressEffects = 0x200;

    YButton();
    explicit YButton(const std::string& name);
    ~YButton() override;

    // The widget attributes, then "image", "pressed", "sound", "hoverable",
    // the "Click" commands, the "State" pictures, the two press animations
    // (a direct child "button_down_effect" / "button_up_effect", else one
    // made from "interface/button_down_effect.xml" /
    // "interface/button_up_effect.xml"), "flip_x", "flip_y", the "Event"s
    // and the "Message"s. An image's own attributes are not read.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;

    // Shows the current state's picture, undoes the press scale and finds
    // the children shown per state ("pressed", "normal", "default" and one
    // per named state); the "normal" ones show.
    void enter() override;
    void leave() override;
    // Every state's picture from the image cache (only queued when async).
    void loadResources(bool async) override;
    // Releases every state's picture by path; a picture handed over with
    // setTexture stays.
    void unloadResources() override;

    // Children first; then, when enabled, a press strictly inside.
    bool touchDown(const ofPoint& point) override;
    // A press that leaves the bounds ends its visuals and never clicks.
    void touchMoved(const ofPoint& point) override;
    // A release strictly inside a press clicks.
    void touchUp(const ofPoint& point) override;
    void touchCancelled(const ofPoint& point) override;
    // Hover tracking: true while the point is inside a hoverable button. The
    // hover sound is the button's property "sfx_btn_hover".
    bool mouseMoved(const ofPoint& point) override;
    // The glow rises by 2.5 a second while hovered and falls by 2.0 a second
    // otherwise; a hover is tested again against the last pointer position.
    void update(double& elapsedMs) override;

    // The transform's scale multiplied by the press scale while drawing.
    void beginDraw() override;
    // The picture, then the glow: the picture again, added at 0.3 x alpha x
    // glow.
    void drawSelf() override;
    // A button without a size in its layout grows with its children.
    void onChildResized() override;

    // The default state's picture, handed over by the caller, who keeps
    // (and releases) its own reference.
    void setTexture(ScalingImage* image) override;
    ScalingImage* getTexture() const override;

    bool isButton() const override { return true; }

    // Shows the state's picture (a state without one keeps the picture
    // shown so far) and children; only the look changes.
    void setState(const std::string& name);
    const std::string& getState() const { return m_currentState; }
    // A press and a click from code, even when touches are refused.
    void press() override;
    // The click: the visuals of the release, then the sound, the commands,
    // the events, the messages, the delegate and "e_user_interaction".
    void performClick();
    // Tells the delegate.
    virtual void click();
    void addCommand(const std::string& name, const std::string& param, const std::string& handler);
    void clearCommands() { m_clickCommands.clear(); }
    // Switches the press animations on, making them when there are none.
    void loadEffects();
    ScalingImage* stateTexture(const std::string& name) const;
    void refreshTexture();
    // Shows the children of that state and hides the others; "" is
    // "default". A name no child is registered under changes nothing.
    void showStateChildren(const std::string& name);

    void setDelegate(YButtonDelegate* delegate) { m_delegate = delegate; }
    YButtonDelegate* getDelegate() const { return m_delegate; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    void setHoverable(bool hoverable) { m_hoverable = hoverable; }
    bool isHoverable() const { return m_hoverable; }
    bool isHovered() const { return m_hovered; }
    bool isPressed() const { return m_pressed; }
    float getHighlight() const { return m_highlight; }
    void setFlags(uint32_t flags) { m_flags = flags; }
    uint32_t getFlags() const { return m_flags; }
    void setPressScale(const ofPoint& scale) { m_pressScale = scale; }
    const ofPoint& getPressScale() const { return m_pressScale; }
    void setClickSound(const std::string& sound) { m_clickSound = sound; }
    const std::string& getClickSound() const { return m_clickSound; }
    const std::vector<Command>& getClickCommands() const { return m_clickCommands; }
    const std::map<std::string, std::string>& getStateImages() const { return m_stateImages; }
    const std::vector<std::pair<std::string, std::string>>& getClickMessages() const { return m_clickMessages; }
    size_t getClickEventCount() const { return m_clickEvents.size(); }
    bool hasPressedImage() const { return m_hasPressedImage; }
    AnimationController* getDownEffect() const;
    AnimationController* getUpEffect() const;
    YImage* getPressedOverlay() const { return m_pressedOverlay; }

protected:
    void setHovered(bool hovered) { m_hovered = hovered; }
    // The sound named by the property "sfx_btn_hover", when there is one.
    void playHoverSound();

private:
    // The press visuals end: the overlay goes, or the up animation plays.
    void unpress();
    void removePressedOverlay();
    void stopDownPlayUp();
    AnimationController* findOrMakeEffect(const std::string& name, const std::string& file);

    std::vector<Command> m_clickCommands;
    std::string m_clickSound = "click";
    bool m_hoverable = true;
    bool m_hovered = false;
    WidgetHandle<AnimationController> m_downEffect;
    WidgetHandle<AnimationController> m_upEffect;
    YButtonDelegate* m_delegate = nullptr;
    std::map<std::string, WidgetHandle<Widget>> m_stateChildren;
    std::map<std::string, std::string> m_stateImages;
    std::map<std::string, ScalingImage*> m_stateTextures;
    bool m_enabled = true;
    bool m_pressed = false;
    float m_highlight = 0.0f;
    ofPoint m_pressScale{1.0f, 1.0f, 0.0f};
    std::string m_currentState;
    uint32_t m_flags = kFlagHover | kFlagPressEffects;
    std::vector<std::unique_ptr<YEvent>> m_clickEvents;
    // Made on a press with a pressed picture; a child while it shows. The
    // button deletes it.
    YImage* m_pressedOverlay = nullptr;
    std::vector<std::pair<std::string, std::string>> m_clickMessages;
    bool m_hasPressedImage = false;
};
