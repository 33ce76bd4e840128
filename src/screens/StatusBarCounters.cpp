/*
 * Implements the status-bar counters. Each one finds its named children on enter, fills them from
 * the current game flow in refresh, registers with the event manager and unregisters on leave and
 * in its destructor. The elements and groups counters share StatusBarCounter's text building and a
 * per-class ValueFlash: an update event restarts the flash, and each frame's update advances it.
 * The pentagram copies the flow's displayed light into its bar every frame it changes, and it
 * rereads light type and countdown on its power event. Settings fall back to defaults when no
 * config is installed.
 */
#include "screens/StatusBarCounters.h"

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <set>

#include "animation/AnimationController.h"
#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/DurationText.h"
#include "core/GlobalConstants.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LightPower.h"
#include "media/Localization.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"
#include "ui/ProgressBarWidget.h"
#include "ui/YButton.h"
#include "utils/Geometry.h"
#include "utils/Placeholders.h"
#include "utils/XmlHelpers.h"

namespace {

// Kept as strings so that a steady frame builds no key.
const std::string kLightTypeKey = ConfigKey::initgame_params_light_type;
const std::string kMaxPowerKey = ConfigKey::lightpower_max_power;

// May return null; every caller checks before use.
GameFlow* statusBarCountersGameFlow() {
    return currentGameFlow();
}

// The fallback applies only when no config is installed; a present config answers for every key.
uint32_t setting(const std::string& key, uint32_t fallback) {
    Config* config = appConfig();
    return config ? config->getUInt(key) : fallback;
}

// Type 1 without a config. Type 3 is the one that shows "label_infinity" and hides the countdown
// and the reaction count.
int32_t lightType() {
    Config* config = appConfig();
    return config ? config->getInt(kLightTypeKey) : 1;
}

// Null when the child is absent or of another class; root must not be null.
template <class T>
T* findTyped(Widget* root, const std::string& name, bool recursive) {
    return dynamic_cast<T*>(root->findChild(name, recursive));
}

// Guards destructors that run after the event manager is gone.
void stopListening(EventListener* listener) {
    if (EventManager::isAlive()) EventManager::instance()->removeListener(listener);
}

}  // namespace

// --- ValueFlash ---

void ValueFlash::start() {
    // Three phases over 1500 ms gives a period of 500 ms each in colorFor.
    duration = 1500.0;
    phaseCount = 3;
    elapsed = 0.0;
    phasesDone = 0;
    flashColor = 0xFFFF0000u;
    active = true;
}

// Example: elapsed 620 with period 500 ends phase 0 and leaves elapsed 120 in phase 1, so t is
// 0.24 from the base colour toward the flash colour. Even phases fade from the flash colour to the
// base colour, odd phases the other way. After the third phase it turns inactive and returns the
// base colour.
uint32_t ValueFlash::colorFor(uint32_t baseColor) {
    if (!active || phaseCount <= 0) return baseColor;
    const double period = duration / phaseCount;
    // At most one phase ends per call: after a long frame, elapsed can stay above period, and t is
    // then clamped to 1.
    if (period <= elapsed) {
        ++phasesDone;
        elapsed -= period;
        if (phasesDone >= phaseCount) {
            active = false;
            return baseColor;
        }
    }
    // A zero duration gives period 0; t is then 1 instead of a division by zero.
    const auto t = static_cast<float>(period > 0.0 ? std::min(elapsed / period, 1.0) : 1.0);
    return phasesDone % 2 == 0 ? lerpColor(flashColor, baseColor, t) : lerpColor(baseColor, flashColor, t);
}

// A function-local static: one record per class, made on first use and shared by all its
// instances.
ValueFlash& BaseStatusBarElements::sharedFlash() {
    static ValueFlash flash;
    return flash;
}

ValueFlash& BaseStatusBarGroups::sharedFlash() {
    static ValueFlash flash;
    return flash;
}

// --- Elements and groups counters ---

StatusBarCounter::~StatusBarCounter() { stopListening(this); }

void StatusBarCounter::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_alias = xmlGetString(element, "alias", "");
}

void StatusBarCounter::enter() {
    Widget::enter();
    m_valueLabel = findTyped<Label>(this, "value", true);
    if (m_valueLabel) m_valueLabel->setNoFormat(true);
    refresh();
    // Listening starts only after the first refresh, so the label is filled before any update
    // event can arrive.
    EventManager::instance()->addListener(event_update_statusbar, this);
}

void StatusBarCounter::leave() {
    stopListening(this);
    Widget::leave();
}

// Every instance adds its own frame time to the shared record, and it rewrites its text only while
// the flash runs.
void StatusBarCounter::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    ValueFlash& shared = flash();
    shared.elapsed += elapsedMs;
    if (shared.active) updateValueText();
}

bool StatusBarCounter::onEvent(Event* event) {
    if (!event || event->name != event_update_statusbar) return false;
    refresh();
    flash().start();
    // The first frame of the flash is drawn red, before any frame time.
    updateValueText();
    return false;
}

void StatusBarCounter::updateValueText() {
    if (!m_valueLabel) return;
    const uint32_t color = flash().colorFor(m_valueLabel->getTextColor());
    char coloured[64];
    // The colour is written as eight hex digits and the count as a signed decimal; the fixed
    // markup plus at most 19 digits fits in the 64 bytes.
    std::snprintf(coloured, sizeof coloured, "{{color=%08x}}%d{{/color}}", color, m_value);
    // The alias is a translated text: it is filled, never used as a format.
    const std::string text =
        formatPrintfPlaceholders(Localization::textFor(m_alias), {coloured, std::to_string(m_maximum)});
    m_valueLabel->setText(false, text);
}

void StatusBarElements::refresh() {
    GameFlow* flow = statusBarCountersGameFlow();
    if (!m_valueLabel || !flow) return;
    const std::string& current = flow->getCurrentGameName();
    const GameList& list = flow->gameList();
    // The main chain starts at the list's first package; it decides which of the two counts below
    // is used.
    const std::vector<std::string> mainChain = list.collectPackages(list.getFirstPackageName(), true);
    Game* game = flow->getGame(current);
    if (game && std::find(mainChain.begin(), mainChain.end(), current) == mainChain.end()) {
        // The main chain's count would put the main game's elements on a
        // quest's bar: a game outside the chain counts its own, as its tile
        // in the play menu does.
        m_value = static_cast<int32_t>(game->openedElements().size());
        m_maximum = static_cast<uint32_t>(game->visibleElements().size());
    } else {
        // For a game in the chain, or with no game object of its own, the flow counts over the
        // current game's name.
        const ElementCount count = flow->countElements(current, true);
        m_value = static_cast<int32_t>(count.opened);
        m_maximum = count.total;
    }
    updateValueText();
}

void StatusBarGroups::refresh() {
    GameFlow* flow = statusBarCountersGameFlow();
    if (!m_valueLabel || !flow) return;
    const std::string& current = flow->getCurrentGameName();
    std::set<std::string> opened;
    std::set<std::string> all;
    // A package of the chain without a game of its own adds nothing.
    for (const std::string& name : flow->gameList().collectPackages(current, false))
        if (Game* game = flow->getGame(name))
            for (const auto& group : game->openedGroups()) opened.insert(group.first);
    for (const std::string& name : flow->gameList().collectPackages(current, true))
        if (Game* game = flow->getGame(name))
            for (const auto& group : game->visibleGroups()) all.insert(group.first);
    // Sets keyed by group name make a group opened in games A and B count once.
    m_value = static_cast<int32_t>(opened.size());
    m_maximum = static_cast<uint32_t>(all.size());
    updateValueText();
}

// --- Progress ---

StatusBarProgress::~StatusBarProgress() { stopListening(this); }

void StatusBarProgress::loadFromXml(const std::string& basePath, const TiXmlElement* element) {
    Widget::loadFromXml(basePath, element);
    m_alias = xmlGetString(element, "alias", "");
    // Any non-zero integer turns it on; it is passed on to the game's element count.
    m_includeClosedButDiscovered = xmlGetInt(element, "includeClosedButDiscovered", 0) != 0;
}

void StatusBarProgress::enter() {
    Widget::enter();
    m_valueLabel = findTyped<Label>(this, "value", true);
    refresh();
    EventManager::instance()->addListener(event_element_opened, this);
}

void StatusBarProgress::leave() {
    stopListening(this);
    Widget::leave();
}

bool StatusBarProgress::onEvent(Event* event) {
    if (event && event->name == event_element_opened) refresh();
    return false;
}

void StatusBarProgress::refresh() {
    GameFlow* flow = statusBarCountersGameFlow();
    Game* game = flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
    if (!m_valueLabel || !game) return;
    Game::Count count;
    game->countElements(count, false, false, m_includeClosedButDiscovered);
    // A game that counts no elements has made no progress.
    const uint32_t percent = count.second == 0 ? 0u : count.first * 100u / count.second;
    m_valueLabel->setText(false, formatPrintfPlaceholders(Localization::textFor(m_alias), {std::to_string(percent)}));
}

// --- Pentagram ---

StatusBarPentagram::~StatusBarPentagram() { stopListening(this); }

void StatusBarPentagram::enter() {
    // Listening starts before the children are entered and before the first fill.
    EventManager::instance()->addListener(pentagram_power_changed, this);
    Widget::enter();
    GameFlow* flow = statusBarCountersGameFlow();
    // Without a flow the bar starts empty.
    m_shownPercent = flow ? flow->getDisplayCurrent() : 0.0;
    m_progress = findTyped<ProgressBarWidget>(this, "pentagram_progress", false);
    m_moreLabel = findTyped<Label>(this, "pentagram_more", false);
    m_stateLabel = findTyped<Label>(this, "pentagram_stat", false);
    // The meter's picture changes with the light type; it is no control.
    if (auto* meter = findTyped<YButton>(this, "pentagram_btn", true)) {
        meter->setEnabled(false);
        meter->setHoverable(false);
    }
    showPower(m_shownPercent);
    refreshLightState(getLightPowerPercent());
    // Resetting the last clock to -1 makes the first update read the countdown whatever the
    // current second is.
    m_lastRemaining = 0;
    m_lastClock = -1;
}

void StatusBarPentagram::leave() {
    m_shownPercent = 0.0;
    m_lastRemaining = 0;
    Widget::leave();
    // The listener is removed after the children have left, the reverse of enter's order.
    stopListening(this);
}

void StatusBarPentagram::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (GameFlow* flow = statusBarCountersGameFlow()) {
        const double displayed = flow->getDisplayCurrent();
        // The bar is redrawn only when the flow's displayed value moved, not every frame.
        if (displayed != m_shownPercent) {
            m_shownPercent = displayed;
            showPower(m_shownPercent);
        }
    }
    refreshMoreLight();
}

bool StatusBarPentagram::onEvent(Event* event) {
    if (event && event->name == pentagram_power_changed) {
        // Clearing the clock makes the next update reread the countdown even within the same
        // second.
        m_lastClock = -1;
        refreshLightState(getLightPowerPercent());
    }
    return false;
}

void StatusBarPentagram::showPower(double percent) {
    if (!m_progress) return;
    const double fraction = percent * 0.01;
    if (m_stateLabel) {
        const auto max = static_cast<uint8_t>(setting(kMaxPowerKey, 100));
        const auto step = static_cast<uint8_t>(getLightPowerStep());
        // A step of 0 would divide by zero, so the count is left empty.
        if (step == 0) {
            // No step means no reaction count to show.
            m_stateLabel->setText(false, std::string());
        } else {
            // Example: max 100, step 10, 47 percent gives fraction 0.47, 10 reactions in all and
            // current 4.7, written as "4/10".
            const unsigned maxReactions = max / step;
            float current = static_cast<float>(max * fraction) / step;
            // A count within 0.05 of the next whole number is lifted past it before truncation:
            // 49.6 percent gives 4.96, which becomes 5.96 and is shown as "5/10".
            if (current - std::floor(current) > 0.95f) current += 1.0f;
            char text[32];
            std::snprintf(text, sizeof text, "%d/%u", static_cast<int>(current), maxReactions);
            m_stateLabel->setText(false, text);
        }
    }
    // The bar takes a fraction from 0 to 1, not a percentage.
    m_progress->setValue(fraction);
}

void StatusBarPentagram::refreshLightState(double percent) {
    // Where light cannot run out its meter would stand full for ever: it is
    // left out.
    setVisible(isLightLimited());
    if (auto* button = findTyped<YButton>(this, "pentagram_btn", true)) {
        const std::string before = button->getState();
        const int32_t type = lightType();
        button->setState(std::to_string(type));
        if (Widget* infinity = findChild("label_infinity", true)) infinity->setVisible(type == 3);
        // A new button state gets the power drawn again from the flow's current display value, or
        // the shown one when there is no flow.
        if (button->getState() != before) {
            GameFlow* flow = statusBarCountersGameFlow();
            showPower(flow ? flow->getDisplayCurrent() : m_shownPercent);
        }
    }
    auto* flashOn = findTyped<AnimationController>(this, "flash_on", true);
    auto* flashOff = findTyped<AnimationController>(this, "flash_off", true);
    // Both animations must exist; without them the countdown's visibility below is not set either.
    if (!flashOn || !flashOff) return;
    flashOn->setResetOnLeave(false);
    flashOff->setResetOnLeave(false);
    // Only crossings of 5 percent switch the animations: at or below it flash_on plays, above it
    // flash_off plays, and isPlaying keeps a steady level from restarting them.
    if (percent <= 5.0 && !flashOn->isPlaying()) {
        flashOn->play(false);
        flashOff->stop();
    } else if (percent > 5.0 && flashOn->isPlaying()) {
        flashOn->stop();
        flashOff->play(false);
    }
    // The countdown shows only while the light is below the configured maximum.
    if (m_moreLabel) m_moreLabel->setVisible(percent < static_cast<uint8_t>(setting(kMaxPowerKey, 100)));
}

void StatusBarPentagram::refreshMoreLight() {
    if (!m_moreLabel) return;
    if (lightType() == 3) {
        m_moreLabel->setVisible(false);
        if (m_stateLabel) m_stateLabel->setVisible(false);
        return;
    }
    if (m_stateLabel) m_stateLabel->setVisible(true);
    // The countdown is read only while refreshLightState has left the label visible.
    if (!m_moreLabel->isVisible()) return;
    const int64_t clock = shopNow();
    if (clock == m_lastClock) return;
    m_lastClock = clock;
    const int64_t remaining = secondsToNextLightStep();
    // An unchanged value needs no rewrite; at zero or below, the label is hidden.
    if (remaining == m_lastRemaining) {
        if (remaining <= 0) m_moreLabel->setVisible(false);
        return;
    }
    // The label is hidden without storing the value, so it stays hidden until refreshLightState
    // shows it again.
    if (remaining <= 0) {
        m_moreLabel->setVisible(false);
        return;
    }
    m_lastRemaining = remaining;
    // The seconds left are formatted with the time format keys and put into the localised
    // "MORE_LIGHT" text.
    const std::string time = formatDuration(timeFormatKeys(), static_cast<uint64_t>(remaining));
    m_moreLabel->setText(false, formatPrintfPlaceholders(Localization::textFor("MORE_LIGHT"), {time}));
}
