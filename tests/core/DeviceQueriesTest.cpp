/*
 * Checks the table that maps a query name to one Device operation and renders its answer as text,
 * with booleans as "true" or "false" and numeric kinds and variants turned into names. TableDevice
 * fills the texts, numbers and flags maps of ScriptableDevice so that every answer differs from
 * its neighbours. The other tests use a default ScriptableDevice with its test hooks
 * (addTestQuery, addTestTag), a live FixedTexts object and the global current-game-over check.
 * Game type words and numbers, and the price text inside a StringTriple, are checked through free
 * functions.
 */
#include "core/DeviceQueries.h"

#include "core/ScriptableDevice.h"
#include "utils/StringTriple.h"
#include "core/FixedTexts.h"
#include "core/MemoryDevice.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// One expected query: the exact name passed to query() and the text it must return. The order of
// the cases must also match DeviceQueries::names().
struct QueryCase {
    const char* name;
    const char* answer;
};

// Every text and link of the device is distinct and flags are mixed, so a
// query wired to the wrong operation answers something else.
class TableDevice : public ScriptableDevice {
public:
    // Each link answers "link:" plus its own operation name, so a query wired to a neighbouring
    // link shows that link's name instead.
    TableDevice() {
        for (const char* name : {"getPMLink", "getPCLink", "getPFLink", "getPSLink", "getPYLink", "getPMFreeLink",
                                 "getPCFreeLink", "getPFFreeLink", "getPSFreeLink", "getPYFreeLink",
                                 "getMarketLink", "getInviteImageUrl", "getAllOstrelGamesLink",
                                 "getAllGamesLink", "getAllGamesFreeLink"}) {
            texts[name] = std::string("link:") + name;
        }
        // The gift and full market links are non-empty and the review link is empty. The expected
        // table answers hasGiftLink and hasFullMarketLink with "true".
        texts["getGiftLink"] = "gift";
        texts["getReviewLink"] = "";
        texts["getFullMarketLink"] = "full";
        // Kind 3 is expected as "PHONE" and game type 16 as "F2P". The fallback test covers the
        // other kinds.
        numbers["getDeviceKind"] = 3;
        numbers["getGameType"] = 16;
        // hasRemoteNotifications is true here, so remoteNotificationState reports the stored
        // getRemoteNotificationState flag rather than "none".
        flags = {{"hasTwitterSupport", true},      {"hasFacebookSupport", false},
                 {"hasGooglePlusSupport", true},   {"hasLocalNotifications", true},
                 {"isInAppEnabled", true},         {"canSendMail", false},
                 {"canSendHTMLMail", true},        {"hasLeaderboard", true},
                 {"hasInAppSupport", true},        {"hasNonConsumableInApps", false},
                 {"hasFullscreenSupport", true},   {"hasSystemAchievementsScreen", false},
                 {"hasSystemLeaderboardsScreen", true}, {"hasRemoteNotifications", true},
                 {"getRemoteNotificationState", true}};
    }
    // The appearance is 32 ("BLITZ") while getGameType stays 16 ("F2P"), so the two queries must
    // read different operations.
    int getAppearanceVersionType() override { return 32; }
    // These overrides invert the base answers, which report video available and no vibration. The
    // cases therefore show that the query calls the virtual operation.
    bool hasVideoAvail() override { return false; }
    bool hasVibrationSupport() override { return true; }
};

TEST(DeviceQueries, EveryNameAnswersFromItsOwnOperation) {
    const std::vector<QueryCase> cases = {
        {"getUDID", "0123456789abcdef0123456789abcdef"},
        {"getVersion", "3.1.61"},
        {"getRevision", ""},
        {"getRegion", "RU"},
        {"getPlatform", "linux"},
        {"getStore", "steam"},
        {"getGameID", "PellixKavrin"},
        {"getShortGameID", "pk"},
        {"getDeviceDesc", "PC"},
        {"getDeviceResolution", "1366x768"},
        {"getDeviceType", "PHONE"},
        {"getGameType", "F2P"},
        {"getAppearanceVersionType", "BLITZ"},
        {"hasTwitterSupport", "true"},
        {"hasFacebookSupport", "false"},
        {"hasGooglePlusSupport", "true"},
        {"hasGiftLink", "true"},
        {"hasLocalNotifications", "true"},
        {"hasFullMarketLink", "true"},
        {"hasInApp", "true"},
        {"canSendMail", "false"},
        {"canSendHTMLMail", "true"},
        {"hasLeaderboard", "true"},
        {"hasSocialNetwork", "false"},
        {"isFacebookConnected", "false"},
        {"isTwitterConnected", "false"},
        {"isGooglePlusConnected", "false"},
        {"canReview", "false"},
        {"hasInAppSupport", "true"},
        {"hasNonConsumableInApps", "false"},
        {"hasFullscreenSupport", "true"},
        {"hasSystemAchievementsScreen", "false"},
        {"hasSystemLeaderboardsScreen", "true"},
        {"remoteNotificationState", "true"},
        {"getMarketLink", "link:getMarketLink"},
        {"getInviteImageUrl", "link:getInviteImageUrl"},
        {"getAllOstrelGamesLink", "link:getAllOstrelGamesLink"},
        {"getPMLink", "link:getPMLink"},
        {"getPCLink", "link:getPCLink"},
        {"getPFLink", "link:getPFLink"},
        {"getPSLink", "link:getPSLink"},
        {"getPYLink", "link:getPYLink"},
        {"getPMFreeLink", "link:getPMFreeLink"},
        {"getPCFreeLink", "link:getPCFreeLink"},
        {"getPFFreeLink", "link:getPFFreeLink"},
        {"getPSFreeLink", "link:getPSFreeLink"},
        {"getPYFreeLink", "link:getPYFreeLink"},
        {"isDebugMode", "false"},
        {"hasVideoAvail", "false"},
        {"hasNeededAdsAvail", "true"},
        {"isNoAdsInappVisible", "false"},
        {"hasVibrationSupport", "true"},
        {"currGameIsOver", "false"},
        {"getTags", ""},
        {"isLootsieConnected", "false"},
        {"languagesNumber", "0"},
    };
    // Guards the count so that a case dropped or added by mistake is caught before the order
    // comparison with names().
    ASSERT_EQ(cases.size(), 56u);

    TableDevice device;
    std::vector<std::string> listed;
    for (const QueryCase& c : cases) {
        listed.push_back(c.name);
        EXPECT_EQ(device.query(c.name), c.answer) << c.name;
    }
    // The published names must equal the case names in the same order, so the table holds exactly
    // these entries.
    EXPECT_EQ(DeviceQueries::names(), listed);
    // The links with no query name stay out of the table.
    EXPECT_EQ(device.query("getAllGamesLink"), "");
    EXPECT_EQ(device.query("getAllGamesFreeLink"), "");
}

// Lookup is an exact string match. Lowercase, uppercase, empty, trailing-space and unlisted
// operation names all answer the empty string.
TEST(DeviceQueries, NamesAreCaseSensitiveAndUnknownNamesAnswerNothing) {
    ScriptableDevice device;
    EXPECT_EQ(device.query("getUDID"), device.getUDID());
    for (const char* name : {"getudid", "GETUDID", "", "getUDID ", "getAllGamesLink", "noSuchQuery"}) {
        EXPECT_EQ(device.query(name), "") << name;
    }
}

// A test query wins over the shared table for an existing name and can also add a new name. The
// lambda receives the device, so "extra" answers the region. Names that are not overridden keep
// the table answer.
TEST(DeviceQueries, APlatformsOwnAnswerReplacesTheTables) {
    ScriptableDevice device;
    device.addTestQuery("getStore", [](Device&) { return std::string("own store"); });
    device.addTestQuery("extra", [](Device& d) { return d.getRegion(); });
    EXPECT_EQ(device.query("getStore"), "own store");
    EXPECT_EQ(device.query("extra"), "RU");
    EXPECT_EQ(device.query("getPlatform"), "linux");
}

// Tags behave as an ordered set without duplicates: adding b, a, a lists a then b. Every tag, the
// last included, is followed by ", ", and no tags gives "".
TEST(DeviceQueries, TagsAreListedInSetOrderEachWithItsSeparator) {
    ScriptableDevice device;
    EXPECT_EQ(device.query("getTags"), "");
    device.addTestTag("b");
    device.addTestTag("a");
    device.addTestTag("a");
    EXPECT_EQ(device.query("getTags"), "a, b, ");
}

// The stored state only shows when the device has remote notifications. Without them the answer is
// "none" whether the stored flag is true or false.
TEST(DeviceQueries, RemoteNotificationStateIsNoneWithoutPushWhateverIsStored) {
    ScriptableDevice device;
    struct Case {
        bool hasRemote;
        bool stored;
        const char* answer;
    };
    for (const Case& c : {Case{false, true, "none"}, Case{false, false, "none"}, Case{true, true, "true"},
                          Case{true, false, "false"}}) {
        // The same device is reused, so each case overwrites both flags before asking.
        device.flags["hasRemoteNotifications"] = c.hasRemote;
        device.flags["getRemoteNotificationState"] = c.stored;
        EXPECT_EQ(device.query("remoteNotificationState"), c.answer) << c.hasRemote << c.stored;
    }
}

// Kinds 1 to 3 have names, and 0, 4 and -1 fall back to "UNKNOWN". Game type 5 has no name, so
// both the query and getGameTypeName answer empty.
TEST(DeviceQueries, DeviceKindsAndVariantsOutsideTheTablesHaveFallbackNames) {
    ScriptableDevice device;
    const std::pair<int, const char*> kinds[] = {{1, "PC"}, {2, "TABLET"}, {3, "PHONE"}, {0, "UNKNOWN"},
                                                 {4, "UNKNOWN"}, {-1, "UNKNOWN"}};
    for (const auto& kind : kinds) {
        device.numbers["getDeviceKind"] = kind.first;
        EXPECT_EQ(device.query("getDeviceType"), kind.second) << kind.first;
    }
    device.numbers["getGameType"] = 5;
    EXPECT_EQ(device.query("getGameType"), "");
    EXPECT_EQ(getGameTypeName(device), "");
    // With game type 4 set, the base class's appearance follows it, so getAppearanceVersionType
    // also answers "PAID".
    device.numbers["getGameType"] = 4;
    EXPECT_EQ(getGameTypeName(device), "PAID");
    // The base class looks like the running variant.
    EXPECT_EQ(device.query("getAppearanceVersionType"), "PAID");
}

// The count comes from the FixedTexts object that is currently alive. A scoped FixedTexts with 2
// languages makes the answer "2", and its destruction brings it back to "0".
TEST(DeviceQueries, LanguagesNumberCountsThePublishedTextsLanguages) {
    MemoryDevice::Install device;
    EXPECT_EQ(device->query("languagesNumber"), "0");
    {
        FixedTexts texts({}, 2);
        EXPECT_EQ(device->query("languagesNumber"), "2");
    }
    EXPECT_EQ(device->query("languagesNumber"), "0");
}

// Global read by the check handed to setCurrentGameOverCheck. It is reset at the end of the test
// so that later tests start from false.
bool g_currentGameOver = false;
bool currentGameOver() { return g_currentGameOver; }

TEST(DeviceQueries, CurrGameIsOverAsksTheModelsCheck) {
    ScriptableDevice device;
    // With no check registered, the query still answers "false".
    DeviceQueries::setCurrentGameOverCheck(nullptr);
    EXPECT_EQ(device.query("currGameIsOver"), "false") << "no model yet";
    DeviceQueries::setCurrentGameOverCheck(&currentGameOver);
    EXPECT_EQ(device.query("currGameIsOver"), "false");
    g_currentGameOver = true;
    EXPECT_EQ(device.query("currGameIsOver"), "true");
    // After unregistering, the answer returns to "false" even though the global is still true.
    DeviceQueries::setCurrentGameOverCheck(nullptr);
    EXPECT_EQ(device.query("currGameIsOver"), "false");
    g_currentGameOver = false;
}

// Parsing ignores case but is otherwise exact: a leading space, a prefix ("pai") or trailing
// characters give 0, and so does "debug". Formatting gives upper-case names, and 0 prints "DEBUG".
// Only 48 has its own combined name, so 3 (1 and 2) and 5 (1 and 4) print empty, as do -1 and 64.
TEST(GameType, WordsAndNamesMapBothWays) {
    const std::pair<const char*, int> words[] = {
        {"free", 1},  {"lite", 2},        {"paid", 4}, {"PAID", 4}, {"Paid", 4}, {"f2p", 16},
        {"F2P", 16},  {"blitz", 32},      {"freeblitz", 48}, {"FreeBlitz", 48},
        {"", 0},      {"debug", 0},       {"DEBUG", 0}, {"pai", 0}, {" paid", 0}, {"paid2", 0},
    };
    for (const auto& word : words) EXPECT_EQ(parseGameType(word.first), word.second) << word.first;

    const std::pair<int, const char*> names[] = {{0, "DEBUG"}, {1, "FREE"},   {2, "LITE"},       {4, "PAID"},
                                                 {16, "F2P"},  {32, "BLITZ"}, {48, "FREEBLITZ"}, {5, ""},
                                                 {3, ""},      {-1, ""},      {64, ""}};
    for (const auto& name : names) EXPECT_EQ(gameTypeToString(name.first), name.second) << name.first;
}

// extractInt keeps every digit in order and skips everything else, so "1,690.00" gives 169000 and
// "1.2.3" gives 123. Values past INT32_MAX clamp to it. extractFloat treats the first dot as the
// decimal point and drops other separators, so "1.2.3" is 1.2 and "12,34 56" is 123456. Texts
// without digits give 0 from both.
TEST(PriceText, DigitsAreReadAsOneNumber) {
    struct Case {
        const char* text;
        int32_t whole;
        double decimal;
    };
    const Case cases[] = {
        {"$1.99", 199, 1.99},
        {"1,690.00\xd1\x80.", 169000, 1690.0},
        {"1 000", 1000, 1000.0},
        {"12,34 56", 123456, 123456.0},
        {"free", 0, 0.0},
        {"", 0, 0.0},
        {".", 0, 0.0},
        {"\xe2\x82\xac.99", 99, 0.99},
        {"1.2.3", 123, 1.2},
        {"007", 7, 7.0},
        {"2147483647", INT32_MAX, 2147483647.0},
        {"99999999999", INT32_MAX, 99999999999.0},
    };
    for (const Case& c : cases) {
        // Only the price text, the record's second field, counts.
        const StringTriple product("mana_500", c.text, "7");
        EXPECT_EQ(extractInt(product), c.whole) << c.text;
        EXPECT_DOUBLE_EQ(extractFloat(product), c.decimal) << c.text;
    }
}

} // namespace
