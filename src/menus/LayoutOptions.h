#pragma once
// The options screens. LayoutOptions ("LayoutOptions") shows each of the
// player's switches as a pair of buttons, one visible while the setting is
// on and one while it is off; a click toggles the setting and the pairs are
// drawn again from the settings on the next frame. It also connects and
// disconnects the social check buttons, and gathers the hidden developer
// input: how often the sound pair was clicked between clicks of the music
// pair. LayoutOptionsLandscape ("LayoutOptionsLandscape") adds the language
// list and the purchases pair. Made and owned by the screen registry; main
// thread only, except that a social answer may arrive under the pending
// lock.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/EventManager.h"
#include "core/LivenessToken.h"
#include "ui/Layout.h"
#include "ui/YButton.h"
#include "ui/YCheckButton.h"

struct SocialShareInfo;

class LayoutOptions : public Layout, public YButtonDelegate, public YCheckButtonDelegate, public EventListener {
public:
    // The reference sequence handed to the developer-input table with every
    // four counts; it packs to the table's trigger code.
    static const std::vector<int32_t> kGuardSequence;

    LayoutOptions();
    ~LayoutOptions() override;

    // Buttons get the screen as delegate, the hidden input starts over, the
    // social checks show their connections, and the first frame draws every
    // pair.
    void enter() override;
    void leave() override;
    void update(double& elapsedMs) override;

    void buttonClicked(YButton* button) override;
    // Social check buttons only: switching on asks the social queue to
    // connect and settles when it answers; switching off logs out at once.
    void checkButtonWillChange(YCheckButton* button, std::function<void(bool)> completion) override;
    bool onEvent(Event* event) override;

    // Every pair from the settings and the device, then the bonus pair.
    virtual void refreshControls();
    void refreshBonusControls();
    // The social queue's answer to a connection: success is no error and a
    // text other than "disconnected".
    void onSocialConnectResult(const SocialShareInfo& request, int status, const std::string& text);

    // Stores false when the setting counts as on, else true; answers the new
    // value.
    static bool toggleSetting(const std::string& key);
    static bool settingOn(const std::string& key);

    bool controlsDirty() const { return m_controlsDirty; }
    const std::vector<int32_t>& hiddenInput() const { return m_hiddenInput; }
    int soundClicks() const { return m_soundClicks; }
    size_t pendingConnections();

protected:
    // The named widget, found anywhere below the screen, shown or hidden.
    void showChild(const std::string& name, bool visible);
    // The on/off pair of a setting.
    void showPair(const std::string& prefix, bool on);

    bool m_controlsDirty = false;
    // 0 none, 1 the last token change said "off", 2 it said "on".
    int m_bonusReport = 0;

private:
    struct PendingConnection {
        YCheckButton* button = nullptr;
        std::function<void(bool)> finish;
    };

    int m_soundClicks = 0;
    std::vector<int32_t> m_hiddenInput;
    std::mutex m_pendingLock;
    std::map<std::string, PendingConnection> m_pending;
    // Last, so that it is marked dead before anything else goes: a social
    // answer after the screen is gone finds it so.
    LivenessFlag m_life;
};

class LayoutOptionsLandscape : public LayoutOptions, public DialogDelegate {
public:
    // Tags of the screen's boxes.
    static constexpr int32_t kLanguageBox = 1;
    static constexpr int32_t kPurchasesBox = 2;
    static constexpr char kLanguagePrefix[] = "language_";

    LayoutOptionsLandscape();

    // The options entry, then the language buttons and the current code.
    void enter() override;
    void buttonClicked(YButton* button) override;
    bool onEvent(Event* event) override;
    void refreshControls() override;
    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    // Switches the texts once the wait screen has been drawn.
    void update(double& elapsedMs) override;

    // "ON" of "language_" + code in "field", "fieldo" and "field_auto",
    // "OFF" of every other language button.
    void showLanguage(const std::string& code);
    // Marks the code; another than the current one is asked about first.
    void selectLanguage(const std::string& code);

    const std::string& chosenLanguage() const { return m_chosenLanguage; }
    const std::string& currentLanguage() const { return m_currentLanguage; }

    // Updates left before the chosen language is applied; 0 when none waits.
    // Reloading the texts holds the frame for a while: the wait screen is
    // shown first and drawn at least once, however the box was answered.
    static constexpr int kLanguageSwitchUpdates = 2;
    int languageSwitchIn() const { return m_languageSwitchIn; }

private:
    void switchLanguage();

    std::string m_chosenLanguage;
    std::string m_currentLanguage;
    int m_languageSwitchIn = 0;
};
