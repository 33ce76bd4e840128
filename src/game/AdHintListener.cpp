/*
 * Decides whether an advertisement may stand in for a hint the player lacks, and credits the hint
 * when the advertisement returns. Each good has a stock of ad hints, read again from the
 * ad_hints_config setting on every check and use, which regains one unit per resp_rate seconds up
 * to max_quantity. canUseHint also holds offers back on variants without ads and during a
 * configured interval after an in-app purchase, whose time onEvent records. instance makes one
 * listener and publishes it through s_listener, so existing returns it, or null, without making
 * one.
 */
#include "game/AdHintListener.h"

#include <atomic>
#include <cstdlib>
#include <ctime>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "game/HintDialogDelegate.h"
#include "utils/ofLog.h"
#include "core/Goods.h"
#include "utils/json/JsonDocument.h"

namespace {

// Null until instance first runs, and null again once the published listener is destroyed.
std::atomic<AdHintListener*> s_listener{nullptr};

int64_t currentTime()
{
    return appNow();
}

Config* config()
{
    return appConfig();
}

Goods* goods()
{
    AppServices* services = appServices();
    return services ? services->getGoods() : nullptr;
}

// A JSON integer as it is (64-bit ones included), a real truncated toward
// zero, anything else 0.
int64_t memberNumber(const JsonValue& value)
{
    if (value.type() == JSON_INT64)
        return std::strtoll(value.toString("0").c_str(), nullptr, 10);
    return value.asInt();
}

// The build variants that show advertisements: free, paid, f2p, blitz and
// freeblitz; not debug (0) or lite (2).
bool variantShowsAds()
{
    Device* device = getDevice();
    if (!device)
        return false;
    switch (device->getGameType()) {
    case 1:
    case 4:
    case 16:
    case 32:
    case 48:
        return true;
    default:
        return false;
    }
}

} // namespace

AdHintListener* AdHintListener::instance()
{
    // The static initializer runs once, even with racing callers, and publishes the pointer.
    // Nothing in this function deletes the object.
    static AdHintListener* const listener = [] {
        AdHintListener* made = new AdHintListener();
        s_listener.store(made, std::memory_order_release);
        return made;
    }();
    return listener;
}

AdHintListener* AdHintListener::existing()
{
    return s_listener.load(std::memory_order_acquire);
}

AdHintListener::AdHintListener()
{
    EventManager::instance()->addListener(event_ad_hint_return, this);
    EventManager::instance()->addListener(event_inapp_buy, this);
}

AdHintListener::~AdHintListener()
{
    if (EventManager::isAlive())
        EventManager::instance()->removeListener(this);
    // Cleared only when it points at this object, so destroying another listener leaves the
    // published one in place.
    if (existing() == this)
        s_listener.store(nullptr, std::memory_order_release);
}

void AdHintListener::loadConfig()
{
    Config* settings = config();
    if (!settings)
        return;
    std::string text = settings->getString(ConfigKey::ad_hints_config);
    // An empty or "{}" setting leaves the current stock untouched.
    if (text.empty() || text == "{}")
        return;
    JsonDocument document(text);
    JsonValue root = document.root();
    if (root.type() != JSON_OBJECT) {
        // Logged once for each distinct rejected text, since loadConfig runs on every check and
        // use.
        if (text != m_rejectedConfig) {
            m_rejectedConfig = text;
            logMessage(OF_ERROR, "Setting %s is not a JSON object; the ad hints keep their stock",
                       ConfigKey::ad_hints_config);
        }
        return;
    }
    for (JsonValue good = root.firstChild(); good.isValid(); good = good.nextSibling()) {
        // Found once per good, at its first known field: a long name looked
        // up again for each of many fields would cost their product.
        AdHintStock* stocked = nullptr;
        for (JsonValue field = good.firstChild(); field.isValid(); field = field.nextSibling()) {
            std::string name = field.name();
            if (name != "enabled" && name != "max_quantity" && name != "quantity" && name != "resp_rate" &&
                name != "last_use_time")
                continue;
            // A good with no known field gets no stock entry. Fields absent from the JSON keep
            // their earlier values.
            if (!stocked)
                stocked = &stock[good.name()];
            AdHintStock& entry = *stocked;
            int64_t number = memberNumber(field);
            if (name == "enabled")
                entry.enabled = number != 0;
            else if (name == "max_quantity")
                entry.max_quantity = uint32_t(number);
            else if (name == "quantity")
                entry.quantity = uint32_t(number);
            else if (name == "resp_rate")
                entry.resp_rate = uint32_t(number);
            else if (name == "last_use_time")
                entry.last_use_time = uint32_t(number != 0 ? number : currentTime());
        }
    }
}

bool AdHintListener::canUseHint(const std::string& good)
{
    loadConfig();
    auto it = stock.find(good);
    if (it == stock.end())
        return false;
    AdHintStock& entry = it->second;
    int64_t now = currentTime();

    // Whole periods since the regeneration mark; the mark moves on by the
    // periods taken, so a second check does not count the same time again. A
    // zero rate regenerates nothing, and neither does a clock set back.
    int64_t since = now - int64_t(entry.last_use_time);
    // Example: rate 600, mark 1000, now 2500 gives since 1500 and periods 2. With quantity 1 and
    // maximum 5 the quantity becomes 3 and the mark moves to 2200, so 300 s count toward the next
    // unit. When the stock would reach the maximum it is capped and the mark jumps to now, so
    // surplus time is not banked.
    uint64_t periods = entry.resp_rate != 0 && since > 0 ? uint64_t(since) / entry.resp_rate : 0;
    if (uint64_t(entry.quantity) + periods >= entry.max_quantity) {
        entry.quantity = entry.max_quantity;
        if (periods > 0)
            entry.last_use_time = uint32_t(now);
    } else if (periods > 0) {
        entry.quantity += uint32_t(periods);
        entry.last_use_time += uint32_t(periods * entry.resp_rate);
    }

    Config* settings = config();
    if (!settings || !variantShowsAds())
        return false;
    int64_t sincePurchase = now - int64_t(settings->getUInt(ConfigKey::last_inapp_time));
    // No ad hint is offered within the inactive interval after the last purchase, its last second
    // included.
    if (sincePurchase <= int64_t(settings->getUInt(ConfigKey::ad_hint_inapp_inactive_interval)))
        return false;
    return entry.enabled && entry.quantity > 0;
}

void AdHintListener::useHint(const std::string& good)
{
    loadConfig();
    auto it = stock.find(good);
    if (it == stock.end())
        return;
    if (it->second.quantity > 0)
        --it->second.quantity;
    // Using a hint restarts the regeneration clock at now, even when the quantity was already 0.
    it->second.last_use_time = uint32_t(currentTime());
}

bool AdHintListener::isAdHintOffered(const std::string& itemName, const bool& adPresent)
{
    // Goods are named "hint" plus the item name; a player who owns one is offered no
    // advertisement.
    std::string good = "hint" + itemName;
    Goods* stockOfGoods = goods();
    if (stockOfGoods && stockOfGoods->countGood(good) != 0)
        return false;
    if (!canUseHint(good))
        return false;
    AdPresence request{itemName, false};
    sendEventByName(EVENT_AD_PRESENCE_REQUEST, nullptr, EventParameter::fromObject(&request));
    return adPresent;
}

bool AdHintListener::onEvent(Event* event)
{
    if (!event)
        return false;
    AppServices* services = appServices();
    if (event->name == event_inapp_buy) {
        if (Config* settings = config())
            settings->setInt(ConfigKey::last_inapp_time, int32_t(uint32_t(services->currentTime())));
        return false;
    }
    if (event->name != event_ad_hint_return || !services)
        return false;

    const std::string* parameter = event->parameter.asText();
    if (!parameter)
        return false;
    std::string good = *parameter;
    // Without a delegate the hint is passed on as event_artifact_use_hint and the event is
    // consumed; no ad stock is spent.
    if (!delegate) {
        sendEventByName(event_artifact_use_hint, this, EventParameter::fromText(good));
        return true;
    }
    Goods* stockOfGoods = goods();
    if (!stockOfGoods || !stockOfGoods->hasGood(good))
        return false;
    // Only a known good is credited: one unit is added, and the ad stock is spent through useHint.
    stockOfGoods->addGood(good, 1, false);
    useHint(good);
    // The level is the digit that ends "hint1".."hint3".
    if (good.size() == 5 && good[4] >= '0' && good[4] <= '9' && delegate)
        delegate->hintDialogClosed(good[4] - '0');
    return true;
}
