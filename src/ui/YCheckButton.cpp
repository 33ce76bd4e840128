/*
 * Runs a switch that waits for its delegate before it changes. enter finds the "on" and "off"
 * children and shows the current state. A touch released inside the button moves kOn to
 * kTurningOff or kOff to kTurningOn, and click then hands the delegate a completion. applyChange
 * settles the state from the delegate's answer. Presses are refused while read-only or pending.
 */
#include "ui/YCheckButton.h"

#include <tinyxml.h>


YCheckButton::YCheckButton() = default;

YCheckButton::YCheckButton(const std::string& name) : YButton(name) {}

void YCheckButton::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    if (!element) return;
    YButton::loadFromXml(basePath, element);
    if (const std::string* readOnly = element->Attribute(std::string("read_only")))
        m_readOnly = *readOnly == "true" || *readOnly == "1";
}

void YCheckButton::enter() {
    m_onChild = findChild("on", false);
    m_offChild = findChild("off", false);
    updateState();
    YButton::enter();
}

void YCheckButton::updateState() {
    Widget* on = m_onChild.get();
    Widget* off = m_offChild.get();
    if (!on || !off) return;
    // kTurningOff counts as on, so a switch waiting to turn off still shows its "on" child, at
    // half alpha, until the delegate answers.
    const bool isOn = checkState == kOn || checkState == kTurningOff;
    on->setVisible(isOn);
    on->setAlpha(checkState == kTurningOff ? 0.5f : 1.0f);
    off->setVisible(!isOn);
    off->setAlpha(checkState == kTurningOn ? 0.5f : 1.0f);
}

bool YCheckButton::touchDown(const ofPoint& point) {
    if (m_readOnly || isPending()) return false;
    return YButton::touchDown(point);
}

void YCheckButton::touchUp(const ofPoint& point) {
    if (m_readOnly) return;
    // A release without a press goes straight to the button and leaves the state alone.
    if (!isPressed()) {
        YButton::touchUp(point);
        return;
    }
    if (isPending()) return;
    releaseInto(point);
}

void YCheckButton::releaseInto(const ofPoint& point) {
    // Only a release that clicks asks the delegate; turning pending on any
    // other would leave the switch pending with nobody asked, deaf to taps.
    if (isEnabled() && m_localBounds.inside(toLocal(point))) {
        // The kOn test runs first and gives kTurningOff, which the kOff test below no longer
        // matches, so one release moves exactly one step.
        if (checkState == kOn) checkState = kTurningOff;
        if (checkState == kOff) checkState = kTurningOn;
        updateState();
    }
    YButton::touchUp(point);
}

void YCheckButton::click() {
    if (isPending()) requestChange();
}

std::function<void(bool)> YCheckButton::completion() {
    // The lambda captures the handle rather than this, so an answer that arrives after the button
    // has gone finds nothing to change.
    WidgetHandle<YCheckButton> self(this);
    return [self](bool accepted) {
        if (YCheckButton* button = self.get()) button->applyChange(accepted);
    };
}

void YCheckButton::requestChange() {
    // With no check delegate the switch stays pending, and touchDown refuses every press until an
    // owner sets checkState.
    if (m_checkDelegate) m_checkDelegate->checkButtonWillChange(this, completion());
}

void YCheckButton::applyChange(bool accepted) {
    if (accepted) {
        checkState = checkState == kTurningOff ? kOff : kOn;
    } else {
        checkState = checkState == kTurningOff ? kOn : kOff;
    }
    updateState();
}
