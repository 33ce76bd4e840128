/*
 * Fills a settings store with its built-in defaults and its starting values, taken from constant
 * tables of key and value pairs. putConfigDefaults walks four typed tables, each through the
 * matching Config default setter, then adds two values that depend on the build variant, one
 * random draw and the edition's pair of cloud access values. None of these become stored values,
 * so they are never saved and never set the changed flag. putConfigStartingValues instead goes
 * through the ordinary setters, so its values become stored values that save writes out and that a
 * later file line for the same key replaces. Each default setter replaces an earlier default, so
 * for a key set twice the last call decides.
 */
#include "core/ConfigDefaults.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/DeviceQueries.h"
#include "utils/Random15.h"

#include <cstdint>

namespace {

namespace K = ConfigKey;

// A key with its whole-number value, used both for the defaults (through setDefaultInt) and for
// the starting values (through setInt).
struct IntDefault {
    const char* key;
    int32_t value;
};

// A key with its flag value, used both for the defaults (setDefaultBool) and for the starting
// values (setBool); how the flag turns into text is left to Config.
struct BoolDefault {
    const char* key;
    bool value;
};

// A key with its text, stored exactly as written: JSON, a list, an expression or an empty text.
// Used for the defaults (setDefaultString) and the starting values (setString).
struct TextDefault {
    const char* key;
    const char* value;
};

// A pair default that Config::getRange reads back in the order given here, so
// promo_universe_timeout reads as (60, 120). Nothing here checks that first is not above second.
struct RangeDefault {
    const char* key;
    int32_t first;
    int32_t second;
};

// Applied first by putConfigDefaults. The comment lines only group the entries. If a key were
// listed twice, its later entry would win, because setDefaultInt replaces. A key that also appears
// in a later table, or among the variant values set after the tables, ends with the later value.
const IntDefault kIntDefaults[] = {
    // Application and episodes.
    {K::config_update_time, 3600},
    {K::hog_win_reward_factor, 10},
    {K::time_level_change_delay, 10800},
    {K::time_level_change_duration, 3600},
    {K::quest_reward_coefficient, 1},
    {K::lost_focus_type, 0},
    // Options.
    {K::server_pincode_reset, 0},
    {K::local_pincode_reset, 0},
    // Starting parameters.
    {K::initgame_params_hint1, 5},
    {K::initgame_params_hint2, 1},
    {K::initgame_params_hint3, 1},
    {K::initgame_params_undo, 10},
    {K::initgame_params_ha_fifty_fifty, 1},
    {K::initgame_params_ha_show_group, 1},
    {K::initgame_params_ha_show_ele, 1},
    {K::initgame_params_ha_show_ele_buy, 3},
    {K::initgame_params_hog_hint, 3},
    {K::initgame_params_light_type, 1},
    {K::initgame_params_light_power, 80},
    {K::initgame_params_reset_to_main_menu_timeout, 43200},
    {K::initgame_params_gold, 100},
    {K::initgame_params_mana_buy, 0},
    {K::initgame_params_hint1_buy, 0},
    {K::initgame_params_hint2_buy, 0},
    {K::initgame_params_hint3_buy, 0},
    {K::initgame_params_undo_buy, 0},
    {K::initgame_params_ha_fifty_fifty_buy, 0},
    {K::initgame_params_ha_show_group_buy, 0},
    {K::initgame_params_hog_hint_buy, 0},
    {K::initgame_params_final, 0},
    {K::initgame_params_final_buy, 0},
    {K::initgame_params_nonpaired, 0},
    {K::initgame_params_nonpaired_buy, 0},
    {K::initgame_params_disable_repetitions, 0},
    {K::initgame_params_disable_repetitions_buy, 0},
    {K::initgame_params_luck, 0},
    {K::initgame_params_key, 0},
    {K::initgame_params_consequent_discoveries, 0},
    {K::initgame_params_new_group_reward, 0},
    {K::initgame_params_new_episode_reward, 0},
    // Light power and recharging goods.
    {K::lightpower_max_power, 100},
    {K::lightpower_inc_by_regular_new, 10},
    {K::lightpower_inc_by_regular_old, 0},
    {K::lightpower_inc_by_advanced_new, 5},
    {K::lightpower_inc_by_advanced_old, 0},
    {K::lightpower_off_d_inc_power, 1},
    {K::commodity_hint1_reload_time, 120},
    {K::commodity_hint1_reload_time_freeorblitz, 60},
    {K::commodity_hint2_reload_time, 120},
    {K::commodity_hint3_reload_time, 86400},
    {K::rpg_boost_recharge_time, 15},
    {K::rpg_health_recharge_time, 15},
    // Prices of goods and actions.
    {K::price_shop_hint1, 150},
    {K::price_shop_hint2, 500},
    {K::price_shop_hint3, 1000},
    {K::price_shop_dotted, 350},
    {K::price_shop_gray, 350},
    {K::price_shop_no_repeat, 800},
    {K::price_shop_light1, 200},
    {K::price_shop_light2, 300},
    {K::price_shop_light3, 3500},
    {K::price_shop_undo, 10},
    {K::price_shop_bonuspack, 600},
    {K::price_shop_luck, 50},
    {K::price_shop_key, 100},
    {K::price_shop_gold_200, 100},
    {K::price_shop_gold_500, 250},
    {K::price_shop_gold_1000, 500},
    {K::price_shop_gold_2000, 1000},
    {K::price_shop_gold_5000, 2500},
    {K::price_fifty_fifty, 150},
    {K::price_show_group, 60},
    {K::price_show_ele, 210},
    {K::price_attempts, 100},
    {K::price_ghost_elem, 50},
    {K::ghost_element_unlocks_count, 0},
    {K::price_buy_minigame, 50},
    {K::mana_for_open_episode, 100},
    {K::price_unlock_quest_F2P, 290},
    {K::price_unlock_quest_FREE, 290},
    {K::price_unlock_quest_BLITZ, 290},
    {K::price_unlock_puzzle_F2P, 75},
    {K::price_unlock_puzzle_FREE, 75},
    {K::price_unlock_puzzle_BLITZ, 75},
    {K::price_unlock_main_FREE, 100},
    {K::price_unlock_main_F2P, 100},
    {K::price_unlock_def, 50},
    // Store prices of the purchasable products.
    {K::price_mana200, 99},
    {K::price_mana450, 199},
    {K::price_mana1000, 399},
    {K::price_mana3000, 999},
    {K::price_mana10000, 2499},
    {K::price_mana30000, 4999},
    {K::price_mana_unlimited, 9999},
    {K::price_inappStarterKit, 199},
    // Purchases.
    {K::inapp_pressed_ad_time, 3600},
    {K::inapp_pressed, 0},
    {K::last_inapp_time, 0},
    {K::inapp_unlimited_mana_replace, 0},
    // Bonuses, offers, chest and wheel.
    {K::chance_multiplier, 1},
    {K::chest_shown_time_interval, 86400},
    {K::chest_timer_duration, 300},
    {K::chest_last_time_shown, 0},
    {K::chest_last_timer_started, 0},
    {K::fortune_spin_price, 100},
    {K::fortune_free_spin_cooldown, 7200},
    {K::fortune_spin_size, 10000},
    {K::fortune_jackpot_stars, 0},
    {K::fortune_last_free_spin_time, 0},
    {K::auto_action_bonus_percent, 20},
    {K::auto_action_timeout, 7200},
    {K::time_action_delay, 72000},
    // Social network and daily bonus.
    {K::social_net_messagebox_game_progress_threshold, 6},
    {K::social_net_messagebox_game_progress_next_show, 6},
    {K::social_net_mana_depleted_threshold, 50},
    {K::social_net_starter_kit_timeout, 172800},
    {K::social_net_meeting_gen_min_delay, 10},
    {K::social_net_meeting_gen_max_delay, 7200},
    {K::social_net_action_ends_at_time, 1354384263}, // 2012-12-01 17:51:03 UTC
    {K::social_net_reward_mana_total, 0},
    {K::social_net_reward_mana_temp, 0},
    // Cloud saves.
    {K::config_cloud_save_check_timeout, 1800},
    {K::config_cloud_save_last_checked, 0},
    // Advertising.
    {K::ad_hint_inapp_inactive_interval, 604800},
    {K::social_net_last_ad_show, 0},
    {K::social_net_advertisers_times_timeout, 75},
    {K::count_open_element_for_open_ad, 10},
    {K::count_from_event_ad_mana_cost, 5},
    {K::social_net_ad_vungle_click_reward, 10},
    {K::social_net_ad_adcolony_click_reward, 10},
    {K::social_net_ad_playhaven_click_reward, 10},
    {K::social_net_ad_applifier_click_reward, 10},
    {K::social_net_ad_mediabrix_element_frequency, 16},
    {K::social_net_ad_mediabrix_reward, 5},
    {K::social_net_ad_mediabrix_rescue_timer, 300},
    {K::social_net_ad_interstitial_reaction_count, 10},
    {K::chartboost_ad_score, 0},
    {K::flurry_ad_score, 0},
    // Promotion, rating and support.
    {K::social_net_universe_show_with, 20},
    {K::promo_universe_button_timeout, 1209600},
    {K::count_el_last_show_promo_after_reaction, 0},
    {K::count_element_to_show_promo_after_reaction, 0},
    {K::promo_2_0_reaction_show_element, 0},
    {K::promo_2_0_reaction_show_element_current, 0},
    {K::full_market_link_click_counter, 0},
    {K::quest_promo_last_show, 0},
    // Planet mode.
    {K::planet_mission_time, 300},
    {K::planet_min_depth, 2},
    {K::planet_max_depth, 3},
};

// Applied second, after the whole-number table, so a key that appears in both would end with its
// flag default.
const BoolDefault kBoolDefaults[] = {
    {K::glow_tutorial_enable, true},
    {K::linux_application_fullscreen, true},
    {K::showed_intro, false},
    {K::internal_advanced_configuration, false},
    {K::tutorial_complete, false},
    {K::options_sound, true},
    {K::options_voice, true},
    {K::options_music, true},
    {K::options_notifications, true},
    {K::options_vibration, true},
    {K::options_kids_safe, false},
    {K::options_2816, false},
    {K::initgame_params_pazzle_bonus_pak_added_1, false},
    {K::hint3_isreloaded, false},
    {K::price_shop_discounts_announced, false},
    {K::disable_inapp_request, true},
    {K::mana_unlimited_enable, true},
    {K::disable_starter_kit_inapp, false},
    {K::disable_query_show_bank, false},
    {K::disable_query_retrive_purchases, false},
    {K::ad_inapp_bought, false},
    {K::inapp_divx2_bonuses_enabled, false},
    {K::inapp_mulx2_bonuses_enabled, false},
    {K::messagebox_inapp_bonus_show, false},
    {K::mana_unlimited_purchased, false},
    {K::inapp_made, false},
    {K::chest_first_time_open, true},
    {K::chest_enable, false},
    {K::fortune_enabled, false},
    {K::auto_offers_enabled, false},
    {K::auto_offers_minPrior_enabled, false},
    {K::auto_action_enable, false},
    {K::auto_shop_discount_bonuses_enabled, false},
    {K::shop_tapjoy_button, false},
    {K::social_net_db_enabled, true},
    {K::facebook_login_enable, true},
    {K::social_net_google_plus_login_enable, true},
    {K::social_net_config_hidden, true},
    {K::social_net_light3_commodity_buy, true},
    {K::social_net_show_updates_button, false},
    {K::social_net_config_invite_visible, false},
    {K::social_net_starter_kit_bought, false},
    {K::social_net_fb_id_done, false},
    {K::social_net_cloud_blink, true},
    {K::social_net_steam_cloud_enabled, true},
    {K::social_net_cloud_enabled, false},
    {K::ad_user_enabled, true},
    {K::social_net_ad_mediabrix_enabled, true},
    {K::ad_enabled, false},
    {K::ad_button_enabled, false},
    {K::ad_forced, false},
    {K::sponsorpay_brandengage, false},
    {K::social_net_ad_interstitial_on_the_screen, false},
    {K::show_terms_sdk, false},
    {K::enable_promo, true},
    {K::internal_cross_promo, true},
    {K::social_net_show_pellix_universe, true},
    {K::config_should_suggest_rate_and_review, true},
    {K::social_net_show_self_promo, false},
    {K::cross_promo_show_anyway, false},
    {K::offer_subscribe, false},
    {K::open_rate_and_rewiev, false},
    {K::planet_miss_timer_enable, false},
};

// Applied third; each entry becomes a single default of the key, which getRange splits back into
// two numbers.
const RangeDefault kRangeDefaults[] = {
    {K::promo_universe_timeout, 60, 120},
    {K::promo_universe_showtime, 30, 40},
};

// Ad networks' records all start inactive.
const char kAdNetworkRecord[] = R"({"active": false, "amount": 0, "temp": 0})";

// Applied last of the four tables, so it overrides any earlier table for the same key. An empty
// value still makes a key known: hasKey reports it and keysWithPrefix lists it, although getString
// reads it exactly like a missing key. Every value here must stay on one line, because a value
// holding a line break could not be carried by the settings file.
const TextDefault kTextDefaults[] = {
    // Application and episodes.
    {K::scroll_moved_mult, "1.0"},
    {K::last_minicvest_visible, ""},
    {K::current_demon, ""},
    {K::version_type, ""},
    // Options.
    {K::options_language, "AUTO"},
    // Light power.
    {K::divine_glow_config,
     R"({"reload_time": 10800, "reload_speed_start": 150, "reload_speed_end": 40, )"
     R"("reload_time_after_updatable": 3600})"},
    // Prices.
    {K::price_shop_discounts, ""},
    {K::price_boss_attack, R"({"currency": "gold", "value": 80})"},
    // Purchases: the products.
    {K::inapp1, R"({"id": "mana200", "what": "mana200"})"},
    {K::inapp2, R"({"id": "mana450", "what": "mana450"})"},
    {K::inapp3, R"({"id": "mana1000", "what": "mana1000"})"},
    {K::inapp4, R"({"id": "mana3000", "what": "mana3000"})"},
    {K::inapp5, R"({"id": "mana10000", "what": "mana10000"})"},
    {K::inapp6, R"({"id": "mana30000", "what": "mana30000"})"},
    {K::inapp7, R"({"id": "mana_unlimited", "what": "mana_unlimited", "consumable": false})"},
    {K::inapp8, R"({"id": "mana_unlimited_sale", "what": "mana_unlimited", "consumable": false})"},
    {K::inappStarterKit, R"({"id": "inappStarterKit", "what": "starterKit", "bonus": "starterKitBonus"})"},
    {K::inappNoAds, R"({"id": "noads", "what": "noads"})"},
    {K::inapp_steam_hint1, R"({"id": "hint1", "what": "inapp_steam_hint1"})"},
    {K::inapp_steam_hint2, R"({"id": "hint2", "what": "inapp_steam_hint2"})"},
    {K::inapp_steam_hint3, R"({"id": "hint3", "what": "inapp_steam_hint3"})"},
    {K::inapp_steam_dotted, R"({"id": "dotted", "what": "inapp_steam_dotted_frame"})"},
    {K::inapp_steam_gray, R"({"id": "gray", "what": "inapp_steam_gray_frame"})"},
    {K::inapp_steam_disable_repetitions,
     R"({"id": "disable_repetitions", "what": "inapp_steam_disable_repetitions"})"},
    {K::inapp_steam_artifact1, R"({"id": "ha_fifty_fifty", "what": "inapp_steam_artifact1"})"},
    {K::inapp_steam_artifact2, R"({"id": "ha_show_group", "what": "inapp_steam_artifact2"})"},
    {K::inapp_steam_artifact3, R"({"id": "ha_show_ele", "what": "inapp_steam_artifact3"})"},
    {K::inapp3_afterInApp, R"({"id": "bonus_mana1000", "what": "bonus_mana1000_plus"})"},
    {K::inapp4_afterInApp, R"({"id": "bonus_mana3000", "what": "bonus_mana3000_plus"})"},
    {K::inapp_pentagram, R"({"id": "inapp_pentagram", "what": "inapp_pentagram", "consumable": false})"},
    {K::inapp_bonuspack, R"({"id": "inapp_bonuspack", "what": "bonuspack"})"},
    {K::inapp_hint3, R"({"id": "inapp_hint3", "what": "inapp_hint3"})"},
    {K::inappHint3, R"({"id": "inappHint3", "what": "inappHint3"})"},
    // Bonuses, offers, chest and wheel.
    {K::needed_ads, "offer"},
    {K::chance_offers, R"({"offertoro": 25, "nativex": 25, "supersonic": 25, "adgatemedia": 25})"},
    {K::message_box_pentagram_config2,
     R"({"button_1_glow": 1, "button_2-glow": 4, "button_2-mana": 200, "button_4_offer": "Supersonic"})"},
    // Slot names repeat ("mana" four times): its reader keeps them in order.
    {K::fortune_wheel_slots,
     R"({"mana": {"quantity": 30, "appear_prob": 100, "choose_prob": 2500}, )"
     R"("mana": {"quantity": 100, "appear_prob": 100, "choose_prob": 1000}, )"
     R"("mana": {"quantity": 1000, "appear_prob": 0, "choose_prob": 0}, )"
     R"("mana": {"quantity": 10000, "appear_prob": 0, "choose_prob": 0}, )"
     R"("dotted": {"quantity": 12, "appear_prob": 0, "choose_prob": 0}, )"
     R"("gray": {"quantity": 12, "appear_prob": 100, "choose_prob": 1000}, )"
     R"("disable_repetitions": {"appear_prob": 100, "choose_prob": 1000}, )"
     R"("hint1": {"quantity": 5, "appear_prob": 100, "choose_prob": 2000}, )"
     R"("hint2": {"quantity": 5, "appear_prob": 0, "choose_prob": 0}, )"
     R"("hint3": {"quantity": 5, "appear_prob": 0, "choose_prob": 0}, )"
     R"("_JACKPOT_": {"mana1": 120, "mana2": 800, "mana3": 4800, "appear_prob": 100, "choose_prob": 500}, )"
     R"("_CHEST_": {"bonus_pack": "action_pack3", "appear_prob": 100, "choose_prob": 1000}, )"
     R"("_SPIN_": {"appear_prob": 100, "choose_prob": 1000}})"},
    // The "=" after "class" is how stored settings have always carried this
    // text; the JSON reader accepts it.
    {K::shop_bonus_0,
     R"({"class"="bonus_install", "reward": 100, "type": "custom", "action": "checked", )"
     R"("timeout": 0, "text": "100"})"},
    // Listed by Config::numberedList although empty (only "shop_bonus_0" is set).
    {K::shop_bonus_1, ""},
    {K::shop_bonus_2, ""},
    {K::shop_bonus_4, ""},
    {K::shop_bonus_5, ""},
    {K::shop_bonus_6, ""},
    {K::disabled_shop_bonus3, ""},
    {K::bonus_pack_1,
     R"({"name": "day1_pack1", "day": 1, "chance": 1, "items": [{"name": "hint1", "amount": 2}]})"},
    // Social network and daily bonus.
    {K::social_net_daily_bonus_requirement, "reaction"},
    {K::social_net_hint3_commodity, "mana"},
    {K::social_net_light3_commodity, "mana"},
    {K::social_net_FaceBookmail, "null"},
    {K::social_net_FaceBookToken, ""},
    {K::social_net_TwitterToken, ""},
    {K::social_net_TwitterSecret, ""},
    {K::social_net_TwitterUser, ""},
    {K::social_net_TwitterUserName, ""},
    {K::social_net_TwitterVerifier, ""},
    {K::social_net_google_plus_user, ""},
    {K::social_net_facebook_account, "https://social.example.com/pellixgames"},
    {K::social_net_facebook_account_id, "104719356281907"},
    {K::social_net_twitter_account, "https://short.example.com/pellixgames"},
    {K::social_net_googleplus_account, "https://plus.example.com/pellixgames"},
    // Cloud saves.
    {K::social_net_cloud_account, "pellixsaves"},
    {K::social_net_cloud_table_endpoint, ""},
    // Shared with the game server, which repeats the signature digest with it.
    {K::config_secret_key, "q7IdV0cFn2JiI6wS"},
    // Game server: shipped empty, so nothing is sent until a build or the
    // settings name the studio's server.
    {K::game_server_config_url, ""},
    {K::game_server_stats_url, ""},
    {K::game_server_promo_url, ""},
    // Advertising.
    {K::social_net_additional_commodity, "add_bonuspack"},
    {K::ad_banners_tags, "quad,wide,tall,banner,interstitial"},
    {K::banner_networks_list, ""},
    {K::social_ner_advertisers_weight, "{}"},
    {K::ad_hints_config,
     R"({"hint1": {"enabled": 1, "max_quantity": 1, "resp_rate": 1}, )"
     R"("hint2": {"enabled": 0, "max_quantity": 1, "resp_rate": 1}, )"
     R"("hint3": {"enabled": 0, "max_quantity": 1, "resp_rate": 1}})"},
    {K::social_net_advertisers_weight,
     R"({"flurry": 10, "chartboost": 10, "sponsorpay": 10, "tapjoy": 10, "vungle": 10, "aarki": 10, )"
     R"("adcolony": 10})"},
    {K::ad_hint_advertisers_weights,
     R"({"applifier": 10, "chartboost": 10, "supersonic": 10, "tapjoy": 10, "applovin": 10})"},
    {K::social_net_iad, R"(["US", "CA", "MX", "GB", "FR", "DE", "IT", "ES", "AU", "NZ", "JP"])"},
    {K::ad_banners_versions,
     "($device.getStore @ WIN | $device.getPlatform @ WP10)  * ($device.getGameType == f2p | "
     "$device.getGameType == lite | $device.getGameType == free | $device.getGameType == blitz)"},
    {K::social_net_ad_tapjoy, kAdNetworkRecord},
    {K::social_net_ad_vungle, kAdNetworkRecord},
    {K::social_net_ad_aarki, kAdNetworkRecord},
    {K::social_net_ad_sponsorpay, kAdNetworkRecord},
    {K::social_net_ad_adcolony, kAdNetworkRecord},
    {K::social_net_ad_burstly, kAdNetworkRecord},
    {K::social_net_ad_flurry, kAdNetworkRecord},
    {K::social_net_ad_playhaven, kAdNetworkRecord},
    {K::social_net_ad_superrewards, kAdNetworkRecord},
    {K::social_net_ad_nativex, kAdNetworkRecord},
    {K::social_net_ad_trialpay, kAdNetworkRecord},
    {K::social_net_ad_appsponsor, kAdNetworkRecord},
    {K::social_net_ad_mediabrix, kAdNetworkRecord},
    // Promotion, rating and support.
    {K::config_when_suggest_rate_and_review, "{20, 60, 120}"},
    {K::cross_promo_hide_for_regions, "{}"},
    {K::cross_promo_game_probabilities_by_regions, "{}"},
    {K::name_last_show_promo_after_reaction, ""},
    {K::promo_game_after_reaction_probabilities, R"({"pm": 40, "pc": 20, "pf": 20, "ps": 20, "py": 20})"},
    {K::cross_promo_game_probabilities, R"({"pm": 20, "pc": 20, "pf": 20, "ps": 20, "py": 20, "pq": 20})"},
    {K::offer_subscribe_email, "news@example.com"},
    // The statistics host asked whether a subscription mail arrived; empty
    // asks nobody.
    {K::offer_subscribe_host, ""},
    // No support page yet: the rate box's complaint opens nothing until one
    // is set.
    {K::support_url, ""},
    // Notifications.
    {K::config_remote_notification_state, ""},
    {K::processed_remote_notifications, ""},
};

// Access queries of the cloud tables "<edition>DebugSaves" and
// "<edition>FacebookSaves", enciphered under the built-in config_secret_key
// (tools/make_cloud_access_values.py makes them).
struct CloudAccess {
    const char* edition;
    const char* debugSaves;
    const char* facebookSaves;
};

// One row per edition, matched by an exact comparison of the edition text. The two strings are
// kept exactly as given and become defaults under keys built from the cloud prefix and the
// edition. Because they are enciphered under the built-in key, a stored config_secret_key that
// differs from it would change what getDeciphered yields for them.
const CloudAccess kCloudAccess[] = {
    {"PellixMorv",
     "PMUBQgVN8xQQhi2wADyGydWnT0TpB9xj9HUvP+qsWxWwnb7+P27NpAKMN1hgyb6yFjTwnoXRgkvsVqxCVQ1LTYa+XotmRP7u3r2TenKQfi6i"
     "upwHfMkYZ66Mhysu6rHNdQ/V4V89hl/8EYWG0XL2RMkO23GTqTelwqOs08PjMcD3yxV9dgIORS2nA6pk4EmELeXu9f9XiKKLvnKZRpJDiw==",
     "PMUBQgVN8xQQhi2wADyGyf4q+JO5RaSY3ri3FI9cy/C9LSlERatuN+gLZo8W3xgmWOl2x5p5PwQOJL1MimfD7wEey9DjDC8evTK8cwQOrOPK"
     "mV9TIlKEcUvwsOMqOwxXD6y2H0C9JDPZC3HV9135ccY05Pc4JR7tjIw3k2x+/sGEy2SUjp0k2gNfI7toj3Mr9mvRu4WkuwS2z/+UqJLi3w=="},
    {"PellixCastr",
     "PMUBQgVN8xQQhi2wADyGyeOvamqUmDJDjIVXqRfRWl6UoFzIZy9YJrtqG6siMhONU/UpRYMhs4I6uC0kxhjYTWoc2HF9tGzwMP1dfwWcaydI"
     "1H+iVxci0X0GkRQIzy+iDMDUJxrqRa1a8nL9ech706VszYdZlF1c9dOF6ZoqL6OX2KmAKwzAu0Ign1eUjbXT5dzZOWnUy+cy9QgDjbodgg==",
     "PMUBQgVN8xQQhi2wADyGyZmzzeppR0vVH0+WVodTm+juashw88aRsWGmfgxVjWyoW0VmGyVdgGXSZgoMcaKxoiygMdVytTjwsSVYLtvH4d0I"
     "XpZe+jN4wkCryhZk8fO6QztB/GF3gQs4YbsWEwd5U1Nnj5IPoP+Ep6nrOc/nZWKlp7jXmIFFtZh8DPfRgzYjxnxHe692TaB4dfMNXxhdpA=="},
    {"PellixFeldwyn",
     "PMUBQgVN8xQQhi2wADyGyQsOGy2za9poUAuaSabvimY5zFE+ORZSvQJS3UdqZw8KQ+gjD3pY8PkwzG4PzMULyPRkKD7J5nhx2CiMEl1EI43H"
     "MzMNP1b9V8s4kms4PtFlUo4J+DvDlYvoVMIEIoJqIT2+kjkXY1btLsSkAOXzdLo9xObaYx9mMCi/CdLJKkO9vMMFrZezi1HdLxmEY1jO7A==",
     "PMUBQgVN8xQQhi2wADyGyRz3LbuEFrFPk4uO+sPxdI6GZkbqPaW7LAKrukp8ZQTZP10c90AW4cLhZoTL/SBeJYK4E093Pt+Q8C7MJ22ijJiA"
     "Mh3k8kWjm7z5xURCi3t4TqfLRYyBCzmAkJNnbF9uoTdfAeyb4M2lWXLBagN4fxe+KPOQrN3gK0vum4M3PDvjwbM8ky1mQIVFBuwofSFHKQ=="},
    {"PellixYarrowby",
     "PMUBQgVN8xQQhi2wADyGybcbBeMEYTxk3XK2lB5eYO3SJ/xpXd77TKlCPir1d8PmVmQsTM0d5GkO6r1ZekfPyx8++gg7wjfe3ObCr5+QBKCO"
     "ei2gOzP3yeByLi8pirg7sIVcyROltpoxM/3UqVfQ0G23ACVsbHOZL07m28ednM7vayrsa/m/JoA2651cL373sJQ6Jxa7pzD9/tyw5LxRrg==",
     "PMUBQgVN8xQQhi2wADyGyXaQ1fBLfmavLprdUesgQWs6A1hV+gjGbEbll8n70EL4pupnmUwCzHgrTjSxCRnYzSRCg3LXXwJq1NcmNHsIcaw+"
     "o2lgLpPaLTazwMh8X4FWpUFJIUSDvKACfX0nbdVyfh8TyKuJZvGMp79QTyL3ztxcF6P8VBCl/iWCu8vl7VTnCGjRpD8F0DmepJ8zNXydVA=="},
};

// Stored through setString rather than as defaults. The blanks inside chest_bonuses are allowed,
// because the setters refuse only keys that hold white space and values that hold a line break.
const TextDefault kTextStartingValues[] = {
    {K::chest_first_time_bonus, "mana 100"},
    // The uneven blanks between the five groups are part of the stored text.
    {K::chest_bonuses, "mana 45 20  hint1 25 1   mana 15 30   mana 10 50    hint2 5 1"},
};

// Stored through setBool, so these flags are written into the player's file at the next save
// instead of staying built-in.
const BoolDefault kBoolStartingValues[] = {
    {K::canFeedback, true},
    {K::hasKidsSafe, true},
    {K::show_credits_product_id, true},
    {K::steam_inapp_enable, false},
};

// Stored through setInt. session_num and the "..._count" keys are counts, which parse accepts only
// as whole numbers from 0 to 4294967295. Each value here lies in that range, so reading a saved
// file back keeps them.
const IntDefault kIntStartingValues[] = {
    {K::session_num, 0},
    {K::reactions_count, 0},
    {K::art_hint1_timeout, 120},
    {K::art_hint2_timeout, 120},
    {K::steam_disable_repetition_enable_after, 10},
    {K::steam_show_final_enable_after, 40},
    {K::steam_dotted_enable_after, 60},
    {K::increment_mana_for_new_element, 10},
    {K::complete_mission_count, 0},
    {K::missionRewardTokens, 1},
};

// Adds the two cloud access defaults of the row whose edition matches gameId, after mapping the
// planet variant to its base edition. For a gameId with no row, the loop ends without setting
// anything and without any error.
void putCloudAccess(Config& config, const std::string& gameId) {
    // The planet variant of the first edition shares that edition's tables.
    const std::string edition = gameId == "PellixMorvPlanet" ? std::string("PellixMorv") : gameId;
    // A linear scan over the few rows; the first row whose edition text equals the mapped id is
    // used.
    for (const CloudAccess& access : kCloudAccess) {
        if (edition != access.edition) continue;
        // access.edition equals edition at this point, so the keys carry the mapped name. The
        // planet variant therefore gets the base edition's keys, not keys named after its own id.
        const std::string prefix = std::string(K::social_net_cloud_sas_prefix) + access.edition;
        // The two key suffixes are appended to the same prefix, so the two defaults of one edition
        // differ only in their tail.
        config.setDefaultString(prefix + "DebugSaves", access.debugSaves);
        config.setDefaultString(prefix + "FacebookSaves", access.facebookSaves);
        // Stops at the first match, so at most one row's pair is set even if an edition were
        // listed twice.
        return;
    }
}

} // namespace

// Sets the defaults in a fixed order: the four tables, then the variant values, the random draw
// and the cloud pair. For voice_no_count, 10 * rand15() is divided by RAND15_MAX + 1 in integer
// arithmetic. With rand15() between 0 and RAND15_MAX this adds 0 to 9, so the default lies from 5
// to 14; a draw of exactly half of RAND15_MAX + 1 gives 5 + 5 = 10.
void putConfigDefaults(Config& config, int gameType, const std::string& gameId) {
    // Each table is walked in its written order, and each setDefault call replaces any earlier
    // default of the same key.
    for (const IntDefault& entry : kIntDefaults) config.setDefaultInt(entry.key, entry.value);
    for (const BoolDefault& entry : kBoolDefaults) config.setDefaultBool(entry.key, entry.value);
    for (const RangeDefault& entry : kRangeDefaults) config.setDefaultRange(entry.key, entry.first, entry.second);
    for (const TextDefault& entry : kTextDefaults) config.setDefaultString(entry.key, entry.value);

    // Only GAME_TYPE_PAID gets 1000; every other variant value, including unknown ones, gets 500.
    // Setting this after the tables means a table entry for the key would be overridden.
    config.setDefaultInt(K::initgame_params_mana, gameType == GAME_TYPE_PAID ? 1000 : 500);
    // The || binds tighter than ?:, so the whole either-or is the condition: FREE or F2P gives
    // 600, and any other variant gives 1800.
    config.setDefaultInt(K::social_net_last_ad_show_timeout,
                         gameType == GAME_TYPE_FREE || gameType == GAME_TYPE_F2P ? 600 : 1800);

    // Drawn again at every start until a value is stored.
    config.setDefaultInt(K::voice_no_count, 5 + 10 * rand15() / (RAND15_MAX + 1));

    // Runs last, so the cloud keys are added after every table and variant value. An edition
    // without a row adds nothing.
    putCloudAccess(config, gameId);
}

// Uses the ordinary setters, in the order flags, whole numbers, texts. Under the setters' rule, a
// starting value is stored and sets the changed flag only when it differs from what its key
// already shows, so a value equal to a default or to an earlier stored value is not stored again.
void putConfigStartingValues(Config& config) {
    for (const BoolDefault& entry : kBoolStartingValues) config.setBool(entry.key, entry.value);
    for (const IntDefault& entry : kIntStartingValues) config.setInt(entry.key, entry.value);
    for (const TextDefault& entry : kTextStartingValues) config.setString(entry.key, entry.value);
}
