#pragma once
// The kids-mode PIN screen ("PinCode"): ten digit buttons dressed with
// element pictures in place of numerals, four places that fill with the
// chosen pictures, and a title per mode. With kids mode off the player
// chooses a code and enters it again, which turns kids mode on; with kids
// mode on the same code in the same order turns it off. The code is never
// kept: "options_pin_code" holds "h1:", a random salt and the PBKDF2-HMAC-
// SHA256 of the four digits. Made and owned by the screen registry; main
// thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/Layout.h"
#include "ui/YButton.h"

class Config;

class LayoutPinCode : public Layout, public YButtonDelegate {
public:
    enum PinMode { kCheck = 0, kSet = 1, kConfirm = 2 };
    // Milliseconds before a mode starts over and before going back.
    static constexpr double kDelayMs = 100.0;
    // The digits' element pictures, 0 to 9.
    static const char* const kDigitElements[10];

    LayoutPinCode();

    // Re-reads the settings and starts in check mode with kids mode on and a
    // code stored, else in set mode; dresses the digits the first time.
    void enter() override;
    // The screen, then the two delays.
    void update(double& elapsedMs) override;
    // A digit button fills the next place; the fourth evaluates the code.
    void buttonClicked(YButton* button) override;

    void setMode(int mode);
    int mode() const { return m_mode; }
    int cursor() const { return m_cursor; }
    const std::array<int32_t, 4>& entered() const { return m_entered; }

    // The stored form of the four digits, the first entered first ("0427");
    // a new random salt each time.
    static std::string hashCode(const std::string& digits);
    // Whether the stored form is that of the digits.
    static bool matchesCode(const std::string& stored, const std::string& digits);
    // A code stored as a plain number (as older versions kept it) is replaced
    // by its stored form; true when it was. A code of "-1", an unreadable one
    // or none is left as it is and counts as none.
    static bool convertLegacyCode(Config& config);
    // A stored form of the current kind.
    static bool isHashedCode(const std::string& stored);

private:
    void evaluate();
    void commonEnd();
    // The entered digits as text, the first entered first.
    std::string enteredDigits() const;

    int m_mode = kSet;
    int m_cursor = 3;
    std::array<int32_t, 4> m_entered{{-1, -1, -1, -1}};
    // The first entry while it waits for its confirmation.
    std::array<int32_t, 4> m_firstEntry{{-1, -1, -1, -1}};
    // The stored form of the code kids mode was switched on with.
    std::string m_storedCode;
    int m_nextMode = kSet;
    double m_refreshTimer = 0.0;
    double m_backTimer = 0.0;
    bool m_digitsDressed = false;
};
