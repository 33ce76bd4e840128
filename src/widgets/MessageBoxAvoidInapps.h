#pragma once
// The message box the shop shows in place of a purchase while purchases
// through the store are switched off ("steam_inapp_enable"): three lines of
// explanation ("text1" to "text3", drawn a little smaller, smaller still for
// Korean and Japanese) and a "yes" button that switches purchases on. Every
// button closes the box as a cancel (result 4); the widget that opened it
// learns of the change through its own dialog delegate.

#include <string>

#include "ui/DialogDelegate.h"
#include "ui/YMessageBox.h"

class MessageBoxAvoidInapps : public YMessageBox, public DialogDelegate {
public:
    static const char* const kLayout;

    explicit MessageBoxAvoidInapps(const std::string& layoutPath = kLayout);

    // The box's own entering, the three texts scaled by the language, and
    // the box as the delegate of all its buttons.
    void enter() override;
    // "yes" flips "steam_inapp_enable" and lets the screens nobody holds go;
    // every button then cancels. Taps while the box goes are ignored, so a
    // second tap on "yes" cannot flip the setting back.
    void buttonClicked(YButton* button) override;
};
