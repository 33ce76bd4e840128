/*
 * Tests the built-in values that putConfigDefaults places in a Config, both directly and through
 * setDefaults on a store whose device reports a game type and an edition id. Sample values are
 * checked as text. A few values vary with the game type or edition, and one is drawn at random.
 * Starting values are saved while defaults are not, and the structured values must parse as JSON.
 * setUpStore installs a ScriptableDevice process-wide, and TearDown removes it.
 */
#include "core/ConfigDefaults.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/ScriptableDevice.h"
#include "utils/Random15.h"
#include "utils/json/JsonDocument.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>

namespace {

namespace K = ConfigKey;

class ConfigDefaults : public ::testing::Test {
protected:
    // The user file path is set first, so the defaults from setUpStore and the later load() calls
    // use /home/config.txt.
    void SetUp() override { m_config.setUserFile("/home/config.txt"); }
    void TearDown() override { installDevice(nullptr); }

    // A store set up the way the application does it, on a device that
    // reports the given variant and edition.
    void setUpStore(int gameType = 4, const std::string& gameId = "PellixKavrin") {
        auto device = std::make_unique<ScriptableDevice>();
        device->numbers["getGameType"] = gameType;
        device->texts["getGameID"] = gameId;
        m_device = device.get();
        installDevice(std::move(device));
        m_config.setDefaults();
    }

    ScriptableDevice* m_device = nullptr;
    Config m_config;
};

TEST_F(ConfigDefaults, HoldsTheBuiltInValues) {
    setUpStore();
    // Values are compared as stored text, so "1.0" must match exactly, not just numerically.
    const std::pair<const char*, const char*> sample[] = {
        {K::config_update_time, "3600"},
        {K::hog_win_reward_factor, "10"},
        {K::time_level_change_delay, "10800"},
        {K::linux_application_fullscreen, "1"},
        {K::showed_intro, "0"},
        {K::scroll_moved_mult, "1.0"},
        {K::options_language, "AUTO"},
        {K::options_kids_safe, "0"},
        {K::options_vibration, "1"},
        {K::initgame_params_hint1, "5"},
        {K::initgame_params_ha_show_ele_buy, "3"},
        {K::initgame_params_light_power, "80"},
        {K::initgame_params_reset_to_main_menu_timeout, "43200"},
        {K::initgame_params_new_episode_reward, "0"},
        {K::initgame_params_pazzle_bonus_pak_added_1, "0"},
        {K::commodity_hint1_reload_time_freeorblitz, "60"},
        {K::commodity_hint3_reload_time, "86400"},
        {K::price_shop_light3, "3500"},
        {K::price_shop_gold_5000, "2500"},
        {K::price_show_ele, "210"},
        {K::price_unlock_quest_BLITZ, "290"},
        {K::price_unlock_puzzle_F2P, "75"},
        {K::price_unlock_def, "50"},
        {K::price_mana30000, "4999"},
        {K::price_inappStarterKit, "199"},
        {K::disable_inapp_request, "1"},
        {K::inapp_made, "0"},
        {K::fortune_spin_size, "10000"},
        {K::time_action_delay, "72000"},
        {K::needed_ads, "offer"},
        // The game server's addresses ship empty: a fresh start contacts nobody.
        {K::game_server_config_url, ""},
        {K::game_server_stats_url, ""},
        {K::social_net_action_ends_at_time, "1354384263"},
        {K::social_net_starter_kit_timeout, "172800"},
        {K::social_net_FaceBookmail, "null"},
        {K::social_net_daily_bonus_requirement, "reaction"},
        {K::social_net_steam_cloud_enabled, "1"},
        {K::social_net_cloud_enabled, "0"},
        {K::ad_hint_inapp_inactive_interval, "604800"},
        {K::social_net_ad_mediabrix_element_frequency, "16"},
        {K::ad_banners_tags, "quad,wide,tall,banner,interstitial"},
        {K::social_ner_advertisers_weight, "{}"},
        {K::promo_universe_button_timeout, "1209600"},
        {K::promo_universe_timeout, "60 120"},
        {K::promo_universe_showtime, "30 40"},
        {K::config_when_suggest_rate_and_review, "{20, 60, 120}"},
        {K::open_rate_and_rewiev, "0"},
        {K::planet_max_depth, "3"},
        {K::planet_miss_timer_enable, "0"},
        {K::processed_remote_notifications, ""},
        {K::ad_banners_versions,
         "($device.getStore @ WIN | $device.getPlatform @ WP10)  * ($device.getGameType == f2p | "
         "$device.getGameType == lite | $device.getGameType == free | $device.getGameType == blitz)"},
    };
    // hasKey is checked as well as the text because three sample values are empty. A missing key
    // also reads as an empty string, as the reload test shows.
    for (const auto& entry : sample) {
        EXPECT_TRUE(m_config.hasKey(entry.first)) << entry.first;
        EXPECT_EQ(m_config.getString(entry.first), entry.second) << entry.first;
    }
    // The text "null" reads as false, and "60 120" splits into the pair 60 and 120.
    EXPECT_FALSE(m_config.getBool(K::social_net_FaceBookmail));
    EXPECT_EQ(m_config.getRange(K::promo_universe_timeout), std::make_pair(60, 120));

    // None of these keys has a built-in value.
    for (const char* key : {K::notify_first_run_time, K::social_net_session_number, K::idfa, K::Options,
                            K::initgame_params_luck_buy, K::config_gallery_version})
        EXPECT_FALSE(m_config.hasKey(key)) << key;
}

TEST_F(ConfigDefaults, TwoValuesFollowTheBuildVariant) {
    struct Case {
        int gameType;
        int32_t mana;
        int32_t adTimeout;
    } cases[] = {{4, 1000, 1800}, {1, 500, 600}, {16, 500, 600}, {32, 500, 1800}, {48, 500, 1800}, {0, 500, 1800}};
    // Game type 4 alone gets mana 1000. Types 1 and 16 get an ad timeout of 600, and the rest get
    // 1800. 48 has the bit of 16 set yet gets 1800, so the timeout does not follow that bit alone.
    for (const Case& c : cases) {
        Config config;
        putConfigDefaults(config, c.gameType, "PellixKavrin");
        EXPECT_EQ(config.getInt(K::initgame_params_mana), c.mana) << c.gameType;
        EXPECT_EQ(config.getInt(K::social_net_last_ad_show_timeout), c.adTimeout) << c.gameType;
    }
    // Through setUpStore the type comes from the device and gives the same 1000.
    setUpStore(4);
    EXPECT_EQ(m_config.getInt(K::initgame_params_mana), 1000);
}

TEST_F(ConfigDefaults, VoiceCountIsDrawnFromFiveToFourteen) {
    // Seeding srand15 makes the 400 draws repeat from run to run. Seeing ten distinct values
    // within 5 to 14 shows that every value, both ends included, gets drawn.
    srand15(12345);
    std::set<int32_t> seen;
    for (int i = 0; i < 400; ++i) {
        Config config;
        putConfigDefaults(config, 4, "");
        const int32_t count = config.getInt(K::voice_no_count);
        ASSERT_GE(count, 5);
        ASSERT_LE(count, 14);
        seen.insert(count);
    }
    EXPECT_EQ(seen.size(), 10u);

    // A stored value ends the drawing.
    setUpStore();
    // The stored 9 wins over the drawn default.
    m_device->files["/home/config.txt"] = "voice_no_count 9\n";
    m_config.load();
    EXPECT_EQ(m_config.getInt(K::voice_no_count), 9);
}

// Returns every key that starts with the cloud prefix, in the order keysWithPrefix gives.
std::vector<std::string> cloudKeys(const Config& config) {
    std::vector<std::string> keys;
    config.keysWithPrefix(keys, K::social_net_cloud_sas_prefix);
    return keys;
}

// Each of four editions gets exactly two keys, named from the prefix, the edition and one of two
// table names. All eight of their 216-character values differ. An edition name followed by Planet
// reuses that edition's keys and values. Other names get no keys, including a lowercase one, an
// empty one and one with another suffix.
TEST_F(ConfigDefaults, CloudAccessValuesFollowTheEdition) {
    std::set<std::string> values;
    for (const char* edition : {"PellixMorv", "PellixCastr", "PellixFeldwyn", "PellixYarrowby"}) {
        Config config;
        putConfigDefaults(config, 4, edition);
        const std::string prefix = std::string("social_net_cloud_sas_") + edition;
        ASSERT_EQ(cloudKeys(config), std::vector<std::string>({prefix + "DebugSaves", prefix + "FacebookSaves"}));
        for (const std::string& table : {std::string("DebugSaves"), std::string("FacebookSaves")}) {
            const std::string value = config.getString(prefix + table);
            EXPECT_EQ(value.size(), 216u);
            EXPECT_EQ(value.substr(214), "==");
            values.insert(value);

            // Deciphered with the built-in key: a readable access query
            // naming its table.
            const std::string plain = config.getDeciphered(prefix + table);
            ASSERT_FALSE(plain.empty());
            for (char c : plain) EXPECT_TRUE(std::isprint(static_cast<unsigned char>(c))) << plain;
            // For PellixMorv and DebugSaves the query must contain "tn=pellixmorvdebugsaves&".
            std::string tableName = edition + table;
            for (char& c : tableName) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_NE(plain.find("tn=" + tableName + "&"), std::string::npos) << plain;
        }
    }
    // Four editions times two tables give eight distinct values.
    EXPECT_EQ(values.size(), 8u);

    Config morv;
    putConfigDefaults(morv, 4, "PellixMorv");
    Config planet;
    putConfigDefaults(planet, 4, "PellixMorvPlanet");
    EXPECT_EQ(cloudKeys(planet), cloudKeys(morv));
    EXPECT_EQ(planet.getString("social_net_cloud_sas_PellixMorvDebugSaves"),
              morv.getString("social_net_cloud_sas_PellixMorvDebugSaves"));

    for (const char* edition : {"PellixKavrin", "", "pellixmorv", "PellixMorvX"}) {
        Config config;
        putConfigDefaults(config, 4, edition);
        EXPECT_TRUE(cloudKeys(config).empty()) << edition;
    }
}

// Loading a file that sets only reactions_count adds the starting values, version 3.1.61 among
// them, without marking the store dirty. Saving writes them with their exact spacing.
TEST_F(ConfigDefaults, StartingValuesAreSavedAndGoneAfterReload) {
    setUpStore();
    m_device->files["/home/config.txt"] = "reactions_count 12\n";
    m_config.load();
    EXPECT_EQ(m_config.getString(K::version), "3.1.61");
    EXPECT_EQ(m_config.getInt(K::reactions_count), 12);
    EXPECT_FALSE(m_config.isDirty());

    m_config.save();
    const std::string saved = m_device->files["/home/config.txt"];
    for (const char* line : {"version 3.1.61\n", "canFeedback 1\n", "hasKidsSafe 1\n", "session_num 0\n",
                             "steam_inapp_enable 0\n", "missionRewardTokens 1\n", "art_hint2_timeout 120\n",
                             "chest_first_time_bonus mana 100\n",
                             "chest_bonuses mana 45 20  hint1 25 1   mana 15 30   mana 10 50    hint2 5 1\n"})
        EXPECT_NE(saved.find(line), std::string::npos) << line;
    // Defaults are never written, and with them the cipher key.
    EXPECT_EQ(saved.find(K::config_update_time), std::string::npos);
    EXPECT_EQ(saved.find(K::config_secret_key), std::string::npos);

    // Reloading a file that holds only version brings none of the starting values back, and
    // reactions_count is gone too.
    m_device->files["/home/config.txt"] = "version 1.0.0\n";
    m_config.reload();
    EXPECT_EQ(m_config.getString(K::version), "1.0.0");
    for (const char* key : {K::session_num, K::canFeedback, K::reactions_count, K::chest_bonuses})
        EXPECT_EQ(m_config.getString(key), "") << key;
}

// numberedList gives the shop_bonus_N keys in order. The defaults have no shop_bonus_3, and the
// list still goes on to 4, 5 and 6.
TEST_F(ConfigDefaults, ShopBonusesAreListedFromTheDefaults) {
    setUpStore();
    std::vector<std::string> keys;
    m_config.numberedList(keys);
    EXPECT_EQ(keys, std::vector<std::string>({"shop_bonus_0", "shop_bonus_1", "shop_bonus_2", "shop_bonus_4",
                                              "shop_bonus_5", "shop_bonus_6"}));
}

// Each listed value must parse as JSON. When one does not, the key is printed with the parser's
// message.
TEST_F(ConfigDefaults, StructuredValuesParse) {
    setUpStore();
    for (const char* key :
         {K::divine_glow_config, K::price_boss_attack, K::chance_offers, K::message_box_pentagram_config2,
          K::shop_bonus_0, K::bonus_pack_1, K::ad_hints_config, K::social_net_advertisers_weight,
          K::ad_hint_advertisers_weights, K::social_net_ad_tapjoy, K::social_net_ad_mediabrix, K::social_net_iad,
          K::promo_game_after_reaction_probabilities, K::cross_promo_game_probabilities, K::fortune_wheel_slots,
          K::inapp1, K::inapp7, K::inappStarterKit, K::inappHint3}) {
        JsonDocument document(m_config.getString(key));
        EXPECT_TRUE(document.root().isValid()) << key << ": " << document.errorMessage();
    }

    JsonDocument shopBonus(m_config.getString(K::shop_bonus_0));
    EXPECT_EQ(shopBonus.root().child("class").asString(), "bonus_install");
    EXPECT_EQ(shopBonus.root().child("reward").asInt(), 100);

    JsonDocument glow(m_config.getString(K::message_box_pentagram_config2));
    EXPECT_EQ(glow.root().child("button_2-mana").asInt(), 200);

    JsonDocument iad(m_config.getString(K::social_net_iad));
    // social_net_iad holds 11 entries, and the last one is JP.
    ASSERT_EQ(iad.root().childCount(), 11);
    EXPECT_EQ(iad.root().at(10).asString(), "JP");

    JsonDocument starter(m_config.getString(K::inappStarterKit));
    EXPECT_EQ(starter.root().child("bonus").asString(), "starterKitBonus");
    // asBoolOr(true) would give true if consumable were absent. The false result shows that inapp8
    // stores it as false.
    JsonDocument unlimited(m_config.getString(K::inapp8));
    EXPECT_EQ(unlimited.root().child("what").asString(), "mana_unlimited");
    EXPECT_FALSE(unlimited.root().child("consumable").asBoolOr(true));

    // The wheel keeps its four "mana" slots in order.
    JsonDocument wheel(m_config.getString(K::fortune_wheel_slots));
    std::vector<std::string> slots;
    std::vector<int> quantities;
    // Walking the sibling links keeps document order and lists each repeated mana entry
    // separately.
    for (JsonValue slot = wheel.root().firstChild(); slot.isValid(); slot = slot.nextSibling()) {
        slots.push_back(slot.name());
        if (slot.name() == "mana") quantities.push_back(slot.child("quantity").asInt());
    }
    EXPECT_EQ(slots, std::vector<std::string>({"mana", "mana", "mana", "mana", "dotted", "gray",
                                               "disable_repetitions", "hint1", "hint2", "hint3", "_JACKPOT_",
                                               "_CHEST_", "_SPIN_"}));
    EXPECT_EQ(quantities, std::vector<int>({30, 100, 1000, 10000}));
    EXPECT_EQ(wheel.root().child("_JACKPOT_").child("mana3").asInt(), 4800);
}

} // namespace
