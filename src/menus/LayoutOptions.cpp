/*
 * Runs the options screen. Each button toggles a setting in the config, pushes it into the sound,
 * music or advertisement services and sets m_controlsDirty; the next update then redraws every
 * "_on"/"_off" pair from the config. Application events (notification token, window or full-screen
 * change, a forced refresh) also only set that flag. Social check buttons connect asynchronously
 * through the request queue: their completion waits in a mutex-guarded map, and a liveness token
 * drops answers for a destroyed screen. The landscape variant adds language buttons, a confirmed
 * switch delayed behind a wait screen, and the in-app purchases toggle.
 */
#include "menus/LayoutOptions.h"

#include <memory>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventNames.h"
#include "media/MediaServices.h"
#include "media/MusicManager.h"
#include "media/SoundLoader.h"
#include "menus/LayoutLanguage.h"
#include "menus/MenuServices.h"
#include "menus/WaitScreen.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/BoxServices.h"
#include "ui/UiServices.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"
#include "widgets/MessageBoxAvoidInapps.h"

namespace {

constexpr const char* kOptionsUpdateControls = "OPTIONS_UPDATE_CONTROLS";
constexpr const char* kBonusAnimationDone = "bonus_animation_done";
constexpr const char* kNewElementSound = "new_element";
constexpr const char* kSocialNetworks[] = {"facebook", "twitter", "googleplus"};
constexpr const char* kLanguageFields[] = {"field", "fieldo", "field_auto"};

bool isSocialNetwork(const std::string& name) {
    for (const char* network : kSocialNetworks)
        if (name == network) return true;
    return false;
}

// rfind from position 0 can only match at the start, so this is true exactly when text begins with
// prefix; an empty prefix always matches.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// Handed together with the four collected click counts to enterCheatSequence.
const std::vector<int32_t> LayoutOptions::kGuardSequence = {4, 1, 2, 3};

LayoutOptions::LayoutOptions() = default;

// The token is marked dead first, so a social callback still queued never reaches this object. The
// listener is removed only while the event manager still exists.
LayoutOptions::~LayoutOptions() {
    m_life.markDead();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

// A setting is on only when its stored text is a whole non-zero number; an unset key or a missing
// config reads as off.
bool LayoutOptions::settingOn(const std::string& key) {
    Config* config = appConfig();
    return config && isWholeNonZero(config->getString(key));
}

// Writes the opposite of what settingOn reads and returns the new state; without a config nothing
// is stored, but the flipped value is still returned.
bool LayoutOptions::toggleSetting(const std::string& key) {
    const bool on = !settingOn(key);
    if (Config* config = appConfig()) config->setBool(key, on);
    return on;
}

void LayoutOptions::enter() {
    Layout::enter();
    // Recursive, so every button answers here before the social buttons also get their check
    // delegate below.
    setButtonDelegate(this, true);
    // Each visit restarts the hidden input and the sound-click count.
    m_hiddenInput.clear();
    m_soundClicks = 0;
    for (const char* network : kSocialNetworks) {
        auto* check = dynamic_cast<YCheckButton*>(findChild(network, true));
        if (!check) continue;
        check->setCheckDelegate(this);
        // The handler is owned here and freed at the end of each loop step.
        std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
        if (handler && handler->isConnected()) {
            // Only connected networks are switched on; the others keep the state their layout gave
            // them.
            check->checkState = YCheckButton::kOn;
            check->updateState();
        }
    }
    // The controls are drawn by the first update rather than here.
    m_controlsDirty = true;
    EventManager* events = EventManager::instance();
    events->addListener(kOptionsUpdateControls, this);
    events->addListener(event_remote_notification_token_changed, this);
    events->addListener(e_change_window_mode, this);
}

void LayoutOptions::leave() {
    Layout::leave();
    // Removes every registration of this listener, including those added by the landscape variant.
    EventManager::instance()->removeListener(this);
}

void LayoutOptions::update(double& elapsedMs) {
    Layout::update(elapsedMs);
    // Redraws at most once per frame, however many clicks or events set the flag.
    if (m_controlsDirty) {
        m_controlsDirty = false;
        refreshControls();
    }
}

void LayoutOptions::showChild(const std::string& name, bool visible) {
    if (Widget* child = findChild(name, true)) child->setVisible(visible);
}

void LayoutOptions::showPair(const std::string& prefix, bool on) {
    showChild(prefix + "_on", on);
    showChild(prefix + "_off", !on);
}

void LayoutOptions::buttonClicked(YButton* button) {
    if (!button) return;
    const std::string& name = button->getName();
    logMessage(OF_NOTICE, "options: \"%s\" clicked", name.c_str());
    MediaServices* media = mediaServices();
    MenuServices* menus = menuServices();
    UiServices* screens = uiServices();
    // Both buttons of a pair toggle, so whichever one is shown acts as the switch.
    if (name == "sound_on" || name == "sound_off") {
        // Counts the sound clicks since the last music click, for the hidden input.
        ++m_soundClicks;
        const bool on = toggleSetting(ConfigKey::options_sound);
        if (media) {
            media->getSoundLoader().soundsEnabled = on;
            media->getSoundLoader().playIfEnabled(kNewElementSound);
        }
        m_controlsDirty = true;
    } else if (name == "voice_on" || name == "voice_off") {
        const bool on = toggleSetting(ConfigKey::options_voice);
        if (media) {
            media->getSoundLoader().voicesEnabled = on;
            media->getSoundLoader().playVoice(kNewElementSound);
        }
        m_controlsDirty = true;
    } else if (name == "music_on" || name == "music_off") {
        // Each music click records how many sound clicks came before it; for example sound twice,
        // music, music, sound, music, sound three times, music gives [2,0,1,3].
        m_hiddenInput.push_back(m_soundClicks);
        m_soundClicks = 0;
        if (m_hiddenInput.size() == 4) {
            // Moved out and cleared, so the next four music clicks start a new sequence; the
            // counts are sent whatever their values.
            const std::vector<int32_t> entered = std::move(m_hiddenInput);
            m_hiddenInput.clear();
            if (menus) menus->enterCheatSequence(entered, kGuardSequence);
        }
        // The music setting still toggles on every click, sequence or not.
        const bool on = toggleSetting(ConfigKey::options_music);
        if (media) media->getMusicManager().setOption(on);
        m_controlsDirty = true;
    } else if (name == "kids_on" || name == "kids_off") {
        // The PIN screen changes the setting; this one only shows it.
        if (screens) screens->changeLayout("PinCode", "crossfade");
    } else if (name == "notifications_on" || name == "notifications_off" || name == "notifications_dummy") {
        toggleSetting(ConfigKey::options_notifications);
        m_controlsDirty = true;
    } else if (name == "vibration_on" || name == "vibration_off") {
        toggleSetting(ConfigKey::options_vibration);
        m_controlsDirty = true;
    } else if (name == "ads_on" || name == "ads_off") {
        // The event carries the new state as "on" or "off".
        const std::string state = toggleSetting(ConfigKey::ad_user_enabled) ? "on" : "off";
        sendEventByName(event_change_options_ads, this, EventParameter::fromText(state));
        m_controlsDirty = true;
    } else if (name.find("fullscreen_") != std::string::npos) {
        Device* device = getDevice();
        if (device && device->hasFullscreenSupport()) {
            device->toggleFullscreen();
            m_controlsDirty = true;
        }
    } else if (startsWith(name, "bonus_")) {
        // The application asks the player and sends the update event once
        // answered, so nothing is redrawn here.
        if (menus)
            menus->handleCommand("setup_remote_notifications",
                                 {name == "bonus_on" ? "off" : "on", kOptionsUpdateControls});
    }
}

void LayoutOptions::refreshControls() {
    showPair("sound", settingOn(ConfigKey::options_sound));
    showPair("voice", settingOn(ConfigKey::options_voice));
    showPair("music", settingOn(ConfigKey::options_music));
    showPair("kids", settingOn(ConfigKey::options_kids_safe));
    showPair("notifications", settingOn(ConfigKey::options_notifications));
    showPair("vibration", settingOn(ConfigKey::options_vibration));
    // Shown reversed: "ads_on" offers to switch advertisements off.
    showPair("ads", !settingOn(ConfigKey::ad_user_enabled));
    Device* device = getDevice();
    // On devices without full-screen support the full-screen pair is left untouched.
    if (device && device->hasFullscreenSupport()) showPair("fullscreen", device->isFullscreen());
    // Also hidden when there is no device at all.
    if (Widget* twitter = findChild("twitter", false)) twitter->setVisible(device && device->hasTwitterSupport());
    if (Widget* google = findChild("googleplus", false)) google->setVisible(device && device->hasGooglePlusSupport());
    refreshBonusControls();
}

void LayoutOptions::refreshBonusControls() {
    MenuServices* menus = menuServices();
    // A negative state, including the one used when the menu service is missing, hides the whole
    // bonus row.
    const int state = menus ? menus->bonusNotificationsState() : -1;
    if (state < 0) {
        showChild("bonus", false);
        showChild("bonus_on", false);
        showChild("bonus_off", false);
        m_bonusReport = 0;
        return;
    }
    showChild("bonus", true);
    // State 2 shows "bonus_on"; any other non-negative state shows "bonus_off".
    showPair("bonus", state == 2);
    // The failure box appears only when the last token event said "on" but the state reads 0
    // afterwards; either way the report is used up by this one redraw.
    if (m_bonusReport == 2 && state == 0)
        if (BoxServices* boxes = boxServices()) boxes->showMessageBox(nullptr, 0, "MESSAGEBOX_FAIL_SET_BONUS", "DISMISS", std::string());
    m_bonusReport = 0;
}

void LayoutOptions::checkButtonWillChange(YCheckButton* button, std::function<void(bool)> completion) {
    // Only the three network buttons are handled; any other check button gets no completion call.
    if (!button || !isSocialNetwork(button->getName())) return;
    const std::string network = button->getName();
    // Turning on waits for the network. The completion is stored per network and replaces any
    // earlier pending one for the same name.
    if (button->checkState == YCheckButton::kTurningOn) {
        {
            std::lock_guard<std::mutex> hold(m_pendingLock);
            m_pending[network] = PendingConnection{button, completion};
        }
        // The callback checks a copy of the token, so a result that arrives after destruction is
        // dropped.
        const LivenessToken alive = m_life.token();
        SocialRequestQueue::instance()->connect(
            network, [this, alive](const SocialShareInfo& request, int status, const std::string& text) {
                if (alive.isAlive()) onSocialConnectResult(request, status, text);
            });
        return;
    }
    // Any other state logs out at once and confirms the change immediately.
    std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
    if (handler) handler->logout(nullptr);
    if (completion) completion(true);
    m_controlsDirty = true;
}

void LayoutOptions::onSocialConnectResult(const SocialShareInfo& request, int status, const std::string& text) {
    UiServices* screens = uiServices();
    // While another screen is current the result is ignored and the pending entry is kept.
    if (!screens || !dynamic_cast<LayoutOptions*>(screens->currentLayout())) return;
    // A zero status still fails when the text is "disconnected".
    const bool success = status == 0 && text != "disconnected";
    std::function<void(bool)> finish;
    {
        std::lock_guard<std::mutex> hold(m_pendingLock);
        auto found = m_pending.find(request.network);
        // An answer for a network without a pending entry, such as a repeated answer, does
        // nothing.
        if (found == m_pending.end()) return;
        finish = std::move(found->second.finish);
        m_pending.erase(found);
    }
    // Called outside the lock: the button may ask again at once.
    if (finish) finish(success);
    // A failed connection leaves the controls unchanged; the button learns the outcome through
    // finish.
    if (success) m_controlsDirty = true;
}

size_t LayoutOptions::pendingConnections() {
    // Locked because connection callbacks also write the map.
    std::lock_guard<std::mutex> hold(m_pendingLock);
    return m_pending.size();
}

bool LayoutOptions::onEvent(Event* event) {
    if (event->name == event_remote_notification_token_changed) {
        const std::string* text = event->parameter.asText();
        // Text starting with "on" gives 2 and text starting with "off" gives 1; any other text, or
        // none, gives 0. refreshBonusControls reads this value and resets it.
        m_bonusReport = text && startsWith(*text, "on") ? 2 : text && startsWith(*text, "off") ? 1 : 0;
        m_controlsDirty = true;
    } else if (event->name == kOptionsUpdateControls) {
        m_controlsDirty = true;
    } else if (event->name == event_fullscreen_changed) {
        // Only the landscape variant registers for this event.
        logMessage(OF_NOTICE, "EVENT_FULLSCREEN_CHANGED ");
        m_controlsDirty = true;
    } else if (event->name == e_change_window_mode) {
        // The window's own switch (a key, the window manager) changes the
        // full-screen pair as much as a click does.
        m_controlsDirty = true;
    }
    return false;
}

// --- Landscape ---

LayoutOptionsLandscape::LayoutOptionsLandscape() = default;

void LayoutOptionsLandscape::enter() {
    LayoutOptions::enter();
    // Any of the three containers may hold language buttons; a missing one is skipped.
    for (const char* field : kLanguageFields)
        if (Widget* container = findChild(field, false)) container->setButtonDelegate(this, false);
    Config* config = appConfig();
    m_currentLanguage = config ? config->getString(ConfigKey::options_language) : std::string();
    // Here the current code equals the chosen one, so no confirmation box opens.
    selectLanguage(m_currentLanguage);
    EventManager* events = EventManager::instance();
    events->addListener(kBonusAnimationDone, this);
    events->addListener(event_fullscreen_changed, this);
}

bool LayoutOptionsLandscape::onEvent(Event* event) {
    // Both events only ask for a redraw and are answered here without reaching the base.
    if (event->name == kBonusAnimationDone || event->name == e_change_window_mode) {
        m_controlsDirty = true;
        return false;
    }
    return LayoutOptions::onEvent(event);
}

void LayoutOptionsLandscape::refreshControls() {
    LayoutOptions::refreshControls();
    // The in-app pair follows the stored purchases setting directly.
    showPair("inapps", settingOn(ConfigKey::steam_inapp_enable));
}

void LayoutOptionsLandscape::buttonClicked(YButton* button) {
    // The base handles the shared buttons first; only then are the landscape names checked.
    LayoutOptions::buttonClicked(button);
    if (!button) return;
    const std::string& name = button->getName();
    if (startsWith(name, kLanguagePrefix)) {
        // The code is the part of the name after the prefix; sizeof counts the terminating zero,
        // hence the minus one.
        selectLanguage(name.substr(sizeof(kLanguagePrefix) - 1));
    } else if (name.find("inapps_") != std::string::npos) {
        UiServices* screens = uiServices();
        BoxServices* boxes = boxServices();
        // Turning purchases off takes effect at once and purges unused layouts; turning them on
        // first shows the warning box.
        if (settingOn(ConfigKey::steam_inapp_enable)) {
            if (Config* config = appConfig()) config->setBool(ConfigKey::steam_inapp_enable, false);
            m_controlsDirty = true;
            if (screens) screens->purgeUnusedLayouts();
        } else if (boxes) {
            // The box is deleted once the queue has told this screen it closed.
            boxes->fillMessageBox(new MessageBoxAvoidInapps(), this,
                                  kPurchasesBox, std::string(), std::string(), std::string());
        }
    }
}

void LayoutOptionsLandscape::showLanguage(const std::string& code) {
    // Language button names are the prefix followed by the code, in all three containers.
    const std::string wanted = kLanguagePrefix + code;
    for (const char* field : kLanguageFields) markLanguageButton(findChild(field, false), wanted);
}

void LayoutOptionsLandscape::selectLanguage(const std::string& code) {
    m_chosenLanguage = code;
    showLanguage(code);
    // Selecting the current code again only moves the mark back; any other code asks for
    // confirmation at once.
    if (code == m_currentLanguage) return;
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(this, kLanguageBox, "MESSAGEBOX_LANG_CONFIRM", "MESSAGEBOX_YES", "MESSAGEBOX_NO");
}

void LayoutOptionsLandscape::dialogDidClose(Dialog* dialog, int32_t tag) {
    // The purchases box redraws straight away instead of waiting for an update, then is deleted
    // here because buttonClicked allocated it.
    if (tag == kPurchasesBox) {
        refreshControls();
        if (dynamic_cast<MessageBoxAvoidInapps*>(dialog)) delete dialog;
        return;
    }
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // Ignores other boxes, and any choice that already matches the current language.
    if (tag != kLanguageBox || !box || m_chosenLanguage == m_currentLanguage) return;
    if (box->result == YMessageBox::kRight) {
        // On no, the mark returns to the current language, while m_chosenLanguage keeps the
        // refused code until the next selection.
        showLanguage(m_currentLanguage);
        return;
    }
    if (box->result != YMessageBox::kLeft) return;
    showWaitScreen(std::make_unique<ChangeLangWaitScreen>());
    logMessage(OF_NOTICE, "language change to \"%s\": wait screen shown", m_chosenLanguage.c_str());
    // The switch waits kLanguageSwitchUpdates updates, counted down in update, so the wait screen
    // appears before the reload.
    m_languageSwitchIn = kLanguageSwitchUpdates;
}

void LayoutOptionsLandscape::update(double& elapsedMs) {
    LayoutOptions::update(elapsedMs);
    // Counts down only while positive, so switchLanguage runs once, on the update that reaches
    // zero.
    if (m_languageSwitchIn > 0 && --m_languageSwitchIn == 0) switchLanguage();
}

void LayoutOptionsLandscape::switchLanguage() {
    // Stored first, so applyStoredLanguage reads the new code.
    storeLanguageChoice(this, m_chosenLanguage);
    MenuServices* menus = menuServices();
    UiServices* screens = uiServices();
    // The other layouts are purged so they are rebuilt with the new texts; this screen stays to
    // finish the switch.
    if (menus) menus->purgeAllLayoutsExcept(this);
    applyStoredLanguage();
    // Its backdrop would otherwise stay over this screen on its next visit.
    hideWaitScreen();
    logMessage(OF_NOTICE, "language change to \"%s\": texts reloaded, wait screen hidden", m_chosenLanguage.c_str());
    if (screens) screens->changeLayout("back", "crossfade");
}
