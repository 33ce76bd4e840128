/*
 * Drives the starter kit row and its countdown from the purchases and the settings. The row checks
 * availability again on entering and after each purchase event. The timer decides once, on
 * entering, whether the sale still runs, using the replaceable system clock. After that, each
 * frame counts down from the first-run stamp plus the timeout against the program clock, and it
 * hides its label for good once the kit stops being available.
 */
#include "shop/StarterKitControl.h"

#include <ctime>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DurationText.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/GlobalConstants.h"
#include "shop/InAppManager.h"
#include "shop/ShopServices.h"
#include "ui/Label.h"

namespace {

const char* const kStarterKitRow = "inappStarterKit";

// A function-local static, so setSystemClock and systemNow share one clock; an empty clock falls
// back to std::time.
StarterKitTimer::Clock& systemClock() {
    static StarterKitTimer::Clock clock;
    return clock;
}

int64_t systemNow() {
    const StarterKitTimer::Clock& clock = systemClock();
    return clock ? clock() : static_cast<int64_t>(std::time(nullptr));
}

bool starterKitAvailable() {
    InAppManager* inApps = shopPurchases();
    return inApps && inApps->isStarterKitAvailable();
}

Config* starterKitControlConfig() { return appConfig(); }

} // namespace

// --- The row ---

StarterKitControl::~StarterKitControl() {
    // Guarded so that a row destroyed after the event manager is gone does not reach it.
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

void StarterKitControl::enter() {
    Widget::enter();
    refresh();
    EventManager::instance()->addListener(event_inapp_buy, this);
}

bool StarterKitControl::onEvent(Event* event) {
    if (event && event->name == event_inapp_buy) refresh();
    return false;
}

void StarterKitControl::refresh() {
    Widget* row = findChild(kStarterKitRow, true);
    if (!row) return;
    const bool available = starterKitAvailable();
    row->setVisible(available);
    // Every other child takes the opposite visibility through its condition; the scroll view is
    // then told its content changed so it lays itself out again.
    for (Widget* child : getChildren())
        if (child != row) child->setVisibleByCondition(!available);
    sendEventByName(event_scrollview_content_changed, this);
}

// --- The countdown ---

void StarterKitTimer::setSystemClock(Clock clock) { systemClock() = std::move(clock); }

void StarterKitTimer::enter() {
    Widget::enter();
    // -1 matches no shown value, which is clamped to 0 or more, so the first update after entering
    // always sets the text.
    m_shownRemaining = -1;
    m_time = dynamic_cast<Label*>(findChild("time", true));
    if (m_time) m_time->setVisible(false);
    Config* store = starterKitControlConfig();
    const int64_t firstRun = store ? store->getUInt(ConfigKey::notify_first_run_time) : 0;
    const int64_t timeout = store ? store->getUInt(ConfigKey::social_net_starter_kit_timeout) : 0;
    // For example, with the first run at 1000 and a timeout of 3600, the sale counts as running on
    // entering up to a system time of 4600 inclusive; with no settings it never runs.
    m_running = store && systemNow() - firstRun <= timeout;
    if (m_time) m_time->setVisible(m_running);
}

void StarterKitTimer::update(double& elapsedMs) {
    Widget::update(elapsedMs);
    if (!m_running) return;
    if (!starterKitAvailable()) {
        m_running = false;
        if (m_time) m_time->setVisible(false);
        return;
    }
    Config* store = starterKitControlConfig();
    AppServices* services = appServices();
    if (!m_time || !store || !services) return;
    const int64_t remaining = static_cast<int64_t>(store->getUInt(ConfigKey::social_net_starter_kit_timeout)) +
                              static_cast<int64_t>(store->getUInt(ConfigKey::notify_first_run_time)) -
                              services->currentTime();
    // A sale past its end shows 0 rather than a negative count.
    const int64_t shown = remaining > 0 ? remaining : 0;
    if (shown == m_shownRemaining) return;
    m_shownRemaining = shown;
    m_time->setText(false, formatDuration(timeLeftFormatKeys(), static_cast<uint64_t>(shown), m_time->getTextColor()));
}

bool markStarterKitBought() {
    if (Config* store = starterKitControlConfig()) {
        store->setBool(ConfigKey::social_net_starter_kit_bought, true);
        store->setBool(ConfigKey::inapp_made, true);
    }
    return true;
}
