/*
 * Schedules the game's local reminder notifications on the device from a notifications file and
 * the game's current state. load reads the file's intervals and, for each episode name, its pairs
 * of text and action keys. reschedule, which only runs after cancelAll, schedules the default
 * reminders, the hint recharges and the light power. Each reminder goes through scheduleAt, which
 * moves any due time outside 12:00 to 22:00 to the next noon. A text is built by picking a pair
 * for an entry, resolving random localization keys with matching confirm keys, and filling in
 * element names from a current hint.
 */
#include "online/LocalNotificationScheduler.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/DeviceQueries.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LightPower.h"
#include "game/ReactionInfo.h"
#include "media/Localization.h"
#include "online/OnlineServices.h"
#include "shop/CommodityHint.h"
#include "shop/CommodityManager.h"
#include "shop/ShopServices.h"
#include "utils/Placeholders.h"
#include "utils/Random15.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"
#include "utils/XmlHelpers.h"

#include <tinyxml.h>

#include <algorithm>
#include <ctime>
#include <set>

namespace {

// The generic entry, used for the first game of the start chain while it has fewer than 6 elements
// counted.
constexpr char kMainEntry[] = "0";
constexpr uint32_t kOpenedForOwnEntry = 6;
// The main reminder's random delay lies between one hour (3600 s) and 23 hours (82800 s).
constexpr int64_t kRandomDelayFrom = 3600;
constexpr int64_t kRandomDelayTo = 82800;

std::string attribute(const TiXmlElement* element, const char* name) {
    const char* value = element->Attribute(name);
    // A missing attribute reads as empty, which every caller here treats as absent.
    return value ? value : "";
}

// A notification is shown by the desktop, which breaks no word at a mark:
// its texts go without them.

// The text of the key; empty when the table has none.
std::string textOrEmpty(const std::string& key) {
    Localization* texts = Localization::instance();
    // Empty without a localization table, so callers can fall back to another key.
    return texts ? stripBreakMarks(texts->getText(key, true)) : std::string();
}

std::string shownText(const std::string& key) { return stripBreakMarks(Localization::textFor(key)); }

std::string randomKey(const std::string& prefix) {
    Localization* texts = Localization::instance();
    return texts ? texts->randomKeyWithPrefix(prefix) : std::string();
}

std::string replaceEvery(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

bool isLimitedVariant(Device* device) {
    if (!device) return false;
    const int type = device->getGameType();
    return type == 16 || type == 32 || type == 48;
}

} // namespace

LocalNotificationScheduler::LocalNotificationScheduler() = default;

LocalNotificationScheduler::~LocalNotificationScheduler() = default;

// --- The file ---

void LocalNotificationScheduler::load(const std::string& path) {
    // Texts and intervals start empty, so a failed read leaves no reminders.
    m_texts.clear();
    m_intervals.clear();
    Device* device = getDevice();
    std::string text;
    if (!device || !device->readResource(path, text)) {
        logMessage(OF_WARNING, "local notifications: \"%s\" could not be read; no reminders", path.c_str());
        return;
    }
    TiXmlDocument document;
    const TiXmlElement* root = xmlParseText(&document, text) ? document.RootElement() : nullptr;
    if (!root || std::string(root->Value()) != "Notifications") {
        logMessage(OF_WARNING, "local notifications: \"%s\" is no notifications file; no reminders", path.c_str());
        return;
    }
    for (const TiXmlElement* interval = root->FirstChildElement("Interval"); interval;
         interval = interval->NextSiblingElement("Interval")) {
        const std::string value = attribute(interval, "value");
        bool ok = false;
        const uint32_t seconds = parseUInt(value, ok);
        // Only plain digit strings count: "3600" is kept, while "", "-5" or "1h" are dropped.
        if (ok && !value.empty() && value.find_first_not_of("0123456789") == std::string::npos)
            m_intervals.push_back(seconds);
    }
    for (const TiXmlElement* episode = root->FirstChildElement("Episode"); episode;
         episode = episode->NextSiblingElement("Episode")) {
        const std::string name = attribute(episode, "name");
        if (name.empty()) continue;
        // An episode with a non-empty "element" attribute is also an element entry, offered once
        // that name is opened.
        if (!attribute(episode, "element").empty()) m_elementEntries.push_back(name);
        // The name gets a table even if none of its notifications is complete; such an entry is
        // later skipped as empty.
        std::vector<TextPair>& pairs = m_texts[name];
        for (const TiXmlElement* note = episode->FirstChildElement("Notification"); note;
             note = note->NextSiblingElement("Notification")) {
            TextPair pair(attribute(note, "text"), attribute(note, "action"));
            if (!pair.first.empty() && !pair.second.empty()) pairs.push_back(std::move(pair));
        }
    }
}

// --- Focus ---

void LocalNotificationScheduler::cancelAll() {
    if (Device* device = getDevice()) device->cancelLocalNotifications();
    // Cancelling arms the next reschedule, which does nothing until then.
    m_rescheduleNeeded = true;
}

void LocalNotificationScheduler::reschedule() {
    if (!m_rescheduleNeeded) return;
    Config* config = appConfig();
    // Without a config the reminders are scheduled; the flag is cleared even when the option
    // turned them off.
    if (!config || config->getBool(ConfigKey::options_notifications)) {
        scheduleDefault();
        scheduleHintRecharge();
        scheduleLightPower();
        if (OnlineServices* services = onlineServices()) services->scheduleEditionNotifications();
    }
    m_rescheduleNeeded = false;
}

// --- Times ---

int64_t LocalNotificationScheduler::quietHoursDelay(int64_t now, int64_t delaySeconds) {
    // A due time from 12:00 up to 22:00 local time keeps its delay. An hour of 22 or 23 moves to
    // the next day's noon, and an earlier hour to the same day's noon, so a time due at 23:30
    // moves to 12:00 the next day.
    const time_t due = static_cast<time_t>(now + delaySeconds);
    tm local{};
    if (!localtime_r(&due, &local)) return delaySeconds;
    if (local.tm_hour >= 12 && local.tm_hour < 22) return delaySeconds;
    // Noon is found on the calendar rather than by counting seconds, so a
    // night whose clock changes still lands on 12:00.
    if (local.tm_hour >= 22) ++local.tm_mday;
    local.tm_hour = 12;
    local.tm_min = 0;
    local.tm_sec = 0;
    // tm_isdst of -1 lets mktime decide daylight saving for the new time, and mktime also
    // normalizes a day pushed past the month's end.
    local.tm_isdst = -1;
    const time_t noon = mktime(&local);
    // If either conversion fails, the delay is kept as given.
    if (noon == static_cast<time_t>(-1)) return delaySeconds;
    // The new delay is measured from now, not from the original due time.
    return static_cast<int64_t>(noon) - now;
}

void LocalNotificationScheduler::scheduleAt(int64_t delaySeconds, const std::string& message,
                                            const std::string& confirm) {
    Device* device = getDevice();
    if (!device) return;
    device->scheduleLocalNotification(message, confirm, quietHoursDelay(appNow(), delaySeconds));
}

// --- Texts ---

void LocalNotificationScheduler::collectHintElements(const std::string& gameName,
                                                     std::vector<std::string>& elements) {
    elements.clear();
    GameFlow* flow = currentGameFlow();
    Game* game = flow ? flow->getGame(gameName) : nullptr;
    if (!game) return;
    // The hint is looked up by sources first; if that gives no sources or no results, it is looked
    // up by results.
    LogicReactionInfo hint{ReactionSource()};
    game->findHintBySources(hint);
    if (hint.source.empty() || hint.result.empty()) {
        hint = LogicReactionInfo{ReactionSource()};
        game->findHintByResults(hint);
    }
    // The elements are the hint's source names followed by its result names.
    elements = hint.source.names();
    elements.insert(elements.end(), hint.result.names().begin(), hint.result.names().end());
}

LocalNotificationScheduler::TextPair LocalNotificationScheduler::buildNotificationText(
    const std::vector<std::string>& elements, const std::string& entry) {
    auto found = m_texts.find(entry);
    if (found == m_texts.end() || found->second.empty()) return TextPair();
    const TextPair& pair = found->second[static_cast<size_t>(rand15()) % found->second.size()];

    // If no key starts with the pair's text prefix, the prefix itself is the key, and the confirm
    // key is a random one with the action prefix, or else the action itself.
    std::string key = randomKey(pair.first);
    std::string confirmKey;
    if (!key.empty()) {
        // "NOTIFY_X2" pairs with "CONFIRM_NOTIFY_X2".
        confirmKey = pair.second + key.substr(pair.first.size());
    } else {
        key = pair.first;
        confirmKey = randomKey(pair.second);
        if (confirmKey.empty()) confirmKey = pair.second;
    }
    std::string confirm = textOrEmpty(confirmKey);
    // An empty confirm text falls back to a random action key, or else to CONFIRM_NOTIFY_DEFAULT.
    if (confirm.empty()) {
        confirmKey = randomKey(pair.second);
        if (confirmKey.empty()) confirmKey = "CONFIRM_NOTIFY_DEFAULT";
        confirm = shownText(confirmKey);
    }

    std::vector<std::string> names;
    // There are always five names, empty past the given elements, so unused placeholders are
    // filled with empty text.
    for (size_t i = 0; i < 5; ++i)
        names.push_back(i < elements.size() ? shownText(elements[i]) : std::string());
    std::string results;
    // Elements 2 to 4 make up the results list: elements A, B, C and D give "C, D".
    for (size_t i = 2; i < 5 && i < elements.size(); ++i) results += (results.empty() ? "" : ", ") + names[i];
    std::string message = formatPlaceholders(shownText(key), names);
    // {res} is filled after formatPlaceholders has run.
    message = replaceEvery(message, "{res}", results);
    return TextPair(message, confirm);
}

// --- The three schedules ---

void LocalNotificationScheduler::scheduleDefault() {
    GameFlow* current = currentGameFlow();
    if (!current) return;
    GameFlow& flow = *current;
    const GameList& list = flow.gameList();

    std::set<std::string> candidates;
    // Packages outside the start game's chain that are unlocked and not completed are candidates.
    const std::vector<std::string> chain = list.collectPackages(flow.resolveStartGameName(), true);
    const std::set<std::string> inChain(chain.begin(), chain.end());
    for (const std::string& name : list.getPackages()) {
        if (inChain.count(name)) continue;
        Game* game = flow.getGame(name);
        if (game && GameFlow::isUnlocked(game) && !game->isCompleted()) candidates.insert(name);
    }

    std::string main;
    // main is the first game in the chain that is unlocked and not completed.
    for (const std::string& name : chain) {
        Game* game = flow.getGame(name);
        if (game && GameFlow::isUnlocked(game) && !game->isCompleted()) {
            main = name;
            break;
        }
    }
    if (!main.empty()) {
        if (main == chain.front()) {
            Game::Count count;
            flow.getGame(main)->countElements(count, true, true, true);
            // The first chain game becomes its own entry once count.first reaches 6; below that,
            // the generic entry "0" is used.
            candidates.insert(count.first >= kOpenedForOwnEntry ? main : std::string(kMainEntry));
        } else {
            candidates.insert(main);
        }
    }
    const OpenedElementsManager& opened = flow.openedElements();
    // Element entries join the candidates when opened in the main game or in any quest.
    for (const std::string& entry : m_elementEntries) {
        bool isOpened = opened.mainElements().count(entry) != 0;
        for (const auto& quest : opened.questElements()) isOpened = isOpened || quest.second.count(entry) != 0;
        if (isOpened) candidates.insert(entry);
    }
    if (candidates.empty()) return;

    // Only candidates with texts are drawn from; the set keeps them sorted.
    std::vector<std::string> withTexts;
    for (const std::string& name : candidates) {
        auto found = m_texts.find(name);
        if (found != m_texts.end() && !found->second.empty()) withTexts.push_back(name);
    }
    std::vector<std::string> elements;
    if (!withTexts.empty()) {
        // There is one reminder per interval, each for a candidate drawn on its own, so an entry
        // may be drawn more than once; entry "0" takes its hint from the chain's first game.
        for (uint32_t interval : m_intervals) {
            const std::string& name = withTexts[static_cast<size_t>(rand15()) % withTexts.size()];
            collectHintElements(name == kMainEntry && !chain.empty() ? chain.front() : name, elements);
            const TextPair texts = buildNotificationText(elements, name);
            // A reminder missing either text is skipped.
            if (!texts.first.empty() && !texts.second.empty()) scheduleAt(interval, texts.first, texts.second);
        }
    }
    if (!main.empty()) {
        // delay = 3600 + r / (RAND15_MAX + 1) * 79200, which lies in [3600, 82800); r = 0 gives
        // exactly one hour.
        const int64_t span = kRandomDelayTo - kRandomDelayFrom;
        const int64_t delay = kRandomDelayFrom + static_cast<int64_t>(static_cast<double>(rand15()) /
                                                                      (static_cast<double>(RAND15_MAX) + 1.0) *
                                                                      static_cast<double>(span));
        collectHintElements(main, elements);
        // This reminder always uses the texts of entry "0", whichever game main is.
        const TextPair texts = buildNotificationText(elements, kMainEntry);
        scheduleAt(delay, texts.first, texts.second);
    }
}

void LocalNotificationScheduler::scheduleHintRecharge() {
    CommodityManager* goods = shopGoods();
    // Hint recharge reminders are skipped for the limited game types.
    if (!goods || isLimitedVariant(getDevice())) return;
    const int64_t now = appNow();
    for (int n = 1; n <= 3; ++n) {
        auto* hint = dynamic_cast<CommodityHint*>(goods->findCommodity("hint" + std::to_string(n)));
        if (!hint) continue;
        const int64_t due = hint->rechargeTime();
        // A hint that has already recharged gets no reminder; the others fire at their recharge
        // time.
        if (due <= now) continue;
        const std::string prefix = "NOTIFY_HINT_" + std::to_string(n);
        const std::string key = randomKey(prefix);
        if (key.empty()) continue;
        // The suffix of the random key carries over, so a key "NOTIFY_HINT_2_B" pairs with
        // "CONFIRM_NOTIFY_HINT_2_B".
        const std::string confirmKey = "CONFIRM_NOTIFY_HINT_" + std::to_string(n) + key.substr(prefix.size());
        scheduleAt(due - now, shownText(key), shownText(confirmKey));
    }
}

void LocalNotificationScheduler::scheduleLightPower() {
    if (!isLimitedVariant(getDevice())) return;
    Config* config = appConfig();
    if (!config) return;
    const int64_t missing = static_cast<int64_t>(config->getUInt(ConfigKey::lightpower_max_power)) -
                            static_cast<int64_t>(getLightPower());
    // The delay is the missing power times loadDivineGlowConfig(); full or overfull power gives 0
    // or less, and so no reminder.
    const int64_t delay = missing * loadDivineGlowConfig();
    if (delay <= 0) return;
    const std::string prefix = "NOTIFY_PENTAGRAM";
    const std::string key = randomKey(prefix);
    if (key.empty()) return;
    scheduleAt(delay, shownText(key), shownText("CONFIRM_NOTIFY_PENTAGRAM" + key.substr(prefix.size())));
}
