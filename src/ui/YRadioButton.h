#pragma once
// A check button in a named group of a named screen: when its delegate
// accepts turning it on, it announces "event_radio_button_change" and every
// other button of the same screen and group turns off. A button that is on
// takes no taps. Layout key "RadioButton". It hears the event for its whole
// life; the delegate is not owned.

#include <string>

#include "core/EventListener.h"
#include "ui/YCheckButton.h"

class YRadioButton : public YCheckButton, public EventListener {
public:
    YRadioButton();
    explicit YRadioButton(const std::string& name);
    ~YRadioButton() override;

    // "layout" (absent or "current": the screen shown while the file is
    // read) and "group", then the check button's attributes.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Refused while on, read-only or pending.
    bool touchDown(const ofPoint& point) override;
    // Ignored while on.
    void touchUp(const ofPoint& point) override;
    // Asks the radio delegate.
    void requestChange() override;
    // An accepted change is announced to the group.
    void applyChange(bool accepted) override;
    // Another button of this screen and group turned on: this one goes off
    // without asking its delegate. Never consumed.
    bool onEvent(Event* event) override;

    void setRadioDelegate(YCheckButtonDelegate* delegate) { m_radioDelegate = delegate; }
    YCheckButtonDelegate* getRadioDelegate() const { return m_radioDelegate; }
    const std::string& getRadioLayout() const { return m_radioLayout; }
    void setRadioLayout(const std::string& layout) { m_radioLayout = layout; }
    const std::string& getRadioGroup() const { return m_radioGroup; }
    void setRadioGroup(const std::string& group) { m_radioGroup = group; }

    // The registry name of the screen being shown; empty while none is.
    static std::string currentLayoutName();

private:
    std::string m_radioLayout;
    std::string m_radioGroup;
    YCheckButtonDelegate* m_radioDelegate = nullptr;
};
