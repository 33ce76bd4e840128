/*
 * Grants social and custom bonuses listed in the settings, counts the daily bonus and offers
 * social-network sign-in boxes, all driven by the events it listens to. Entries come from the
 * settings' numbered list and are tested on events: Facebook and Twitter entries queue a request
 * whose answer returns through the main-thread queue, and custom entries ask a handler built by
 * the factory registry. A positive answer grants the entry once, marks it completed in the
 * settings, shows a ShopBonusMessageBox and drops the entry at the next event. Posted answers
 * carry a life token, so none reaches the checker after its destructor marked it dead. Entry add
 * times use the application clock; the daily bonus and activity stamps use the system clock, kept
 * as decimal seconds text.
 */
#include "shop/BonusChecker.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <utility>

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/MainThreadQueue.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/BonusHandler.h"
#include "shop/BonusPack.h"
#include "shop/BoxServices.h"
#include "shop/CommodityManager.h"
#include "shop/ShopBonusMessageBox.h"
#include "shop/ShopServices.h"
#include "ui/DialogDelegate.h"
#include "ui/Layout.h"
#include "ui/YMessageBox.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"
#include "utils/ofLog.h"

namespace {

// The installed checker that createInstance, setInstance and instance share; setInstance(nullptr)
// deletes it.
BonusChecker* g_checker = nullptr;

// Appended to an entry's key: key + "_state" reads "check" while the entry waits to be tested and
// "completed" once it is granted; key + "_last_use" holds the grant time.
const char kStateSuffix[] = "_state";
const char kLastUseSuffix[] = "_last_use";
const char kCheck[] = "check";
const char kCompleted[] = "completed";
const char kRewardStatistic[] = "STAT_MANA_REWARD_RECEIVED";
const char kUnknownBonus[] = "unknown_bonus";
const char kDismiss[] = "DISMISS";
const char kFacebook[] = "facebook";
const char kTwitter[] = "twitter";
const char kGooglePlus[] = "googleplus";
const char kFacebookConnectLayout[] = "message_box/message_box_connect_facebook.xml";
const char kGooglePlusConnectLayout[] = "message_box/message_box_connect_googleplus.xml";
constexpr int64_t kDailyBonusPeriod = 72000;   // 20 hours
constexpr int64_t kConnectOfferPause = 604800;  // seven days
constexpr int32_t kDaysInCycle = 5;

// subscribeEvents listens to these events, and each of them also starts a round of entry tests in
// onEvent.
const char* const kEvents[] = {event_layout_did_change,   event_element_reaction,
                               event_element_discovered,  event_force_check_bonus,
                               event_daily_bonus_receive, event_social_net_connection_success,
                               event_application_return};

Config* bonusCheckerConfig() {
    AppServices* app = appServices();
    return app ? app->getConfig() : nullptr;
}

// Returns 0 without app services; with 0 no round of tests passes the add-time check except a
// forced one.
int64_t applicationNow() {
    AppServices* app = appServices();
    return app ? app->currentTime() : 0;
}

// A whole unsigned decimal number other than 0; any other text is "not set".
bool isTrueNumber(const std::string& text) {
    if (text.empty()) return false;
    // "1" and "010" count as set; "", "0", "000", "-1" and " 1" do not.
    bool nonZero = false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        nonZero |= c != '0';
    }
    return nonZero;
}

bool settingIsTrueNumber(const char* key) {
    Config* settings = bonusCheckerConfig();
    return settings && isTrueNumber(settings->getString(key));
}

// Seconds kept as decimal text, so stamps past 2038 keep their value.
int64_t readSeconds(const Config& settings, const std::string& key) {
    const std::string text = settings.getString(key);
    int64_t value = 0;
    for (char c : text) {
        // The guard stops before value * 10 + 9 could pass INT64_MAX; overlong, signed or
        // non-digit text reads as 0, the same as never set.
        if (c < '0' || c > '9' || value > (INT64_MAX - 9) / 10) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

void writeSeconds(Config& settings, const std::string& key, int64_t seconds) {
    settings.setString(key, std::to_string(seconds));
}

std::string memberText(JsonDocument* description, const char* name) {
    // Empty when there is no description, the root is invalid, or the member is missing or not a
    // string, so callers compare against empty text.
    if (!description || !description->root().isValid()) return std::string();
    const JsonValue value = description->child(name);
    return value.isValid() && value.type() == JSON_STRING ? value.asString() : std::string();
}

uint32_t openedElements() {
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getProgressSummary().mainOpened : 0;
}

std::shared_ptr<BonusPack> findPack(const std::string& name) {
    CommodityManager* goods = shopGoods();
    return goods ? goods->findBonusPack(name) : nullptr;
}

// Hands work to the main thread; null without the running program's queue.
MainThreadQueue* mainThread() {
    AppServices* app = appServices();
    return app ? &app->getMainThreadQueue() : nullptr;
}

}  // namespace

// --- The one checker ---

BonusChecker* BonusChecker::createInstance() {
    // A second call returns the installed checker instead of building another.
    if (g_checker) return g_checker;
    return setInstance(new BonusChecker());
}

BonusChecker* BonusChecker::setInstance(BonusChecker* checker) {
    // Null tears down: the checker is unhooked before it is deleted, so its destructor already
    // sees instance() as null.
    if (!checker) {
        BonusChecker* installed = g_checker;
        g_checker = nullptr;
        delete installed;
        return nullptr;
    }
    // A checker is installed only when none is; otherwise the given one is returned but not
    // installed.
    if (!g_checker) g_checker = checker;
    return checker;
}

BonusChecker* BonusChecker::instance() { return g_checker; }

// By default the system clock is wall-clock seconds from std::time; systemNow gives 0 if the clock
// is empty.
BonusChecker::BonusChecker() : m_systemClock([] { return static_cast<int64_t>(std::time(nullptr)); }) {}

BonusChecker::~BonusChecker() {
    // The token is marked dead first, so answers already posted to the main thread skip their
    // callbacks instead of reaching the freed checker.
    m_life.markDead();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
}

int64_t BonusChecker::systemNow() const { return m_systemClock ? m_systemClock() : 0; }

void BonusChecker::subscribeEvents() {
    // Entries are loaded before listening starts, so the first event already finds them.
    reloadEntries();
    EventManager* events = EventManager::instance();
    if (!events) return;
    for (const char* name : kEvents) events->addListener(name, this);
}

// --- Entries ---

bool BonusChecker::reloadEntries() {
    // Only entries waiting for an answer (state 1) survive a reload; untested and granted ones are
    // dropped and rebuilt from the settings below.
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->second.state != 1) {
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    Config* settings = bonusCheckerConfig();
    if (!settings) return !m_entries.empty();
    std::vector<std::string> keys;
    settings->numberedList(keys);
    for (const std::string& key : keys)
        if (settings->getString(key + kStateSuffix) == kCheck) addEntry(key, settings->getString(key));
    return !m_entries.empty();
}

void BonusChecker::addEntry(const std::string& key, const std::string& text) {
    auto found = m_entries.find(key);
    // An existing entry keeps its parsed description and add time and is only marked untested
    // again.
    if (found != m_entries.end()) {
        found->second.state = 0;
        return;
    }
    Entry& entry = m_entries[key];
    entry.description = std::make_unique<JsonDocument>(text);
    // onEvent tests nothing until the application clock passes the latest add time: an entry added
    // at 1000 is first tested by an event at 1001, unless that event is a forced check.
    entry.addedAt = static_cast<uint32_t>(applicationNow());
    entry.state = 0;
    m_lastAddTime = std::max(m_lastAddTime, entry.addedAt);
}

void BonusChecker::setBonusState(const std::string& key, int state, bool stampLastUse) {
    Config* settings = bonusCheckerConfig();
    if (!settings) return;
    switch (state) {
    case 0:
        // State 0 forgets the entry by clearing its state text and setting its last use to 0.
        settings->setString(key + kStateSuffix, std::string());
        writeSeconds(*settings, key + kLastUseSuffix, 0);
        break;
    case 1:
        settings->setString(key + kStateSuffix, kCheck);
        break;
    case 2:
        settings->setString(key + kStateSuffix, kCompleted);
        if (stampLastUse) writeSeconds(*settings, key + kLastUseSuffix, applicationNow());
        break;
    default:
        break;
    }
}

// --- Events ---

bool BonusChecker::onEvent(Event* event) {
    if (!event) return false;
    const std::string& name = event->name;
    const bool forced = name == event_force_check_bonus;
    // A forced check may carry a class name, and then only entries whose "class" member matches
    // are tested.
    const std::string* filter = forced ? event->parameter.asText() : nullptr;

    if (applicationNow() > static_cast<int64_t>(m_lastAddTime) || forced) {
        for (auto& [key, entry] : m_entries) {
            if (filter && memberText(entry.description.get(), "class") != *filter) continue;
            if (entry.state != 0) continue;
            // The round ends at the first entry that queued a social request, so an event sends at
            // most one; custom checks do not end it.
            if (checkEntry(key, entry)) break;
        }
    }

    // Granted entries leave here, on the event after their grant; until then their granted state
    // turns away repeated answers.
    std::vector<std::string> granted;
    granted.swap(m_pendingRemovals);
    for (const std::string& key : granted) m_entries.erase(key);

    if (name == event_element_reaction) {
        if (Config* settings = bonusCheckerConfig()) writeSeconds(*settings, ConfigKey::db_last_reaction, systemNow());
    } else if (name == event_element_discovered) {
        if (Config* settings = bonusCheckerConfig()) writeSeconds(*settings, ConfigKey::db_last_element_open, systemNow());
    } else if (name == event_layout_did_change) {
        onLayoutChanged(event);
    } else if (name == event_daily_bonus_receive) {
        onDailyBonusReceived();
    } else if (name == event_social_net_connection_success) {
        const std::string* network = event->parameter.asText();
        sendEventByName(event_stat_social_net_connected, nullptr,
                        network ? EventParameter::fromText(*network) : EventParameter());
        if (network) onConnectionSuccess(*network);
    }
    // Never consumes the event, so other listeners still receive it.
    return false;
}

// --- Testing an entry ---

bool BonusChecker::checkEntry(const std::string& key, Entry& entry) {
    // Types other than facebook, twitter and custom are never tested.
    const std::string type = memberText(entry.description.get(), "type");
    if (type == kFacebook) {
        // A network that is not connected leaves the entry untested for a later event.
        if (!isSocialNetworkConnected(kFacebook)) return false;
        return queueSocialCheck(kFacebook, "check_like", key, entry);
    }
    if (type == kTwitter) {
        if (!isSocialNetworkConnected(kTwitter)) return false;
        return queueSocialCheck(kTwitter, "check_follow", key, entry);
    }
    // A custom check returns false, so the entry stays untested, the round goes on, and later
    // events ask again until it is granted.
    if (type == "custom") runHandlerCheck(key, entry);
    return false;
}

bool BonusChecker::queueSocialCheck(const std::string& network, const std::string& action, const std::string& key,
                                    Entry& entry) {
    std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
    if (!handler) return false;
    Device* device = getDevice();
    SocialShareInfo request;
    request.network = network;
    request.action = action;
    request.link = device ? device->getSocialLink(memberText(entry.description.get(), "uri")) : std::string();
    request.tag = key;
    MainThreadQueue* queue = mainThread();
    // The answer may come on any thread, so it is reposted to the main thread, and the token drops
    // it if the checker is gone by then; without a queue the answer is lost.
    handler->setRequest(request, [this, queue, alive = m_life.token()](const SocialShareInfo& answered, int error,
                                                                        const std::string&) {
        if (!queue) return;
        queue->post([this, alive, answered, error] {
            if (alive.isAlive()) onSocialCheckDone(answered, error);
        });
    });
    // Marked waiting before the push, so later rounds and reloads skip it while the request runs.
    entry.state = 1;
    SocialRequestQueue::instance()->push(std::move(handler));
    return true;
}

void BonusChecker::runHandlerCheck(const std::string& key, Entry& entry) {
    const std::string type = memberText(entry.description.get(), "class");
    // The "class" member names the factory type; an empty or unknown name means no check.
    std::unique_ptr<BonusHandler> handler(type.empty() ? nullptr : FactoryRegistry::create<BonusHandler>(type));
    if (!handler) return;
    JsonDocument* description = entry.description.get();
    handler->init(description ? description->root() : JsonValue(nullptr, nullptr));
    MainThreadQueue* queue = mainThread();
    // From here on the handler belongs to its answer, which deletes it on
    // the main thread once the checker has heard it.
    BonusHandler* checked = handler.release();
    checked->check(key, [this, queue, alive = m_life.token()](const std::string& answeredKey, int result,
                                                               const std::string&, BonusHandler* answering) {
        // Owning the handler from here means it is deleted with the last copy of the posted task,
        // or at once when there is no queue.
        std::shared_ptr<BonusHandler> owned(answering);
        if (!queue) return;
        queue->post([this, alive, answeredKey, result, owned] {
            if (alive.isAlive()) onHandlerCheckDone(answeredKey, result, owned.get());
        });
    });
}

void BonusChecker::onSocialCheckDone(const SocialShareInfo& request, int error) {
    // Only an error-free answer whose value is exactly "true" grants; any other leaves the entry
    // waiting in state 1.
    if (error != 0 || request.value != "true") return;
    grantBonus(request.tag, nullptr);
}

void BonusChecker::onHandlerCheckDone(const std::string& key, int result, BonusHandler* handler) {
    // Result 0 is success; any other result leaves the entry untested.
    if (result == 0) grantBonus(key, handler);
}

void BonusChecker::grantBonus(const std::string& key, BonusHandler* handler) {
    // Answers reach the checker after the event that asked, so a bonus may
    // be answered again before its entry goes: it is granted once.
    auto found = m_entries.find(key);
    if (found == m_entries.end() || found->second.state == kGranted) return;
    found->second.state = kGranted;
    JsonDocument* description = found->second.description.get();
    const std::string type = memberText(description, "type");
    BonusPack* pack = nullptr;
    std::shared_ptr<BonusPack> catalogued;
    std::string textKey;
    if (handler) {
        // A handler's own reward and text key win; otherwise the catalogue pack named by "id" is
        // used with a key built from the type, e.g. "twitter" gives
        // "SHOP_BONUS_MESSAGEBOX_TWITTER".
        pack = handler->reward(false);
        textKey = handler->messageBoxTextKey();
    } else {
        catalogued = findPack(memberText(description, "id"));
        pack = catalogued.get();
        textKey = "SHOP_BONUS_MESSAGEBOX_" + toUpper(type);
    }
    if (pack && (type == kFacebook || type == kTwitter)) pack->stat = type;
    // Completed is written with the grant time before the box shows, so a reload does not bring
    // the entry back; a missing pack still does all of this.
    setBonusState(key, 2, true);
    showReward(nullptr, pack, textKey, nullptr);
    m_pendingRemovals.push_back(key);
}

// --- Screens, daily bonus and social connections ---

void BonusChecker::onLayoutChanged(Event* event) {
    Layout* screen = event->parameter.asObject<Layout>();
    Config* settings = bonusCheckerConfig();
    if (!screen || !settings) return;
    // The settings first: counting the opened elements walks every game.
    const bool googlePlus = !m_googlePlusBoxShown && shouldOfferGooglePlusConnect();
    const bool facebook = !m_facebookBoxShown && shouldOfferFacebookConnect();
    // Each box is offered at most once per run, tracked by the shown flags.
    if (!googlePlus && !facebook) return;
    const std::string& name = screen->getName();
    if (name == "MainMenu" || name == "Teaser" || name == "LootsieLayout") return;
    // Waits for the progress mark that showConnectBox sets, counted in opened elements.
    if (openedElements() < settings->getUInt(ConfigKey::social_net_messagebox_game_progress_next_show)) return;
    if (googlePlus && !isSocialNetworkConnected(kGooglePlus)) showGooglePlusConnectBox();
    if (facebook && !isSocialNetworkConnected(kFacebook)) showFacebookConnectBox();
}

void BonusChecker::onDailyBonusReceived() {
    Config* settings = bonusCheckerConfig();
    if (!settings) return;
    const int64_t now = systemNow();
    // No first-receipt stamp means this is the first daily bonus: the day counter goes to 2 and
    // the next bonus is due 20 hours later.
    if (readSeconds(*settings, ConfigKey::db_first) == 0) {
        writeSeconds(*settings, ConfigKey::db_first, now);
        settings->setInt(ConfigKey::db_current_day, 2);
        writeSeconds(*settings, ConfigKey::db_next, now + kDailyBonusPeriod);
    } else {
        // Day 5 wraps to 1. The due time below adds 72000 to the old one: due at 100000 and
        // received at 130000, the next is due at 172000.
        int32_t day = settings->getInt(ConfigKey::db_current_day) + 1;
        if (day > kDaysInCycle) day = 1;
        settings->setInt(ConfigKey::db_current_day, day);
        // Counted from the previous due time, so the bonus does not drift
        // later with every late receipt.
        writeSeconds(*settings, ConfigKey::db_next, readSeconds(*settings, ConfigKey::db_next) + kDailyBonusPeriod);
    }
    settings->save();
}

void BonusChecker::onConnectionSuccess(const std::string& network) {
    // A connection reward is given only while the connect offer would still be made, under the
    // same seven-day rule.
    if (network == kFacebook && shouldOfferFacebookConnect()) {
        if (std::shared_ptr<BonusPack> pack = findPack("facebook_login")) {
            showReward(nullptr, pack.get(), "MESSAGEBOX_FB_CONNECT_REWARD", nullptr);
            Device* device = getDevice();
            // The store name is matched without regard to case; on that store the connection also
            // triggers the "Follower" achievement check.
            if (device && toLower(device->getStore()).find("steam") != std::string::npos) {
                const std::string follower = "Follower";
                sendEventByName(event_check_achievement, this, EventParameter::fromText(follower));
            }
        }
    } else if (network == kGooglePlus && shouldOfferGooglePlusConnect()) {
        if (std::shared_ptr<BonusPack> pack = findPack("googleplus_login"))
            showReward(nullptr, pack.get(), "MESSAGEBOX_GP_CONNECT_REWARD", nullptr);
    }
}

bool BonusChecker::shouldOfferFacebookConnect() const {
    Config* settings = bonusCheckerConfig();
    Device* device = getDevice();
    if (!settings || !device) return false;
    // The enable flag must be a non-zero number and the hidden flag must not be.
    if (!settingIsTrueNumber(ConfigKey::facebook_login_enable) || settingIsTrueNumber(ConfigKey::social_net_config_hidden))
        return false;
    if (!device->hasFacebookSupport()) return false;
    // A logout never stamped reads 0, so the offer is due as soon as the clock is more than seven
    // days past zero.
    const uint64_t since =
        static_cast<uint64_t>(systemNow()) - static_cast<uint64_t>(readSeconds(*settings, ConfigKey::facebook_last_logout));
    return since > static_cast<uint64_t>(kConnectOfferPause);
}

bool BonusChecker::shouldOfferGooglePlusConnect() const {
    // Only a platform with a game service of its own signs in to Google+;
    // the window platforms have none, so it is never offered there. No
    // service here tells a signed-in player apart: one counts as signed out.
    Config* settings = bonusCheckerConfig();
    Device* device = getDevice();
    if (!settings || !device || !device->hasSocialNetwork()) return false;
    if (!settingIsTrueNumber(ConfigKey::social_net_google_plus_login_enable) ||
        settingIsTrueNumber(ConfigKey::social_net_config_hidden))
        return false;
    const uint64_t since = static_cast<uint64_t>(systemNow()) -
                           static_cast<uint64_t>(readSeconds(*settings, ConfigKey::social_net_google_plus_logout_time));
    return since > static_cast<uint64_t>(kConnectOfferPause);
}

void BonusChecker::showFacebookConnectBox() {
    m_facebookConnectBox = showConnectBox(kFacebookConnectLayout);
    // Marked shown whether or not the box came up, so it is not offered again this run.
    m_facebookBoxShown = true;
}

void BonusChecker::showGooglePlusConnectBox() {
    m_googlePlusConnectBox = showConnectBox(kGooglePlusConnectLayout);
    m_googlePlusBoxShown = true;
}

namespace {

// Built on first use; empty until setConnectBoxCreator sets one.
BonusChecker::ConnectBoxCreator& connectBoxCreator() {
    static BonusChecker::ConnectBoxCreator creator;
    return creator;
}

}  // namespace

void BonusChecker::setConnectBoxCreator(ConnectBoxCreator creator) { connectBoxCreator() = std::move(creator); }

std::unique_ptr<YMessageBox> BonusChecker::showConnectBox(const std::string& layout) {
    std::unique_ptr<YMessageBox> box;
    // A creator may supply the box; when none is set or it returns null, a plain YMessageBox of
    // the layout is made.
    if (connectBoxCreator()) box = connectBoxCreator()(layout);
    if (!box) box = std::make_unique<YMessageBox>(layout);
    if (BoxServices* boxes = boxServices()) {
        boxes->fillMessageBox(box.get(), dynamic_cast<DialogDelegate*>(box.get()), 0, std::string(), std::string(),
                              std::string());
        // The layout brings its own text and captions.
        box->clearFilling();
    }
    // Pushes the next offer back: with 40 elements opened and a threshold of 15, no connect box
    // shows before 55.
    if (Config* settings = bonusCheckerConfig())
        settings->setUInt(ConfigKey::social_net_messagebox_game_progress_next_show,
                          openedElements() +
                              settings->getUInt(ConfigKey::social_net_messagebox_game_progress_threshold));
    return box;
}

// --- Rewards ---

void BonusChecker::reportReward(const BonusPack* boughtPack, const BonusPack* bonusPack) {
    // The bonus pack is reported in preference to the bought one.
    const BonusPack* reported = bonusPack ? bonusPack : boughtPack;
    std::string json = reported ? reported->toJson() : std::string();
    if (json.empty()) json = kUnknownBonus;
    const int32_t mana = reported ? reported->amountOf("mana") : 0;
    // Only rewards with mana are reported; a pack with no JSON is reported as "unknown_bonus".
    if (mana == 0) return;
    sendStatisticEvent(kRewardStatistic, json);
}

void BonusChecker::showReward(const BonusPack* boughtPack, const BonusPack* bonusPack, const std::string& textKey,
                              DialogDelegate* delegate) {
    reportReward(boughtPack, bonusPack);
    // Boxes closed since the last reward are pruned here.
    m_openBoxes.remove_if([](const OpenBox& open) { return open.closed; });

    m_openBoxes.emplace_back();
    OpenBox& open = m_openBoxes.back();
    open.box = std::make_unique<ShopBonusMessageBox>();
    open.delegate = delegate;
    // The token lets the forwarding below skip a delegate that has since gone.
    if (delegate) open.delegateAlive = delegate->dialogDelegateToken();
    ShopBonusMessageBox& box = *open.box;
    box.setRewards(textKey, boughtPack, bonusPack);

    BoxServices* boxes = boxServices();
    if (boxes) {
        // The checker becomes the box's delegate and passes calls on to the caller's delegate;
        // DISMISS is the caption.
        boxes->fillMessageBox(&box, this, 0, std::string(), kDismiss, std::string());
    } else {
        logMessage(OF_WARNING, "BonusChecker: no application to show the reward \"%s\" in", textKey.c_str());
    }
    const BonusPack* given = box.pack();
    // The pack the box ended up with is given even when no box could be shown; the flag tells
    // whether it came with a purchase.
    if (given && given->needApply) given->give(boughtPack != nullptr);
    // Without box services the box was never shown, so its record is dropped at once.
    if (!boxes) m_openBoxes.pop_back();
}

BonusChecker::OpenBox* BonusChecker::findOpenBox(Dialog* dialog) {
    for (OpenBox& open : m_openBoxes)
        if (static_cast<Dialog*>(open.box.get()) == dialog) return &open;
    return nullptr;
}

void BonusChecker::dialogDidShow(Dialog* dialog, int32_t tag) {
    OpenBox* open = findOpenBox(dialog);
    if (open && open->delegate && open->delegateAlive.isAlive()) open->delegate->dialogDidShow(dialog, tag);
}

void BonusChecker::dialogDidClose(Dialog* dialog, int32_t tag) {
    OpenBox* open = findOpenBox(dialog);
    if (!open) return;
    // Marked closed rather than erased, so the box outlives this callback and is pruned at the
    // next reward.
    open->closed = true;
    if (open->delegate && open->delegateAlive.isAlive()) open->delegate->dialogDidClose(dialog, tag);
}
