#pragma once
// The language screen ("LayoutLanguage"): the buttons of the container
// "field", each named by its language code and showing "ON" when marked
// and "OFF" otherwise; the command "language_change" asks to switch to the
// marked language and goes back. Made and owned by the screen registry;
// main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/DialogDelegate.h"
#include "ui/Layout.h"
#include "ui/YButton.h"

class LayoutLanguage : public Layout, public YButtonDelegate, public DialogDelegate {
public:
    static constexpr int32_t kConfirmBox = 0;

    LayoutLanguage();

    // Reads the current code and marks it.
    void enter() override;
    void buttonClicked(YButton* button) override;
    bool handleCommand(const std::string& name, const std::vector<std::string>& params) override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;

    // Marks the code: "ON" of the button of that name in "field", "OFF" of
    // the others.
    void showLanguage(const std::string& code);

    const std::string& chosenLanguage() const { return m_chosenLanguage; }
    const std::string& currentLanguage() const { return m_currentLanguage; }

private:
    std::string m_chosenLanguage;
    std::string m_currentLanguage;
};

// In the container, "ON" of the language button of that name and "OFF" of
// every other language button; widgets that are no buttons are left alone.
void markLanguageButton(Widget* container, const std::string& buttonName);
// What both language choices do once the player said yes: sends
// "event_change_language" with "<old>-><new>" and stores the new code under
// "options_language".
void storeLanguageChoice(void* sender, const std::string& code);
// Switches the game's texts to the language stored in "options_language":
// the localisation and its characters, the quotes and the small font.
void applyStoredLanguage();
