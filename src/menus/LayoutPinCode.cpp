/*
 * Runs the kids-mode PIN screen. enter() reads the kids-mode setting, replaces a plain stored code
 * with a hashed one, and picks check mode or set mode. Each digit click fills one place, from the
 * last place to the first, and the fourth click calls evaluate(). In set mode the entry is kept
 * and confirm mode follows after kDelayMs. A matching confirmation stores a fresh salted hash and
 * switches kids mode on; in check mode, a matching entry switches it off. update() counts down the
 * timers that restart a mode or go back, and commonEnd() applies and announces the new state.
 */
#include "menus/LayoutPinCode.h"

#include <cstdlib>
#include <random>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "menus/MenuServices.h"
#include "shop/BoxServices.h"
#include "ui/UiServices.h"
#include "utils/Pbkdf2.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"
#include "widgets/ElementImage.h"
#include "widgets/ElementSlot.h"

// The index is the digit's value, so button "element_N" shows kDigitElements[N].
const char* const LayoutPinCode::kDigitElements[10] = {"Human", "Air",   "Earth", "Fire", "Life",
                                                       "Metal", "Tree",  "Water", "Fish", "Book"};

namespace {

// A stored form is "h1:", then 32 hex characters of salt, then ":", then 64 hex characters of key:
// 100 characters in all, which is what isHashedCode checks.
constexpr const char* kHashPrefix = "h1:";
constexpr uint32_t kIterations = 10000;
constexpr size_t kSaltBytes = 16;
constexpr size_t kKeyBytes = 32;
constexpr const char* kDigitPrefix = "element_";
constexpr const char* kElementProperty = "elementName";

// The 32 key bytes become 64 hex characters, the length isHashedCode expects after the colon.
std::string derive(const std::string& digits, const std::string& salt) {
    const std::string key = pbkdf2HmacSha256(digits, salt, kIterations, kKeyBytes);
    return bytesToHex(key.data(), key.size());
}

bool allDigits(const std::string& text) {
    // Empty text is not a digit string, so a missing code is never taken for a plain legacy code.
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string fromHex(const std::string& hex) {
    std::string bytes;
    // Each byte takes two hex characters. An odd length, or a pair that strtol cannot read whole,
    // gives an empty result, and isHashedCode rejects that.
    if (hex.size() % 2 != 0) return bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const std::string pair = hex.substr(i, 2);
        char* end = nullptr;
        const long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) return std::string();
        bytes += static_cast<char>(value);
    }
    return bytes;
}

void playSound(const char* name) {
    // Without game services the sound is simply skipped.
    if (GameServices* services = gameServices()) services->playSound(name);
}

}  // namespace

LayoutPinCode::LayoutPinCode() = default;

std::string LayoutPinCode::hashCode(const std::string& digits) {
    std::random_device source;
    std::string salt;
    // Each salt byte is the low 8 bits of one random_device draw. Two hashes of the same digits
    // therefore differ, and only matchesCode, which reuses the stored salt, can compare them.
    for (size_t i = 0; i < kSaltBytes; ++i) salt += static_cast<char>(source() & 0xFF);
    const std::string saltHex = bytesToHex(salt.data(), salt.size());
    return kHashPrefix + saltHex + ":" + derive(digits, salt);
}

bool LayoutPinCode::isHashedCode(const std::string& stored) {
    // Worked case: the prefix takes 3 characters, the 32 salt characters end where the colon must
    // sit, at index 35, and the 64 key characters bring the total to 100.
    if (stored.compare(0, 3, kHashPrefix) != 0) return false;
    const size_t colon = stored.find(':', 3);
    return colon != std::string::npos && colon == 3 + kSaltBytes * 2 && stored.size() == colon + 1 + kKeyBytes * 2 &&
           !fromHex(stored.substr(3, kSaltBytes * 2)).empty();
}

bool LayoutPinCode::matchesCode(const std::string& stored, const std::string& digits) {
    if (!isHashedCode(stored)) return false;
    // The salt follows "h1:". The expected key starts at index 36, just past the colon.
    const std::string salt = fromHex(stored.substr(3, kSaltBytes * 2));
    const std::string expected = stored.substr(4 + kSaltBytes * 2);
    const std::string actual = derive(digits, salt);
    // Compared in full whatever differs first.
    unsigned char difference = 0;
    // isHashedCode has fixed expected at 64 characters, the same length derive returns, so
    // indexing actual stays in range.
    for (size_t i = 0; i < expected.size(); ++i) difference |= static_cast<unsigned char>(expected[i] ^ actual[i]);
    return difference == 0;
}

bool LayoutPinCode::convertLegacyCode(Config& config) {
    const std::string stored = config.getString(ConfigKey::options_pin_code);
    // Only an all-digit value of at most ten characters counts as a plain code. "-1", a hashed
    // form and an empty value all fail here.
    if (!allDigits(stored) || stored.size() > 10) return false;
    const unsigned long number = std::strtoul(stored.c_str(), nullptr, 10);
    std::string digits;
    // Places 1000, 100, 10 and 1 give the last four decimal digits with leading zeros. "427"
    // becomes "0427", the same text enteredDigits builds.
    for (unsigned long place = 1000; place > 0; place /= 10) digits += static_cast<char>('0' + (number / place) % 10);
    config.setString(ConfigKey::options_pin_code, hashCode(digits));
    logMessage(OF_NOTICE, "kids mode: the code stored in the clear is now kept as a salted hash");
    return true;
}

void LayoutPinCode::enter() {
    Layout::enter();
    setButtonDelegate(this, false);
    // Both entries are reset, so a half-finished entry from an earlier visit is never confirmed
    // against.
    m_entered.fill(-1);
    m_firstEntry.fill(-1);
    m_storedCode.clear();

    Config* config = appConfig();
    bool kidsOn = config && isWholeNonZero(config->getString(ConfigKey::options_kids_safe));
    if (kidsOn) {
        // Runs before the code is read, so an old plain code is read back in hashed form.
        convertLegacyCode(*config);
        m_storedCode = config->getString(ConfigKey::options_pin_code);
        if (!isHashedCode(m_storedCode)) {
            // Nothing to check against: the player chooses a new code.
            logMessage(OF_WARNING, "kids mode is on without a stored code; asking for a new one");
            m_storedCode.clear();
            kidsOn = false;
        }
    }

    // The pictures are added as children, so dressing the buttons on every entry would stack them.
    if (!m_digitsDressed) {
        for (int digit = 0; digit < 10; ++digit) {
            auto* button = dynamic_cast<YButton*>(findChild(kDigitPrefix + std::to_string(digit), true));
            if (!button) continue;
            auto* image = new ElementImage(kDigitElements[digit]);
            image->setOwned(true);
            button->addChild(image, 0, true);
            const ofRectangle frame = image->getFrame();
            // Each button takes its picture's size, so the touch area matches the picture.
            button->setSize(ofRectangle(0.0f, 0.0f, frame.width, frame.height));
            button->setDelegate(this);
            // buttonClicked reads this property back to choose the picture it places.
            button->set(kElementProperty, kDigitElements[digit]);
        }
        m_digitsDressed = true;
    }
    setMode(kidsOn ? kCheck : kSet);
    // A timer of zero means idle; update only counts down the non-zero ones.
    m_refreshTimer = 0.0;
    m_backTimer = 0.0;
}

void LayoutPinCode::setMode(int mode) {
    m_mode = mode;
    logMessage(OF_NOTICE, "kids mode: the PIN screen asks in mode %d", mode);
    // title_0, title_1 and title_2 stand for kCheck, kSet and kConfirm, which are 0, 1 and 2.
    for (int i = 0; i < 3; ++i)
        if (Widget* title = findChild("title_" + std::to_string(i), true)) title->setVisible(mode == i);
    for (int i = 0; i < 4; ++i)
        if (auto* place = dynamic_cast<ElementSlot*>(findChild("place" + std::to_string(i), true)))
            place->setElement(nullptr);
    m_entered.fill(-1);
    // Filling starts at place3 and moves down to place0, so m_entered[3] holds the first digit
    // entered.
    m_cursor = 3;
}

void LayoutPinCode::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    if (m_refreshTimer != 0.0) {
        m_refreshTimer -= elapsedMs;
        if (m_refreshTimer <= 0.0) {
            setMode(m_nextMode);
            m_refreshTimer = 0.0;
        }
    }
    if (m_backTimer != 0.0) {
        m_backTimer -= elapsedMs;
        if (m_backTimer <= 0.0) {
            m_backTimer = 0.0;
            // The success path sets this timer; when it runs out the screen goes back to the
            // previous one.
            if (UiServices* screens = uiServices()) screens->changeLayout("back", "");
        }
    }
}

void LayoutPinCode::buttonClicked(YButton* button) {
    if (!button) return;
    const std::string& name = button->getName();
    // "element_" has 8 characters, so atoi reads what follows it: "element_7" gives 7.
    if (name.compare(0, 8, kDigitPrefix) != 0) return;
    const int digit = std::atoi(name.c_str() + 8);
    // After the fourth digit the cursor is -1 until setMode resets it, so clicks during the delay
    // are ignored.
    if (m_cursor < 0 || digit < 0 || digit > 9) return;
    auto* place = dynamic_cast<ElementSlot*>(findChild("place" + std::to_string(m_cursor), true));
    if (!place) return;
    // The picture is named by the button's property, with the table entry as fallback.
    place->setElement(new ElementImage(button->getValue(kElementProperty, kDigitElements[digit])));
    m_entered[m_cursor] = digit;
    --m_cursor;
    if (m_cursor < 0) evaluate();
}

std::string LayoutPinCode::enteredDigits() const {
    std::string digits;
    // Places filled 3, 2, 1, 0 with 0, 4, 2, 7 give "0427".
    for (int i = 3; i >= 0; --i) digits += static_cast<char>('0' + m_entered[i]);
    return digits;
}

void LayoutPinCode::evaluate() {
    Config* config = appConfig();
    if (m_mode == kSet) {
        // The first entry is kept for the comparison in confirm mode. The mode changes only after
        // kDelayMs, and until then the cursor at -1 blocks further input.
        m_firstEntry = m_entered;
        m_nextMode = kConfirm;
        m_refreshTimer = kDelayMs;
        return;
    }
    if (m_mode == kConfirm) {
        // On a mismatch, both entries go to enterCheatSequence in array order, where index 0 holds
        // the last digit entered; then the player starts over in set mode.
        if (m_entered != m_firstEntry) {
            if (MenuServices* menus = menuServices()) {
                menus->enterCheatSequence(std::vector<int32_t>(m_entered.begin(), m_entered.end()),
                                          std::vector<int32_t>(m_firstEntry.begin(), m_firstEntry.end()));
            }
            playSound("no");
            m_nextMode = kSet;
            m_refreshTimer = kDelayMs;
            return;
        }
        // Without a config nothing is stored, but the events and the return to the previous screen
        // still happen.
        if (config) {
            config->setBool(ConfigKey::options_kids_safe, true);
            m_storedCode = hashCode(enteredDigits());
            config->setString(ConfigKey::options_pin_code, m_storedCode);
        }
        m_backTimer = kDelayMs;
        // Parameter 1 announces kids mode on; the check path sends 0 for off.
        sendEventByName(event_kids_safe_toggle, this, EventParameter::fromNumber(1));
        playSound("children_mode_on");
        commonEnd();
        return;
    }
    // Check mode compares against the form enter() read, and fails if none was stored.
    if (!matchesCode(m_storedCode, enteredDigits())) {
        if (BoxServices* boxes = boxServices()) boxes->showMessageBox(nullptr, 0, "PINCODE_WRONG_CODE", "DISMISS", "");
        playSound("no");
        m_nextMode = kCheck;
        m_refreshTimer = kDelayMs;
        return;
    }
    if (config) config->setBool(ConfigKey::options_kids_safe, false);
    m_backTimer = kDelayMs;
    sendEventByName(event_kids_safe_toggle, this, EventParameter::fromNumber(0));
    commonEnd();
}

void LayoutPinCode::commonEnd() {
    if (GameFlow* flow = currentGameFlow()) flow->applyKidsSafe();
    Config* config = appConfig();
    // The setting is read again after applyKidsSafe, so the announced value is what is stored, or
    // false when there is no config.
    bool kidsOn = config && isWholeNonZero(config->getString(ConfigKey::options_kids_safe));
    sendEventByName("kids_mode_change", this, EventParameter::fromObject(&kidsOn));
}
