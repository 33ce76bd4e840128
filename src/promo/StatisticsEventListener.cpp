/*
 * Turns named program events into statistics: rows() pairs each event name with a handler, and
 * fillMap copies the pairs into the listener's map. A handler gets the event's sender, its
 * parameter and the statistics manager. It reads the parameter by kind, asks the manager's host
 * for game facts such as names and progress, and queues a statistic with an amount through
 * sendEvent or, for purchases, queueRequest. Most handlers send nothing when the manager is null
 * or the parameter is of a kind they do not take; reactionFailed alone writes to the platform's
 * event log instead.
 */
#include "promo/StatisticsEventListener.h"

#include "core/Device.h"
#include "core/Event.h"
#include "core/ofxHttpTypes.h"
#include "promo/StatisticsManager.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/json/JsonValue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

using Text = std::optional<std::string>;

// --- Reading parameters by kind ---

// A text, or the first of a list of texts (what a layout's event action
// sends). Nothing carried is an empty text when allowed; any other kind, or
// an empty list, is no text.
Text textOf(const EventParameter& parameter, bool noneIsEmpty) {
    // A list sends its first text, so ["shop_gold", "x"] gives "shop_gold".
    if (const std::string* text = parameter.asText()) return *text;
    if (const std::vector<std::string>* texts = parameter.asTexts()) {
        if (!texts->empty()) return texts->front();
        return std::nullopt;
    }
    // With noneIsEmpty, a parameter carrying nothing still sends, with an empty amount; without it
    // the handler sends nothing.
    if (noneIsEmpty && parameter.kind() == EventParameter::Kind::None) return std::string();
    return std::nullopt;
}

// A number as the unsigned decimal of its whole part, wrapping like a 32-bit
// integer; nothing for another kind or a value no integer holds.
Text unsignedOf(const EventParameter& parameter) {
    const std::optional<double> value = parameter.asNumber();
    // The bound keeps the value inside int64 before the cast, which is undefined beyond it.
    // Examples: 12.9 gives "12", -1 gives "4294967295" and 4294967301 gives "5".
    if (!value || !std::isfinite(*value) || std::fabs(*value) > 9.0e18) return std::nullopt;
    return uintToString(static_cast<uint32_t>(static_cast<int64_t>(*value)));
}

StatisticsHost* hostOf(StatisticsManager* manager) { return manager ? manager->host() : nullptr; }

// A null manager drops the statistic; the handlers that call sendEvent themselves check the
// manager or its host first.
void send(StatisticsManager* manager, const char* statistic, const std::string& amount) {
    if (manager) manager->sendEvent(statistic, amount);
}

// --- Amounts shared by several rows ---

std::string launchSource(StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    // No host counts as code 0, giving an empty amount, as does any code other than 1 or 2.
    switch (host ? host->launchSource() : 0) {
    case 1: return "launch_push_notification";
    case 2: return "launch_local_notification";
    default: return std::string();
    }
}

// The current game's progress in whole percent; a game that counts no
// elements has made none.
std::string progress(StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    uint32_t opened = 0;
    uint32_t total = 0;
    // A missing host, a false return from currentGameProgress and a zero total all give "0", so
    // the division never sees zero.
    if (!host || !host->currentGameProgress(opened, total) || total == 0) return "0";
    // Multiplied in 64 bits so a large opened count cannot overflow: 37 of 120 gives 3700 / 120 =
    // "30", rounded down.
    return uintToString(static_cast<uint32_t>(uint64_t{opened} * 100u / total));
}

std::string currentGameName(StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    return host ? host->currentGameName() : std::string();
}

// A good's name: nothing carried is empty, a good is its name, anything else
// is nothing.
Text goodName(StatisticsManager* manager, const EventParameter& parameter) {
    // Checked before the host, so an event without a good gives an empty name even when there is
    // no host.
    if (parameter.kind() == EventParameter::Kind::None) return std::string();
    StatisticsHost* host = hostOf(manager);
    std::string name;
    if (!host || !host->goodNameOf(parameter, name)) return std::nullopt;
    return name;
}

// --- Handler makers: a row's statistic is a template argument, so each row
// stays a plain function ---

template <const char* Statistic>
void fixed(void*, const EventParameter&, StatisticsManager* manager) {
    // The statistic alone, with an empty amount; the parameter is not read.
    send(manager, Statistic, std::string());
}

template <const char* Statistic>
void withLaunchSource(void*, const EventParameter&, StatisticsManager* manager) {
    // The manager is checked first, so no amount is worked out for a statistic that cannot be
    // queued.
    if (manager) send(manager, Statistic, launchSource(manager));
}

template <const char* Statistic>
void withProgress(void*, const EventParameter&, StatisticsManager* manager) {
    if (manager) send(manager, Statistic, progress(manager));
}

template <const char* Statistic>
void withCurrentGame(void*, const EventParameter&, StatisticsManager* manager) {
    // No host gives an empty game name, which is still sent.
    if (manager) send(manager, Statistic, currentGameName(manager));
}

// A text that may be missing (empty then), encoded.
template <const char* Statistic>
void textEncodedOrEmpty(void*, const EventParameter& parameter, StatisticsManager* manager) {
    // An empty click still counts; the text is sent through urlEncode.
    if (Text text = textOf(parameter, true)) send(manager, Statistic, urlEncode(*text));
}

// A text that must be there.
template <const char* Statistic>
void textPlain(void*, const EventParameter& parameter, StatisticsManager* manager) {
    // Sent as written, not encoded; another kind, nothing carried, or an empty list sends nothing.
    if (Text text = textOf(parameter, false)) send(manager, Statistic, *text);
}

template <const char* Statistic>
void textEncoded(void*, const EventParameter& parameter, StatisticsManager* manager) {
    // Unlike textEncodedOrEmpty, a parameter carrying nothing sends nothing.
    if (Text text = textOf(parameter, false)) send(manager, Statistic, urlEncode(*text));
}

template <const char* Statistic>
void goodEncoded(void*, const EventParameter& parameter, StatisticsManager* manager) {
    if (!manager) return;
    // The manager is checked here because goodName asks its host.
    if (Text name = goodName(manager, parameter)) send(manager, Statistic, urlEncode(*name));
}

template <const char* Statistic>
void manaAmount(void*, const EventParameter& parameter, StatisticsManager* manager) {
    // Numbers only; a text or nothing sends no statistic.
    if (Text amount = unsignedOf(parameter)) send(manager, Statistic, *amount);
}

// Registered so the name is known, and heard without a statistic.
void nothing(void*, const EventParameter&, StatisticsManager*) {}

// --- Rows with their own rules ---

// The sender is the statistic's name as a C text: the program's bridge for
// ready-made statistics.
void readyMadeStatistic(void* sender, const EventParameter& parameter, StatisticsManager* manager) {
    // The sender is read as the statistic's name, so a null sender sends nothing; a parameter
    // carrying nothing is sent as an empty amount.
    if (!manager || !sender) return;
    if (Text amount = textOf(parameter, true)) manager->sendEvent(static_cast<const char*>(sender), urlEncode(*amount));
}

void purchase(void*, const EventParameter& parameter, StatisticsManager* manager) {
    if (!manager) return;
    JsonDocument* document = parameter.asJson();
    // Only a JSON document or nothing is taken; with nothing, id and ticket are empty and the
    // request still goes out.
    if (!document && parameter.kind() != EventParameter::Kind::None) return;
    auto member = [document](const char* name) {
        if (!document) return std::string();
        const JsonValue value = document->child(name);
        return value.isValid() ? value.asString() : std::string();
    };
    std::string id = member("id");
    const std::string ticket = member("ticket");

    HttpForm form;
    // The ticket field is added only when the ticket is present.
    if (!ticket.empty()) form.addFormField("ticket", urlEncode(ticket));
    // Ids containing "fortumo" carry more words separated by spaces: "fortumo_pack 2 0.99 EUR"
    // becomes id "fortumo_pack 2" with price "0.99" and currency "EUR"; any further words are
    // dropped.
    if (id.find("fortumo") != std::string::npos) {
        std::vector<std::string> pieces;
        splitString(pieces, id, " ", true);
        id = pieces.empty() ? std::string() : pieces[0];
        if (pieces.size() > 1) id += " " + pieces[1];
        if (pieces.size() > 2) form.addFormField("price", urlEncode(pieces[2]));
        if (pieces.size() > 3) form.addFormField("currency", urlEncode(pieces[3]));
    }
    form.method = OFX_HTTP_POST;
    // Queued as a POST request carrying the form, unlike the other rows, which go through
    // sendEvent.
    manager->queueRequest("STAT_INAPP_BUY", id, form);
}

// What a hint was paid with: the good's name as GameFlow sends it, or the good.
void hintUse(void*, const EventParameter& parameter, StatisticsManager* manager) {
    if (!manager) return;
    // A text is sent as it is, without encoding; otherwise the host names the good, and anything
    // it cannot name sends nothing.
    if (const std::string* name = parameter.asText()) {
        manager->sendEvent("STAT_HINT_USE", *name);
        return;
    }
    if (Text name = goodName(manager, parameter)) manager->sendEvent("STAT_HINT_USE", *name);
}

void dailyBonus(void*, const EventParameter& parameter, StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    if (!host) return;
    std::string json;
    // Nothing carried sends an empty, encoded amount; otherwise the host turns the bonus into
    // JSON, and a parameter it cannot turn sends nothing.
    if (parameter.kind() != EventParameter::Kind::None && !host->bonusPackJsonOf(parameter, json)) return;
    manager->sendEvent("STAT_DAILY_BONUS_RECEIVE", urlEncode(json));
}

void achievement(void*, const EventParameter& parameter, StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    std::string name;
    // An achievement the host cannot name, or names as empty, sends nothing.
    if (!host || !host->achievementNameOf(parameter, name) || name.empty()) return;
    manager->sendEvent("STAT_ACHIEVEMENT", name);
}

void artifactAttempt(void* sender, const EventParameter& parameter, StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    const std::vector<std::string>* texts = parameter.asTexts();
    // Only a list of texts or nothing is taken; other kinds send nothing.
    if (!host || (!texts && parameter.kind() != EventParameter::Kind::None)) return;
    std::string amount;
    // The amount is the sender's good followed by the sorted texts, each after "_": ["water",
    // "air"] from a "fire" sender gives "fire_air_water" in whatever order the texts came. Without
    // a list, or when the sender names no good, the statistic still goes out, empty.
    if (texts && host->senderGoodName(sender, amount)) {
        std::vector<std::string> sorted = *texts;
        std::sort(sorted.begin(), sorted.end());
        for (const std::string& text : sorted) amount += "_" + text;
    } else {
        // Clearing makes the amount empty whatever senderGoodName left in it.
        amount.clear();
    }
    manager->sendEvent("STAT_ARTIFACT_CREATION_ATTEMPT", amount);
}

void gameComplete(void*, const EventParameter& parameter, StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    std::string type;
    if (!host || !host->gameTypeOf(parameter, type)) return;
    // Only these three game types have a statistic, and any other sends nothing; the amount is the
    // host's current game name.
    const char* statistic = type == "puzzle" ? "STAT_PUZZLE_COMPLETE"
                            : type == "quest" ? "STAT_QUEST_COMPLETE"
                            : type == "main"  ? "STAT_MAIN_COMPLETE"
                                              : nullptr;
    if (statistic) manager->sendEvent(statistic, host->currentGameName());
}

// Not queued: the platform's own event log hears it, with or without a queue.
void reactionFailed(void*, const EventParameter& parameter, StatisticsManager*) {
    // Needs a JSON document and a device; the manager is not used.
    JsonDocument* document = parameter.asJson();
    Device* device = getDevice();
    if (!document || !device) return;
    auto member = [document](const char* name) {
        const JsonValue value = document->child(name);
        return value.isValid() ? value.asString() : std::string();
    };
    // Missing members are empty, so a document with only element1 "fire" gives "fire_".
    device->logPlatformEvent("STAT_REACTION_FAILED", member("element1") + "_" + member("element2"));
}

void lightPowerChanged(void*, const EventParameter& parameter, StatisticsManager* manager) {
    const std::optional<double> power = parameter.asNumber();
    // Only a power of exactly 0 counts as depleted; other numbers and other kinds send nothing.
    if (power && *power == 0.0) send(manager, "STAT_PENTAGRAM_DEPLETED", std::string());
}

void kidsSafeToggle(void*, const EventParameter& parameter, StatisticsManager* manager) {
    // Nothing carried means off; a number is on when nonzero; any other kind sends nothing.
    if (parameter.kind() == EventParameter::Kind::None) {
        send(manager, "STAT_KIDS_SAFE_TOGGLE", "off");
    } else if (const std::optional<double> state = parameter.asNumber()) {
        send(manager, "STAT_KIDS_SAFE_TOGGLE", *state != 0.0 ? "on" : "off");
    }
}

void teaserWatchTime(void* sender, const EventParameter& parameter, StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    const std::optional<double> seconds = parameter.asNumber();
    std::string screen;
    if (!host || !seconds || !std::isfinite(*seconds) || !host->senderScreenName(sender, screen)) return;
    // Whole seconds toward zero: 12.9 gives 12, a negative time gives 0, and anything from
    // 4294967295 up gives the largest 32-bit value, so the cast never leaves its range.
    const double whole = std::trunc(*seconds);
    const uint32_t watched = whole <= 0.0 ? 0u
                             : whole >= 4294967295.0 ? std::numeric_limits<uint32_t>::max()
                                                     : static_cast<uint32_t>(whole);
    // The amount joins the sender's screen name and the seconds, as in "<screen>_12".
    manager->sendEvent("STAT_TEASER_WATCH_TIME", screen + "_" + uintToString(watched));
}

void socialNetConnected(void*, const EventParameter& parameter, StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    Text network = textOf(parameter, false);
    if (!host || !network) return;
    // The network name and the user id the host gives for it form a one-member JSON object, so
    // network "net" with id "42" gives { "net" : "42" } before encoding.
    const std::string json = "{ \"" + *network + "\" : \"" + host->socialUserId(*network) + "\" }";
    manager->sendEvent("STAT_SOCIAL_NET_CONNECTED", urlEncode(json));
}

void gameUnlockedForMana(void* sender, const EventParameter&, StatisticsManager* manager) {
    StatisticsHost* host = hostOf(manager);
    std::string episode;
    // The sender names the episode; a sender the host cannot place sends nothing, and the
    // parameter is not read.
    if (host && host->senderGameEpisode(sender, episode))
        manager->sendEvent("STAT_EPISODE_UNLOCKED_FOR_MANA", episode);
}

template <const char* Statistic, bool Encoded>
void jsonWritten(void*, const EventParameter& parameter, StatisticsManager* manager) {
    JsonDocument* document = parameter.asJson();
    if (!manager || !document) return;
    const std::string text = document->write("");
    // The template flag picks encoding: the start row sends the written JSON encoded, the finish
    // row as written.
    manager->sendEvent(Statistic, Encoded ? urlEncode(text) : text);
}

void lightPowerBoxOpen(void*, const EventParameter& parameter, StatisticsManager* manager) {
    const std::vector<std::string>* texts = parameter.asTexts();
    if (!manager || !texts) return;
    std::string joined;
    // Comma-joined in the given order: ["a", "b", "c"] gives "a,b,c"; an empty list sends an empty
    // amount.
    for (size_t i = 0; i < texts->size(); ++i) joined += (i ? "," : "") + (*texts)[i];
    manager->sendEvent("STAT_MESSAGEBOX_PENTAGRAM_OPEN", joined);
}

void adsActionStatic(void*, const EventParameter& parameter, StatisticsManager* manager) {
    Text name = textOf(parameter, false);
    if (!manager || !name) return;
    // The text must be exactly one of the three statistic names, which is then sent with "open";
    // any other text sends nothing.
    for (const char* statistic : {"STAT_OFFER_ACTION", "STAT_VIDEO_ACTION", "STAT_INTERSTITIAL_ACTION"}) {
        if (*name == statistic) manager->sendEvent(statistic, "open");
    }
}

// Statistic names as template arguments need linkage.
constexpr char STAT_APPLICATION_LAUNCH[] = "STAT_APPLICATION_LAUNCH";
constexpr char STAT_APPLICATION_RETURN[] = "STAT_APPLICATION_RETURN";
constexpr char STAT_SHOP_OPEN[] = "STAT_SHOP_OPEN";
constexpr char STAT_SHOP_ITEM_CLICK[] = "STAT_SHOP_ITEM_CLICK";
constexpr char STAT_SHOP_ITEM_BUY[] = "STAT_SHOP_ITEM_BUY";
constexpr char STAT_SHOP_ITEM_BUY_STATISTIC[] = "STAT_SHOP_ITEM_BUY_STATISTIC";
constexpr char STAT_INAPP_CLICK[] = "STAT_INAPP_CLICK";
constexpr char STAT_FACEBOOK_CLICK[] = "STAT_FACEBOOK_CLICK";
constexpr char STAT_TWITTER_CLICK[] = "STAT_TWITTER_CLICK";
constexpr char STAT_GOOGLEPLUS_CLICK[] = "STAT_GOOGLEPLUS_CLICK";
constexpr char STAT_UNIVERSE_CLICK[] = "STAT_UNIVERSE_CLICK";
constexpr char STAT_BANNER_CLICK[] = "STAT_BANNER_CLICK";
constexpr char STAT_REVIEW_CLICK[] = "STAT_REVIEW_CLICK";
constexpr char STAT_ARTIFACT_LIST_OPEN[] = "STAT_ARTIFACT_LIST_OPEN";
constexpr char STAT_ARTIFACT_CREATION[] = "STAT_ARTIFACT_CREATION";
constexpr char STAT_PUZZLE_OPEN[] = "STAT_PUZZLE_OPEN";
constexpr char STAT_PUZZLE_UNDO_USE[] = "STAT_PUZZLE_UNDO_USE";
constexpr char STAT_SHOP_ITEM_SOLD[] = "STAT_SHOP_ITEM_SOLD";
constexpr char STAT_QUEST_OPEN[] = "STAT_QUEST_OPEN";
constexpr char STAT_INAPP_OFFER_CLICK[] = "STAT_INAPP_OFFER_CLICK";
constexpr char STAT_MANA_REWARD_RECEIVED[] = "STAT_MANA_REWARD_RECEIVED";
constexpr char STAT_MANA_BONUS_RECEIVED[] = "STAT_MANA_BONUS_RECEIVED";
constexpr char STAT_MANA_DEPLETED[] = "STAT_MANA_DEPLETED";
constexpr char STAT_BANK_OPEN[] = "STAT_BANK_OPEN";
constexpr char STAT_ENCYCLOPEDIA_OPEN[] = "STAT_ENCYCLOPEDIA_OPEN";
constexpr char STAT_GAME_RESET[] = "STAT_GAME_RESET";
constexpr char STAT_WIKIPEDIA_CLICK[] = "STAT_WIKIPEDIA_CLICK";
constexpr char STAT_CHANGE_LANGUAGE[] = "STAT_CHANGE_LANGUAGE";
constexpr char STAT_OPEN_UNIVERSE[] = "STAT_OPEN_UNIVERSE";
constexpr char STAT_OPEN_GAME_UNIVERSE[] = "STAT_OPEN_GAME_UNIVERSE";
constexpr char STAT_UNIVERSE_BANNER_CLICK[] = "STAT_UNIVERSE_BANNER_CLICK";
constexpr char STAT_CHANGE_OPTIONS_ADS[] = "STAT_CHANGE_OPTIONS_ADS";
constexpr char STAT_START_MINI_GAME[] = "STAT_START_MINI_GAME";
constexpr char STAT_FINISH_MINI_GAME[] = "STAT_FINISH_MINI_GAME";
constexpr char STAT_EPISODE_1_CLICK[] = "STAT_EPISODE_1_CLICK";
constexpr char STAT_MAIN_MENU_DIDAPPEAR[] = "STAT_MAIN_MENU_DIDAPPEAR";
constexpr char STAT_TEASER_SHOWN[] = "STAT_TEASER_SHOWN";
constexpr char STAT_TUTORIAL_COMPLETE[] = "STAT_TUTORIAL_COMPLETE";
constexpr char STAT_PLAY_CLICK[] = "STAT_PLAY_CLICK";
constexpr char STAT_ADS_BUTTON_PRESS[] = "STAT_ADS_BUTTON_PRESS";
constexpr char STAT_ADS_BUTTON_CALLBACK[] = "STAT_ADS_BUTTON_CALLBACK";
constexpr char STAT_FORTUNE_SPIN[] = "STAT_FORTUNE_SPIN";
constexpr char STAT_FORTUNE_ACTION[] = "STAT_FORTUNE_ACTION";

} // namespace

const std::vector<StatisticsEventListener::Row>& StatisticsEventListener::rows() {
    // Built on the first call and kept for the rest of the run; the rows mapped to nothing
    // register their names without sending.
    static const std::vector<Row> table = {
        {"event_common_send_stat_cstring", &readyMadeStatistic},
        {"event_application_launch", &withLaunchSource<STAT_APPLICATION_LAUNCH>},
        {"event_application_return", &withLaunchSource<STAT_APPLICATION_RETURN>},
        {"event_shop_open", &fixed<STAT_SHOP_OPEN>},
        {"event_shop_item_click", &textEncodedOrEmpty<STAT_SHOP_ITEM_CLICK>},
        {"event_shop_item_buy", &goodEncoded<STAT_SHOP_ITEM_BUY>},
        {"event_shop_item_buy_statistic", &textPlain<STAT_SHOP_ITEM_BUY_STATISTIC>},
        {"event_inapp_click", &textEncodedOrEmpty<STAT_INAPP_CLICK>},
        {"event_inapp_buy", &purchase},
        {"event_hint_use", &hintUse},
        {"event_facebook_click", &fixed<STAT_FACEBOOK_CLICK>},
        {"event_twitter_click", &fixed<STAT_TWITTER_CLICK>},
        {"event_googleplus_click", &fixed<STAT_GOOGLEPLUS_CLICK>},
        {"event_pellix_universe_click", &fixed<STAT_UNIVERSE_CLICK>},
        {"event_banner_click", &textEncodedOrEmpty<STAT_BANNER_CLICK>},
        {"event_review_click", &fixed<STAT_REVIEW_CLICK>},
        {"event_daily_bonus_receive", &dailyBonus},
        {"event_achievement", &achievement},
        {"event_artifact_list_open", &fixed<STAT_ARTIFACT_LIST_OPEN>},
        {"event_artifact_creation", &goodEncoded<STAT_ARTIFACT_CREATION>},
        {"event_artifact_creation_attempt", &artifactAttempt},
        {"event_puzzle_open", &withProgress<STAT_PUZZLE_OPEN>},
        {"event_puzzle_undo_use", &withProgress<STAT_PUZZLE_UNDO_USE>},
        {"event_game_complete", &gameComplete},
        {"event_element_reaction_failed", &reactionFailed},
        {"event_shop_item_sold", &goodEncoded<STAT_SHOP_ITEM_SOLD>},
        {"event_quest_open", &withProgress<STAT_QUEST_OPEN>},
        {"pentagram_power_changed", &lightPowerChanged},
        {"event_inapp_offer_click", &textEncodedOrEmpty<STAT_INAPP_OFFER_CLICK>},
        {"event_mana_reward_received", &manaAmount<STAT_MANA_REWARD_RECEIVED>},
        {"event_mana_bonus_received", &manaAmount<STAT_MANA_BONUS_RECEIVED>},
        {"event_mana_depleted", &fixed<STAT_MANA_DEPLETED>},
        {"event_bank_open", &fixed<STAT_BANK_OPEN>},
        {"event_kids_safe_toggle", &kidsSafeToggle},
        {"event_encyclopedia_open", &fixed<STAT_ENCYCLOPEDIA_OPEN>},
        {"event_game_reset", &withCurrentGame<STAT_GAME_RESET>},
        {"event_wikipedia_click", &textPlain<STAT_WIKIPEDIA_CLICK>},
        {"event_teaser_watch_time", &teaserWatchTime},
        {"event_change_language", &textEncoded<STAT_CHANGE_LANGUAGE>},
        {"event_open_universe", &fixed<STAT_OPEN_UNIVERSE>},
        {"event_open_game_universe", &textPlain<STAT_OPEN_GAME_UNIVERSE>},
        {"event_universe_banner_click", &textEncodedOrEmpty<STAT_UNIVERSE_BANNER_CLICK>},
        {"event_stat_social_net_connected", &socialNetConnected},
        {"e_game_unlocked_for_mana", &gameUnlockedForMana},
        {"event_change_options_ads", &textPlain<STAT_CHANGE_OPTIONS_ADS>},
        {"e_start_mini_games", &jsonWritten<STAT_START_MINI_GAME, true>},
        {"e_finish_mini_games", &jsonWritten<STAT_FINISH_MINI_GAME, false>},
        {"event_episode_1_click", &fixed<STAT_EPISODE_1_CLICK>},
        {"event_main_menu_didappear", &fixed<STAT_MAIN_MENU_DIDAPPEAR>},
        {"event_teaser_shown", &fixed<STAT_TEASER_SHOWN>},
        {"event_teaser_skip", &nothing},
        {"event_tutorial_complete", &fixed<STAT_TUTORIAL_COMPLETE>},
        {"event_play_click", &fixed<STAT_PLAY_CLICK>},
        {"event_messagebox_pentagram_open", &lightPowerBoxOpen},
        {"event_ads_button_press", &textPlain<STAT_ADS_BUTTON_PRESS>},
        {"event_ads_button_callback", &textPlain<STAT_ADS_BUTTON_CALLBACK>},
        {"event_fortune_spin", &textPlain<STAT_FORTUNE_SPIN>},
        {"event_fortune_action", &textPlain<STAT_FORTUNE_ACTION>},
        {"event_ads_action_static", &adsActionStatic},
        {"event_play_in_planet", &nothing},
        {"event_element_opened", &nothing},
        {"event_play_episode", &nothing},
    };
    return table;
}

bool StatisticsEventListener::fillMap(std::map<std::string, Handler>& map) {
    // map[] replaces any handler already under a row's name and leaves other names in the map; a
    // later row with a repeated name wins. The result is always true.
    for (const Row& row : rows()) map[row.first] = row.second;
    return true;
}
