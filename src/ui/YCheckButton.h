#pragma once
// An on/off switch whose change its owner confirms. A tap turns it pending
// (the "on" or "off" child at half alpha) and asks the check delegate, which
// answers through the completion, at once or later on the main thread:
// accepted settles on the new state, refused goes back, both at full alpha.
// Layout key "CheckButton". The delegate is not owned.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/YButton.h"

class YCheckButton;

// Asked to confirm a change. Call the completion with true to accept it and
// false to refuse it; a completion called after the button has gone does
// nothing.
class YCheckButtonDelegate {
public:
    virtual ~YCheckButtonDelegate() = default;
    virtual void checkButtonWillChange(YCheckButton* button, std::function<void(bool)> completion) = 0;
};

class YCheckButton : public YButton {
public:
    enum CheckState : int32_t {
        kOn = 0,
        kTurningOff = 1,  // on, pending
        kOff = 2,
        kTurningOn = 3,  // off, pending
    };

    YCheckButton();
    explicit YCheckButton(const std::string& name);

    // The button's attributes, then "read_only" ("1" or "true").
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Finds the "on" and "off" children and shows the state before the
    // button's own enter.
    void enter() override;
    // Refused while read-only or pending.
    bool touchDown(const ofPoint& point) override;
    // A release that will click turns the switch pending first; one outside
    // leaves the state as it was.
    void touchUp(const ofPoint& point) override;
    // Asks the check delegate while pending; the button delegate is not told.
    void click() override;

    virtual void requestChange();
    // Accepted: pending-off goes off, anything else on. Refused: pending-off
    // goes back on, anything else off.
    virtual void applyChange(bool accepted);
    // "on" shows in the on states and "off" in the off states, each at half
    // alpha while pending; only when both children exist.
    void updateState();

    bool isPending() const { return checkState == kTurningOff || checkState == kTurningOn; }
    void setCheckDelegate(YCheckButtonDelegate* delegate) { m_checkDelegate = delegate; }
    YCheckButtonDelegate* getCheckDelegate() const { return m_checkDelegate; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Owners read and set it directly, then call updateState.
    int32_t checkState = kOff;

protected:
    // The completion handed to a delegate: applyChange on this button while
    // it lives.
    std::function<void(bool)> completion();
    // The pending step of a release inside, then the button's release.
    void releaseInto(const ofPoint& point);

private:
    YCheckButtonDelegate* m_checkDelegate = nullptr;
    WidgetHandle<Widget> m_onChild;
    WidgetHandle<Widget> m_offChild;
    bool m_readOnly = false;
};
