/*
 * Maps query names to functions that turn a Device, and for one query its tag set, into answer
 * text. The functions sit in one name-keyed table that is built on first use and then only read.
 * buildTable registers each query through Table::add, which records the name in an ordered list
 * for names() and in a map that answer() searches; the first registration of a name wins. Boolean
 * answers are spelled by flag. The game-over answer reads a function pointer that
 * setCurrentGameOverCheck publishes atomically.
 */
#include "core/DeviceQueries.h"

#include "core/Device.h"
#include "utils/StringTriple.h"
#include "core/TextSource.h"
#include "utils/StringUtils.h"

#include <atomic>
#include <charconv>
#include <map>
#include <utility>

namespace {

// One build variant: its number, the upper-case name gameTypeToString returns, and the lower-case
// word parseGameType accepts; a null word means no text parses to that variant.
struct VariantName {
    int type;
    const char* upper;
    const char* lower;
};

// Each type value appears once, so gameTypeToString finds at most one entry per value whatever the
// order; DEBUG has no word and is reached only through the fallback of parseGameType.
const VariantName kVariants[] = {
    {GAME_TYPE_DEBUG, "DEBUG", nullptr},  {GAME_TYPE_FREE, "FREE", "free"},
    {GAME_TYPE_LITE, "LITE", "lite"},     {GAME_TYPE_PAID, "PAID", "paid"},
    {GAME_TYPE_F2P, "F2P", "f2p"},        {GAME_TYPE_BLITZ, "BLITZ", "blitz"},
    {GAME_TYPE_FREEBLITZ, "FREEBLITZ", "freeblitz"},
};

// Every boolean query answer goes through here, so readers compare against exactly "true" or
// "false".
std::string flag(bool value) { return value ? "true" : "false"; }

// Kinds 1, 2 and 3 name PC, TABLET and PHONE; any other number, 0 included, gives "UNKNOWN".
std::string deviceTypeName(int kind) {
    switch (kind) {
    case 1: return "PC";
    case 2: return "TABLET";
    case 3: return "PHONE";
    default: return "UNKNOWN";
    }
}

// Whether the player is connected to a social network. Neither the social
// request queue nor any network handler exists in this build, so no handler
// can be created and the answer is the one for a missing handler.
std::string socialConnected(const std::string& /*network*/) { return flag(false); }

// Without a published text source the count is "0" rather than an empty text.
std::string languagesNumber() {
    TextSource* texts = textSource();
    if (!texts) return "0";
    return std::to_string(texts->languageCount());
}

// Null until setCurrentGameOverCheck stores a function; loads use acquire ordering to pair with
// that store's release ordering.
std::atomic<DeviceQueries::GameOverCheck> g_gameOverCheck{nullptr};

// The pointer is loaded once into a local, so a concurrent replacement cannot change it between
// the null test and the call; null answers "false" without calling anything.
std::string currentGameIsOver() {
    const DeviceQueries::GameOverCheck check = g_gameOverCheck.load(std::memory_order_acquire);
    return flag(check && check());
}

// names keeps registration order for DeviceQueries::names; answers gives lookup by exact name.
struct Table {
    std::vector<std::string> names;
    std::map<std::string, DeviceQueries::Answer> answers;

    // emplace does nothing for a name already present, so a duplicate keeps the first answer and
    // is not listed twice.
    void add(const std::string& name, DeviceQueries::Answer answer) {
        if (answers.emplace(name, std::move(answer)).second) names.push_back(name);
    }
    template <class F>
    void addPlain(const std::string& name, F function) {
        // Wraps a device-only function in the two-argument Answer form and ignores the tag set;
        // the function is captured by copy into the stored lambda.
        add(name, [function](Device& device, const std::set<std::string>&) { return function(device); });
    }
};

Table buildTable() {
    Table t;
    t.addPlain("getUDID", [](Device& d) { return d.getUDID(); });
    t.addPlain("getVersion", [](Device& d) { return d.getVersion(); });
    t.addPlain("getRevision", [](Device&) { return std::string(); });
    t.addPlain("getRegion", [](Device& d) { return d.getRegion(); });
    t.addPlain("getPlatform", [](Device& d) { return d.getPlatform(); });
    t.addPlain("getStore", [](Device& d) { return d.getStore(); });
    t.addPlain("getGameID", [](Device& d) { return d.getGameID(); });
    t.addPlain("getShortGameID", [](Device& d) { return d.getShortGameID(); });
    t.addPlain("getDeviceDesc", [](Device& d) { return d.getDeviceDesc(); });
    t.addPlain("getDeviceResolution", [](Device& d) { return d.getDeviceResolution(); });
    // The kind number goes through deviceTypeName, so kind 3 answers "PHONE".
    t.addPlain("getDeviceType", [](Device& d) { return deviceTypeName(d.getDeviceKind()); });
    // A variant number missing from kVariants gives an empty answer.
    t.addPlain("getGameType", [](Device& d) { return gameTypeToString(d.getGameType()); });
    t.addPlain("getAppearanceVersionType", [](Device& d) { return gameTypeToString(d.getAppearanceVersionType()); });
    t.addPlain("hasTwitterSupport", [](Device& d) { return flag(d.hasTwitterSupport()); });
    t.addPlain("hasFacebookSupport", [](Device& d) { return flag(d.hasFacebookSupport()); });
    t.addPlain("hasGooglePlusSupport", [](Device& d) { return flag(d.hasGooglePlusSupport()); });
    t.addPlain("hasGiftLink", [](Device& d) { return flag(!d.getGiftLink().empty()); });
    t.addPlain("hasLocalNotifications", [](Device& d) { return flag(d.hasLocalNotifications()); });
    t.addPlain("hasFullMarketLink", [](Device& d) { return flag(!d.getFullMarketLink().empty()); });
    t.addPlain("hasInApp", [](Device& d) { return flag(d.isInAppEnabled()); });
    t.addPlain("canSendMail", [](Device& d) { return flag(d.canSendMail()); });
    t.addPlain("canSendHTMLMail", [](Device& d) { return flag(d.canSendHTMLMail()); });
    t.addPlain("hasLeaderboard", [](Device& d) { return flag(d.hasLeaderboard()); });
    // True for any non-null pointer from hasSocialNetwork.
    t.addPlain("hasSocialNetwork", [](Device& d) { return flag(d.hasSocialNetwork() != nullptr); });
    t.addPlain("isFacebookConnected", [](Device&) { return socialConnected("facebook"); });
    t.addPlain("isTwitterConnected", [](Device&) { return socialConnected("twitter"); });
    t.addPlain("isGooglePlusConnected", [](Device&) { return socialConnected("googleplus"); });
    t.addPlain("canReview", [](Device& d) { return flag(!d.getReviewLink().empty()); });
    t.addPlain("hasInAppSupport", [](Device& d) { return flag(d.hasInAppSupport()); });
    t.addPlain("hasNonConsumableInApps", [](Device& d) { return flag(d.hasNonConsumableInApps()); });
    t.addPlain("hasFullscreenSupport", [](Device& d) { return flag(d.hasFullscreenSupport()); });
    t.addPlain("hasSystemAchievementsScreen", [](Device& d) { return flag(d.hasSystemAchievementsScreen()); });
    t.addPlain("hasSystemLeaderboardsScreen", [](Device& d) { return flag(d.hasSystemLeaderboardsScreen()); });
    // Three possible answers: "none" when the device has no remote notifications, otherwise "true"
    // or "false" from the notification state, which is not read in the "none" case.
    t.addPlain("remoteNotificationState", [](Device& d) {
        if (!d.hasRemoteNotifications()) return std::string("none");
        return flag(d.getRemoteNotificationState());
    });
    t.addPlain("getMarketLink", [](Device& d) { return d.getMarketLink(); });
    t.addPlain("getInviteImageUrl", [](Device& d) { return d.getInviteImageUrl(); });
    t.addPlain("getAllOstrelGamesLink", [](Device& d) { return d.getAllOstrelGamesLink(); });
    t.addPlain("getPMLink", [](Device& d) { return d.getPMLink(); });
    t.addPlain("getPCLink", [](Device& d) { return d.getPCLink(); });
    t.addPlain("getPFLink", [](Device& d) { return d.getPFLink(); });
    t.addPlain("getPSLink", [](Device& d) { return d.getPSLink(); });
    t.addPlain("getPYLink", [](Device& d) { return d.getPYLink(); });
    t.addPlain("getPMFreeLink", [](Device& d) { return d.getPMFreeLink(); });
    t.addPlain("getPCFreeLink", [](Device& d) { return d.getPCFreeLink(); });
    t.addPlain("getPFFreeLink", [](Device& d) { return d.getPFFreeLink(); });
    t.addPlain("getPSFreeLink", [](Device& d) { return d.getPSFreeLink(); });
    t.addPlain("getPYFreeLink", [](Device& d) { return d.getPYFreeLink(); });
    t.addPlain("isDebugMode", [](Device&) { return flag(false); });
    t.addPlain("hasVideoAvail", [](Device& d) { return flag(d.hasVideoAvail()); });
    t.addPlain("hasNeededAdsAvail", [](Device& d) { return flag(d.hasNeededAdsAvail()); });
    // The shop, which decides whether the no-advertising product is offered,
    // does not exist in this build: nothing is offered.
    t.addPlain("isNoAdsInappVisible", [](Device&) { return flag(false); });
    t.addPlain("hasVibrationSupport", [](Device& d) { return flag(d.hasVibrationSupport()); });
    t.addPlain("currGameIsOver", [](Device&) { return currentGameIsOver(); });
    // The only query that reads the tags. Each tag is followed by ", " in the set's sorted order,
    // so {"a","b"} gives "a, b, " and no tags give an empty text.
    t.add("getTags", [](Device&, const std::set<std::string>& tags) {
        std::string text;
        for (const std::string& tag : tags) text += tag + ", ";
        return text;
    });
    t.addPlain("isLootsieConnected", [](Device&) { return flag(false); });
    t.addPlain("languagesNumber", [](Device&) { return languagesNumber(); });
    return t;
}

// A function-local static, so the table is built on the first call only; C++ runs that
// construction once even when several threads arrive together.
const Table& table() {
    static const Table instance = buildTable();
    return instance;
}

} // namespace

// Stored with release ordering; passing nullptr removes the check, and "currGameIsOver" then
// answers "false".
void DeviceQueries::setCurrentGameOverCheck(GameOverCheck check) {
    g_gameOverCheck.store(check, std::memory_order_release);
}

// The word is lower-cased first, so "Paid" and "PAID" both give GAME_TYPE_PAID; a word that
// matches no entry, the empty word included, gives GAME_TYPE_DEBUG.
int parseGameType(const std::string& word) {
    const std::string lower = toLower(word);
    for (const VariantName& variant : kVariants) {
        if (variant.lower && lower == variant.lower) return variant.type;
    }
    return GAME_TYPE_DEBUG;
}

// Returns the first entry whose number equals type, so 32 gives "BLITZ", and a number not in the
// table, such as 3, gives an empty text.
std::string gameTypeToString(int type) {
    for (const VariantName& variant : kVariants) {
        if (variant.type == type) return variant.upper;
    }
    return std::string();
}

std::string getGameTypeName(Device& device) { return gameTypeToString(device.getGameType()); }

// Non-digits are skipped, not treated as separators. Because value never exceeds INT32_MAX before
// a step, value*10+9 stays inside int64_t. For "$1.99" value goes 1, 19, 199.
int32_t extractInt(const std::string& priceText) {
    const int64_t limit = INT32_MAX;
    int64_t value = 0;
    for (char c : priceText) {
        if (c < '0' || c > '9') continue;
        value = value * 10 + (c - '0');
        // Returning here saturates the result, and later digits are not read.
        if (value > limit) return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

// Only digits and "." are kept, so "$1,690.50" becomes "1690.50" and reads as 1690.5.
double extractFloat(const std::string& priceText) {
    std::string kept;
    for (char c : priceText) {
        if ((c >= '0' && c <= '9') || c == '.') kept += c;
    }
    double value = 0.0;
    // from_chars ignores the locale and stops at a second ".".
    auto result = std::from_chars(kept.data(), kept.data() + kept.size(), value, std::chars_format::fixed);
    // An empty or dot-only text fails to parse and reads 0.0, as does a value outside double's
    // range. For "1.2.3" the prefix "1.2" parses and is returned, because unread trailing text is
    // not an error for from_chars.
    if (result.ec != std::errc()) return 0.0;
    return value;
}

// Reads only the record's second text, its price.
int32_t extractInt(const StringTriple& product) { return extractInt(product.second); }

double extractFloat(const StringTriple& product) { return extractFloat(product.second); }

// The reference stays valid for the rest of the program, because the table is a static.
const std::vector<std::string>& DeviceQueries::names() { return table().names; }

// Finds the Answer by exact name and calls it with the device and the tags; the out-parameter is
// written only on a hit.
bool DeviceQueries::answer(Device& device, const std::set<std::string>& tags, const std::string& name,
                           std::string& answer) {
    const auto& answers = table().answers;
    auto it = answers.find(name);
    if (it == answers.end()) return false;
    answer = it->second(device, tags);
    return true;
}
