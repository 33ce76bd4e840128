/*
 * Checks that the statistics listener turns named program events into queued statistic forms.
 * MappingHost stands in for the game: it answers progress, names and social ids, and reads the
 * test's own structs back out of event parameters. PlatformLogDevice records what reaches the
 * platform's event log. raise() sends one event and reads the "event" and "amount" fields back
 * from the query of the newest queued form. SetUp installs the device, gives a StatisticsManager
 * ownership of the host, and points the listener singleton at that manager. Tests cover every
 * table row in order, parameters that are rejected, progress rounding, completion names, purchase
 * posts, the platform-log path, a deleted manager and the free variant's listener.
 */
#include "promo/StatisticsEventListener.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/EventManager.h"
#include "core/ScriptableDevice.h"
#include "core/TestServices.h"
#include "promo/StatisticsFreeEventListener.h"
#include "promo/StatisticsManager.h"
#include "utils/json/JsonDocument.h"

namespace {

// raise() compares the sender against this exact pointer, not its text, to decide that an event is
// a ready-made statistic.
constexpr char kReadyMade[] = "STAT_CLOUD_BUTTON_PRESS";

// What events carry, as the program's own objects would.
struct MappedGood {
    std::string name;
};
struct MappedGame {
    std::string type;
};
struct MappedPack {
    std::string json;
};
struct MappedAchievement {
    std::string name;
};

// The game as the mapping sees it; senders are only compared.
struct MappingHost : StatisticsHost {
    // Launch source 1 appears in the rows as the amount "launch_push_notification".
    int launch = 1;
    bool hasGame = true;
    // 7 of 20 opened elements gives the "35" the progress rows expect.
    uint32_t opened = 7;
    uint32_t total = 20;
    uint32_t discovered = 0;
    // The name comes out url-encoded as "episode%20one" in the completion and reset rows.
    std::string game = "episode one";
    // The senders stay null until a test points them at a local, so every sender lookup fails by
    // default.
    void* goodSender = nullptr;
    void* screenSender = nullptr;
    void* gameSender = nullptr;

    bool currentLanguage(std::string&) override { return false; }
    uint32_t openedElementCount() override { return 0; }
    std::string currentGameName() override { return game; }
    std::string goodsJson() override { return "{}"; }
    int launchSource() override { return launch; }
    // Both counts are filled even when there is no game. The progress test expects "0" in that
    // case, despite counts of 1 and 2.
    bool currentGameProgress(uint32_t& o, uint32_t& t) override {
        o = opened;
        t = total;
        return hasGame;
    }
    uint32_t discoveredElementCount() override { return discovered; }
    // Only this network yields an id, and the "123" shows up inside the social-connection amount.
    std::string socialUserId(const std::string& network) override { return network == "facebook" ? "123" : ""; }
    bool gameTypeOf(const EventParameter& parameter, std::string& type) override {
        // asObject returns null when the parameter holds another type. This is how a MappedGood
        // sent where a game is expected gets rejected.
        const MappedGame* object = parameter.asObject<MappedGame>();
        if (object) type = object->type;
        return object != nullptr;
    }
    bool goodNameOf(const EventParameter& parameter, std::string& name) override {
        const MappedGood* object = parameter.asObject<MappedGood>();
        if (object) name = object->name;
        return object != nullptr;
    }
    bool bonusPackJsonOf(const EventParameter& parameter, std::string& json) override {
        const MappedPack* object = parameter.asObject<MappedPack>();
        if (object) json = object->json;
        return object != nullptr;
    }
    bool achievementNameOf(const EventParameter& parameter, std::string& name) override {
        const MappedAchievement* object = parameter.asObject<MappedAchievement>();
        if (object) name = object->name;
        return object != nullptr;
    }
    bool senderGoodName(void* sender, std::string& name) override {
        // The name is written in every case, but the call succeeds only when the sender is the
        // non-null pointer the test registered. A stranger's sender therefore gets no statistic.
        name = "wand";
        return sender && sender == goodSender;
    }
    bool senderScreenName(void* sender, std::string& name) override {
        name = "Teaser";
        return sender && sender == screenSender;
    }
    bool senderGameEpisode(void* sender, std::string& name) override {
        name = "main_game_1";
        return sender && sender == gameSender;
    }
};

// Records what the platform's event log is told.
class PlatformLogDevice : public ScriptableDevice {
public:
    std::vector<std::pair<std::string, std::string>> platformEvents;
    void logPlatformEvent(const std::string& name, const std::string& parameter) override {
        platformEvents.emplace_back(name, parameter);
    }
};

std::string rawValue(const std::string& query, const std::string& name) {
    const std::string key = "&" + name + "=";
    const size_t at = query.find(key);
    if (at == std::string::npos) return "<none>";
    const size_t start = at + key.size();
    const size_t end = query.find('&', start);
    return query.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class StatisticsMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The raw pointer is kept for inspection while installDevice takes ownership.
        m_device = new PlatformLogDevice();
        installDevice(std::unique_ptr<Device>(m_device));
        auto host = std::make_unique<MappingHost>();
        m_host = host.get();
        // The manager owns the host, so m_host stays valid only for the manager's lifetime.
        m_manager = std::make_unique<StatisticsManager>(nullptr, std::move(host));
        // The listener is a process-wide singleton, so each test has to bind it again to that
        // test's new manager.
        StatisticsEventListener::instance()->init(m_manager.get());
    }
    void TearDown() override {
        // Destroying the manager clears the listener's pointer to it, as
        // ADeletedQueueIsNoLongerFed shows. That happens before the device is removed.
        m_manager.reset();
        installDevice(nullptr);
    }

    // Raises the event; the statistic it queued as (event, raw amount), or
    // nothing.
    std::pair<std::string, std::string> raise(const std::string& name, void* sender,
                                              const EventParameter& parameter) {
        // If nothing is queued the count does not change, and raise returns an empty pair.
        const size_t before = m_manager->queuedForms().size();
        // The program raises a ready-made statistic as a StatisticEvent;
        // the same name with any other sender is what a layout can raise.
        const bool readyMade = name == event_common_send_stat_cstring && sender == kReadyMade && parameter.asText();
        // The send must return false. The listener only observes events and does not consume them.
        EXPECT_FALSE(readyMade ? sendStatisticEvent(kReadyMade, *parameter.asText())
                               : sendEventByName(name, sender, parameter))
            << name << " was consumed";
        const std::vector<HttpForm> forms = m_manager->queuedForms();
        if (forms.size() == before) return {};
        return {rawValue(forms.back().action, "event"), rawValue(forms.back().action, "amount")};
    }

    TestServices m_services;
    PlatformLogDevice* m_device = nullptr;
    MappingHost* m_host = nullptr;
    std::unique_ptr<StatisticsManager> m_manager;
};

TEST_F(StatisticsMappingTest, EveryRowMapsItsEventToItsStatisticAndAmount) {
    const std::string spaced = "a b";
    const std::string network = "facebook";
    const std::string hint = "mana";
    // Sent as the ads action's text, this name is the one value that row maps to the amount
    // "open".
    const std::string video = "STAT_VIDEO_ACTION";
    const std::vector<std::string> list = {"b", "a"};
    JsonDocument purchase("{\"id\":\"pack_1\",\"ticket\":\"t\"}");
    JsonDocument failed("{\"element1\":\"fire\",\"element2\":\"water\"}");
    // The program's writer puts a blank around each colon and inside braces.
    JsonDocument miniGame("{\"game\":\"x y\"}");
    // Same JSON as miniGame, but the finish row encodes it only once while the start row encodes
    // it twice. A separate document keeps the two rows apart.
    JsonDocument miniGameEnd("{\"game\":\"x y\"}");
    MappedGood good{"gold coin"};
    MappedPack pack{"{\"a\":1}"};
    MappedAchievement achievement{"First"};
    MappedGame mainGame{"main"};
    // Pointing the sender at kReadyMade makes raise use sendStatisticEvent for the first row.
    void* statistic = const_cast<char*>(kReadyMade);
    // Only the addresses of these locals matter: the host recognises them as the good, screen and
    // game senders.
    int goodSender = 0;
    int screenSender = 0;
    int gameSender = 0;
    m_host->goodSender = &goodSender;
    m_host->screenSender = &screenSender;
    m_host->gameSender = &gameSender;

    const EventParameter none;
    const EventParameter text = EventParameter::fromText(spaced);
    const EventParameter texts = EventParameter::fromTexts(list);
    struct Row {
        const char* event;
        void* sender;
        EventParameter parameter;
        std::string statistic;  // empty: nothing is queued
        std::string amount;     // as it stands in the query
    };
    // "a b" encodes to "a%20b", and encoding again turns its "%" into "%25". Rows differ in how
    // many times they encode their text.
    const std::string encodedTwice = "a%2520b";
    const std::string encodedOnce = "a%20b";
    // Some amounts are derived: the artifact attempt joins the good name with the sorted list
    // ("wand_a_b"), and the banner takes the list's first item. The message box joins the list
    // unsorted with a comma. Teaser watch time truncates 12.9 to 12 after the screen name.
    // Kids-safe 1 is "on", pentagram power 0 is the depleted statistic with no amount, and the
    // failed reaction queues nothing but goes to the platform log.
    const std::vector<Row> rows = {
        {"event_common_send_stat_cstring", statistic, text, "STAT_CLOUD_BUTTON_PRESS", encodedTwice},
        {"event_application_launch", nullptr, none, "STAT_APPLICATION_LAUNCH", "launch_push_notification"},
        {"event_application_return", nullptr, none, "STAT_APPLICATION_RETURN", "launch_push_notification"},
        {"event_shop_open", nullptr, none, "STAT_SHOP_OPEN", ""},
        {"event_shop_item_click", nullptr, text, "STAT_SHOP_ITEM_CLICK", encodedTwice},
        {"event_shop_item_buy", nullptr, EventParameter::fromObject(&good), "STAT_SHOP_ITEM_BUY", "gold%2520coin"},
        {"event_shop_item_buy_statistic", nullptr, text, "STAT_SHOP_ITEM_BUY_STATISTIC", encodedOnce},
        {"event_inapp_click", nullptr, none, "STAT_INAPP_CLICK", ""},
        {"event_inapp_buy", nullptr, EventParameter::fromJson(purchase), "STAT_INAPP_BUY", "pack_1"},
        {"event_hint_use", nullptr, EventParameter::fromText(hint), "STAT_HINT_USE", "mana"},
        {"event_facebook_click", nullptr, none, "STAT_FACEBOOK_CLICK", ""},
        {"event_twitter_click", nullptr, none, "STAT_TWITTER_CLICK", ""},
        {"event_googleplus_click", nullptr, none, "STAT_GOOGLEPLUS_CLICK", ""},
        {"event_pellix_universe_click", nullptr, none, "STAT_UNIVERSE_CLICK", ""},
        {"event_banner_click", nullptr, texts, "STAT_BANNER_CLICK", "b"},
        {"event_review_click", nullptr, none, "STAT_REVIEW_CLICK", ""},
        {"event_daily_bonus_receive", nullptr, EventParameter::fromObject(&pack), "STAT_DAILY_BONUS_RECEIVE",
         "%257B%2522a%2522%253A1%257D"},
        {"event_achievement", nullptr, EventParameter::fromObject(&achievement), "STAT_ACHIEVEMENT", "First"},
        {"event_artifact_list_open", nullptr, none, "STAT_ARTIFACT_LIST_OPEN", ""},
        {"event_artifact_creation", nullptr, none, "STAT_ARTIFACT_CREATION", ""},
        {"event_artifact_creation_attempt", &goodSender, texts, "STAT_ARTIFACT_CREATION_ATTEMPT", "wand_a_b"},
        {"event_puzzle_open", nullptr, none, "STAT_PUZZLE_OPEN", "35"},
        {"event_puzzle_undo_use", nullptr, none, "STAT_PUZZLE_UNDO_USE", "35"},
        {"event_game_complete", nullptr, EventParameter::fromObject(&mainGame), "STAT_MAIN_COMPLETE",
         "episode%20one"},
        {"event_element_reaction_failed", nullptr, EventParameter::fromJson(failed), "", ""},
        {"event_shop_item_sold", nullptr, EventParameter::fromObject(&good), "STAT_SHOP_ITEM_SOLD", "gold%2520coin"},
        {"event_quest_open", nullptr, none, "STAT_QUEST_OPEN", "35"},
        {"pentagram_power_changed", nullptr, EventParameter::fromNumber(0), "STAT_PENTAGRAM_DEPLETED", ""},
        {"event_inapp_offer_click", nullptr, text, "STAT_INAPP_OFFER_CLICK", encodedTwice},
        {"event_mana_reward_received", nullptr, EventParameter::fromNumber(25), "STAT_MANA_REWARD_RECEIVED", "25"},
        {"event_mana_bonus_received", nullptr, EventParameter::fromNumber(7), "STAT_MANA_BONUS_RECEIVED", "7"},
        {"event_mana_depleted", nullptr, none, "STAT_MANA_DEPLETED", ""},
        {"event_bank_open", nullptr, none, "STAT_BANK_OPEN", ""},
        {"event_kids_safe_toggle", nullptr, EventParameter::fromNumber(1), "STAT_KIDS_SAFE_TOGGLE", "on"},
        {"event_encyclopedia_open", nullptr, none, "STAT_ENCYCLOPEDIA_OPEN", ""},
        {"event_game_reset", nullptr, none, "STAT_GAME_RESET", "episode%20one"},
        {"event_wikipedia_click", nullptr, text, "STAT_WIKIPEDIA_CLICK", encodedOnce},
        {"event_teaser_watch_time", &screenSender, EventParameter::fromNumber(12.9), "STAT_TEASER_WATCH_TIME",
         "Teaser_12"},
        {"event_change_language", nullptr, text, "STAT_CHANGE_LANGUAGE", encodedTwice},
        {"event_open_universe", nullptr, none, "STAT_OPEN_UNIVERSE", ""},
        {"event_open_game_universe", nullptr, text, "STAT_OPEN_GAME_UNIVERSE", encodedOnce},
        {"event_universe_banner_click", nullptr, text, "STAT_UNIVERSE_BANNER_CLICK", encodedTwice},
        {"event_stat_social_net_connected", nullptr, EventParameter::fromText(network), "STAT_SOCIAL_NET_CONNECTED",
         "%257B%2520%2522facebook%2522%2520%253A%2520%2522123%2522%2520%257D"},
        {"e_game_unlocked_for_mana", &gameSender, none, "STAT_EPISODE_UNLOCKED_FOR_MANA", "main_game_1"},
        {"event_change_options_ads", nullptr, text, "STAT_CHANGE_OPTIONS_ADS", encodedOnce},
        {"e_start_mini_games", nullptr, EventParameter::fromJson(miniGame), "STAT_START_MINI_GAME",
         "%257B%2520%2522game%2522%2520%253A%2520%2522x%2520y%2522%2520%257D"},
        {"e_finish_mini_games", nullptr, EventParameter::fromJson(miniGameEnd), "STAT_FINISH_MINI_GAME",
         "%7B%20%22game%22%20%3A%20%22x%20y%22%20%7D"},
        {"event_episode_1_click", nullptr, none, "STAT_EPISODE_1_CLICK", ""},
        {"event_main_menu_didappear", nullptr, none, "STAT_MAIN_MENU_DIDAPPEAR", ""},
        {"event_teaser_shown", nullptr, none, "STAT_TEASER_SHOWN", ""},
        {"event_teaser_skip", nullptr, none, "", ""},
        {"event_tutorial_complete", nullptr, none, "STAT_TUTORIAL_COMPLETE", ""},
        {"event_play_click", nullptr, none, "STAT_PLAY_CLICK", ""},
        {"event_messagebox_pentagram_open", nullptr, texts, "STAT_MESSAGEBOX_PENTAGRAM_OPEN", "b%2Ca"},
        {"event_ads_button_press", nullptr, text, "STAT_ADS_BUTTON_PRESS", encodedOnce},
        {"event_ads_button_callback", nullptr, text, "STAT_ADS_BUTTON_CALLBACK", encodedOnce},
        {"event_fortune_spin", nullptr, text, "STAT_FORTUNE_SPIN", encodedOnce},
        {"event_fortune_action", nullptr, text, "STAT_FORTUNE_ACTION", encodedOnce},
        {"event_ads_action_static", nullptr, EventParameter::fromText(video), "STAT_VIDEO_ACTION", "open"},
        {"event_play_in_planet", nullptr, none, "", ""},
        {"event_element_opened", nullptr, none, "", ""},
        {"event_play_episode", nullptr, none, "", ""},
    };
    // The test's rows and the listener's table must both hold 62 entries, so a row added to only
    // one of them fails here.
    ASSERT_EQ(rows.size(), 62u);
    ASSERT_EQ(StatisticsEventListener::rows().size(), 62u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.event);
        // Rows are compared index by index with the table, so the registration order is part of
        // what is checked.
        EXPECT_STREQ(StatisticsEventListener::rows()[i].first, row.event) << "registration order";
        const auto queued = raise(row.event, row.sender, row.parameter);
        EXPECT_EQ(queued.first, row.statistic);
        // The amount is compared only when a statistic is expected, because raise returns empty
        // strings otherwise.
        EXPECT_EQ(queued.second, row.statistic.empty() ? "" : row.amount);
    }
    // Across all rows, only the failed reaction reaches the platform log, with its two elements
    // joined by an underscore.
    EXPECT_EQ(m_device->platformEvents,
              (std::vector<std::pair<std::string, std::string>>{{"STAT_REACTION_FAILED", "fire_water"}}));
}

TEST_F(StatisticsMappingTest, ARowSendsNothingForAParameterOfAnotherKindOrAValueItDoesNotMap) {
    const std::string otherStatistic = "STAT_OTHER";
    const std::string spaced = "a b";
    const std::vector<std::string> empty;
    JsonDocument document("{\"a\":1}");
    MappedGood good{"gold"};
    MappedGame bonusGame{"bonus"};
    MappedAchievement nameless{""};
    int stranger = 0;
    // This is a writable array rather than kReadyMade, so raise routes it through sendEventByName
    // as a layout would.
    char layoutWidget[] = "NOT_A_STATISTIC";
    struct Case {
        const char* event;
        void* sender;
        EventParameter parameter;
    };
    // The cases cover each way a row can reject its input: a number or empty list where text is
    // read, a missing parameter, an object of the wrong struct, an unmapped game type, a nameless
    // achievement, another statistic name, a non-zero pentagram power, and a sender the host does
    // not know.
    const std::vector<Case> cases = {
        {"event_shop_item_click", nullptr, EventParameter::fromNumber(3)},
        {"event_shop_item_click", nullptr, EventParameter::fromTexts(empty)},
        {"event_shop_item_buy_statistic", nullptr, EventParameter()},
        {"event_shop_item_buy", nullptr, EventParameter::fromText(spaced)},
        {"event_shop_item_buy", nullptr, EventParameter::fromObject(&bonusGame)},
        {"event_mana_reward_received", nullptr, EventParameter::fromText(spaced)},
        {"event_mana_reward_received", nullptr, EventParameter()},
        {"pentagram_power_changed", nullptr, EventParameter::fromNumber(3)},
        {"pentagram_power_changed", nullptr, EventParameter()},
        {"event_game_complete", nullptr, EventParameter::fromObject(&bonusGame)},
        {"event_game_complete", nullptr, EventParameter::fromObject(&good)},
        {"event_achievement", nullptr, EventParameter::fromObject(&nameless)},
        {"event_achievement", nullptr, EventParameter()},
        {"event_ads_action_static", nullptr, EventParameter::fromText(otherStatistic)},
        {"e_start_mini_games", nullptr, EventParameter::fromText(spaced)},
        {"event_daily_bonus_receive", nullptr, EventParameter::fromJson(document)},
        {"event_artifact_creation_attempt", nullptr, EventParameter::fromJson(document)},
        {"event_teaser_watch_time", &stranger, EventParameter::fromNumber(3)},
        {"e_game_unlocked_for_mana", &stranger, EventParameter()},
        {"event_common_send_stat_cstring", nullptr, EventParameter::fromText(spaced)},
        // A layout's event of that name: its sender is a widget, never read as a name.
        {"event_common_send_stat_cstring", layoutWidget, EventParameter::fromText(spaced)},
        {"event_kids_safe_toggle", nullptr, EventParameter::fromText(spaced)},
        {"event_element_reaction_failed", nullptr, EventParameter::fromText(spaced)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Only the event field is checked; an empty value means nothing was queued.
        EXPECT_EQ(raise(c.event, c.sender, c.parameter).first, "");
    }
    // The failed reaction with a text parameter does not reach the platform log either.
    EXPECT_TRUE(m_device->platformEvents.empty());

    // Rows that read nothing ignore what a layout sends with them.
    EXPECT_EQ(raise("event_play_click", nullptr, EventParameter::fromJson(document)).first, "STAT_PLAY_CLICK");
    EXPECT_EQ(raise("event_main_menu_didappear", nullptr, EventParameter::fromTexts(empty)).first,
              "STAT_MAIN_MENU_DIDAPPEAR");
}

TEST_F(StatisticsMappingTest, ProgressIsWholePercentTruncatedAndZeroForAGameWithoutElements) {
    struct Case {
        bool hasGame;
        uint32_t opened, total;
        const char* amount;
    };
    // Progress is opened times 100 over total, truncated: 1 of 3 gives 33. A total of 0 gives 0,
    // and so does having no game, whatever the counts.
    for (const Case& c : std::vector<Case>{{true, 7, 20, "35"}, {true, 1, 3, "33"}, {true, 0, 0, "0"},
                                           {true, 20, 20, "100"}, {false, 1, 2, "0"}}) {
        SCOPED_TRACE(c.amount);
        m_host->hasGame = c.hasGame;
        m_host->opened = c.opened;
        m_host->total = c.total;
        EXPECT_EQ(raise("event_quest_open", nullptr, EventParameter()).second, c.amount);
    }
}

TEST_F(StatisticsMappingTest, GameCompletionIsNamedByTheGamesType) {
    for (const auto& [type, statistic] : std::vector<std::pair<std::string, std::string>>{
             {"puzzle", "STAT_PUZZLE_COMPLETE"}, {"quest", "STAT_QUEST_COMPLETE"}, {"main", "STAT_MAIN_COMPLETE"}}) {
        MappedGame game{type};
        // The game's type alone chooses the statistic's name, so each type gives its own
        // statistic.
        EXPECT_EQ(raise("event_game_complete", nullptr, EventParameter::fromObject(&game)).first, statistic);
    }
}

TEST_F(StatisticsMappingTest, APurchaseTravelsAsAFormPostWithItsTicketAndFortumoPriceAndCurrency) {
    struct Case {
        const char* json;
        const char* amount;
        std::vector<std::string> ids;
        std::vector<std::string> values;
    };
    // An id made of a leading word, a pack, a price and a currency becomes an amount of the first
    // two words. The price and currency become form fields, and any ticket comes first and is
    // encoded ("t+1" becomes "t%2B1"). A single-word id adds no fields. An empty object gives an
    // empty amount and a form without fields.
    const std::vector<Case> cases = {
        {"{\"id\":\"  fortumo   pack_1 1.99  EUR \",\"ticket\":\"t+1\"}", "fortumo%20pack_1",
         {"ticket", "price", "currency"}, {"t%2B1", "1.99", "EUR"}},
        {"{\"id\":\"fortumo_pack\"}", "fortumo_pack", {}, {}},
        {"{\"id\":\"gold_pack\",\"ticket\":\"abc\"}", "gold_pack", {"ticket"}, {"abc"}},
        {"{}", "", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        JsonDocument document(c.json);
        EXPECT_EQ(raise("event_inapp_buy", nullptr, EventParameter::fromJson(document)).second, c.amount);
        const HttpForm form = m_manager->queuedForms().back();
        // Each purchase is sent as a POST, including the cases without fields.
        EXPECT_EQ(form.method, OFX_HTTP_POST);
        EXPECT_EQ(form.formIds, c.ids);
        EXPECT_EQ(form.formValues, c.values);
    }
}

TEST_F(StatisticsMappingTest, AFailedReactionReachesThePlatformLogAlsoWithoutAQueue) {
    JsonDocument failed("{\"element1\":\"fire\",\"element2\":\"water\"}");
    for (const auto& row : StatisticsEventListener::rows()) {
        // The registered handler is called directly, bypassing the event manager, with a null
        // sender and a null last argument.
        if (std::string(row.first) == "event_element_reaction_failed")
            row.second(nullptr, EventParameter::fromJson(failed), nullptr);
    }
    EXPECT_EQ(m_device->platformEvents,
              (std::vector<std::pair<std::string, std::string>>{{"STAT_REACTION_FAILED", "fire_water"}}));
    // The handler writes to the platform log even though nothing is queued.
    EXPECT_TRUE(m_manager->queuedForms().empty());
}

TEST_F(StatisticsMappingTest, ADeletedQueueIsNoLongerFed) {
    // Once the manager is destroyed the listener holds no manager, and an event sent afterwards is
    // not consumed.
    m_manager.reset();
    EXPECT_EQ(StatisticsEventListener::instance()->manager(), nullptr);
    EXPECT_FALSE(sendEventByName("event_play_click", nullptr));
}

TEST_F(StatisticsMappingTest, TheFreeListenerExistsOnlyInTheFreeVariantAndCountsTheFirstDiscoveries) {
    StatisticsFreeEventListener* free = StatisticsFreeEventListener::instance();
    // The scriptable device answers the game-type query with this number. The free listener reads
    // it at init, which is why init is called again after each change.
    m_device->numbers["getGameType"] = 4;
    free->init(m_manager.get());
    m_host->discovered = 6;
    EXPECT_EQ(raise("event_element_discovered", nullptr, EventParameter()).first, "") << "the paid variant";

    m_device->numbers["getGameType"] = 1;
    free->init(m_manager.get());
    std::vector<std::string> sent;
    // Counts from 1 to 16 are tried. Only 6 through 10 and 15 queue a statistic, each with the
    // count as its amount.
    for (uint32_t count = 1; count <= 16; ++count) {
        m_host->discovered = count;
        const auto queued = raise("event_element_discovered", nullptr, EventParameter());
        if (!queued.first.empty()) {
            EXPECT_EQ(queued.first, "STAT_ELEMENT_DISCOVERED");
            sent.push_back(queued.second);
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{"6", "7", "8", "9", "10", "15"}));
}

} // namespace
