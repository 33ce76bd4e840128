#pragma once
// The ad-rewarded hints: a small regenerating stock per hint good, read from
// the setting "ad_hints_config", that lets a player with no hint of a level
// left watch an advertisement instead and get one hint of that level at once.
// One listener per process, made by the first instance() call and kept until
// the process ends. It talks to the advertisement service only through
// events; this build has no such service, so nothing answers the presence
// request and ad hints stay hidden. Main thread only.
//
// Events heard: "event_inapp_buy" (stamps "last_inapp_time") and
// "event_ad_hint_return" (parameter the good's name as a text; another kind
// is ignored). Sent: "event_artifact_use_hint" (sender the listener, the
// good's name as a text) and "EVENT_AD_PRESENCE_REQUEST" (no sender, an
// AdPresence object).

#include <cstdint>
#include <map>
#include <string>

#include "core/EventListener.h"

class HintDialogDelegate;

struct AdHintStock {
    bool enabled = false;
    uint32_t max_quantity = 0;
    // Ad hints available now.
    uint32_t quantity = 0;
    // Seconds that make one more ad hint available; 0 regenerates nothing.
    uint32_t resp_rate = 0;
    // Seconds since 1970 (low 32 bits) from which regeneration counts.
    uint32_t last_use_time = 0;
};

// The parameter of "EVENT_AD_PRESENCE_REQUEST" and "EVENT_AD_PRESENCE_RESPONSE".
struct AdPresence {
    // The hint item's widget name: "1", "2" or "3".
    std::string name;
    bool present = false;
};

class AdHintListener : public EventListener {
public:
    static AdHintListener* instance();
    // The listener when instance() has made it, else null; never makes one.
    static AdHintListener* existing();

    // Reads "ad_hints_config" into the stock. An empty or "{}" setting, or one
    // that does not parse, leaves the stock as it is; entries are never removed.
    void loadConfig();
    // Whether an ad hint of the good may be offered now: the good is enabled
    // and has ad hints after regeneration, the build variant shows ads, and
    // more than "ad_hint_inapp_inactive_interval" seconds passed since the
    // last real-money purchase.
    bool canUseHint(const std::string& good);
    // Takes one ad hint of the good and restarts its regeneration.
    void useHint(const std::string& good);

    // The rule by which a hint item named N ("1".."3") offers an
    // advertisement: not while the player still holds "hint" + N, not when
    // canUseHint refuses, else the item's adPresent flag right after asking
    // the advertisement service (which answers inside the send by
    // "EVENT_AD_PRESENCE_RESPONSE", and the item sets its flag from that).
    bool isAdHintOffered(const std::string& itemName, const bool& adPresent);

    bool onEvent(Event* event) override;

    // The portrait play screen that is given a hint paid by an advertisement;
    // null sends "event_artifact_use_hint" for the landscape screen instead.
    HintDialogDelegate* delegate = nullptr;
    // Good name -> its ad-hint stock.
    std::map<std::string, AdHintStock> stock;

private:
    AdHintListener();
    ~AdHintListener() override;
    AdHintListener(const AdHintListener&) = delete;
    AdHintListener& operator=(const AdHintListener&) = delete;

    // The log line for a setting that does not parse is written once per text.
    std::string m_rejectedConfig;
};
