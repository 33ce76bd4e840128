#pragma once
// Every setting key of the settings store, one constant each in namespace
// ConfigKey and named by its own text, so `ConfigKey::options_sound` is the
// key "options_sound". Keys are compared by text: a key built at run time
// names the same setting as the constant with that text. Beside them, the
// file names, provider roles, offer triggers and banner timings that the
// start-up code builds together with the keys. Constant arrays rather than
// std::string objects, so that static initialisation may use them too.

#define PK_CONFIG_KEY(name) inline constexpr char name[] = #name;

namespace ConfigKey {

// Application and episodes.
PK_CONFIG_KEY(config_update_time)
PK_CONFIG_KEY(hog_win_reward_factor)
PK_CONFIG_KEY(time_level_change_delay)
PK_CONFIG_KEY(time_level_change_duration)
PK_CONFIG_KEY(quest_reward_coefficient)
PK_CONFIG_KEY(lost_focus_type)
PK_CONFIG_KEY(glow_tutorial_enable)
PK_CONFIG_KEY(linux_application_fullscreen)
PK_CONFIG_KEY(Windowed)
PK_CONFIG_KEY(showed_intro)
PK_CONFIG_KEY(internal_advanced_configuration)
PK_CONFIG_KEY(tutorial_complete)
PK_CONFIG_KEY(scroll_moved_mult)
PK_CONFIG_KEY(last_minicvest_visible)
PK_CONFIG_KEY(current_demon)
PK_CONFIG_KEY(version_type)
PK_CONFIG_KEY(version)
PK_CONFIG_KEY(canFeedback)
PK_CONFIG_KEY(hasKidsSafe)
PK_CONFIG_KEY(show_credits_product_id)
PK_CONFIG_KEY(session_num)
PK_CONFIG_KEY(reactions_count)

// Options.
PK_CONFIG_KEY(server_pincode_reset)
PK_CONFIG_KEY(local_pincode_reset)
PK_CONFIG_KEY(voice_no_count)
PK_CONFIG_KEY(options_sound)
PK_CONFIG_KEY(options_voice)
PK_CONFIG_KEY(options_music)
PK_CONFIG_KEY(options_pin_code)
PK_CONFIG_KEY(options_notifications)
PK_CONFIG_KEY(options_vibration)
PK_CONFIG_KEY(options_kids_safe)
PK_CONFIG_KEY(options_2816)
PK_CONFIG_KEY(options_language)

// Starting parameters: quantities of the player's goods and their bought parts.
PK_CONFIG_KEY(initgame_params_mana)
PK_CONFIG_KEY(initgame_params_hint1)
PK_CONFIG_KEY(initgame_params_hint2)
PK_CONFIG_KEY(initgame_params_hint3)
PK_CONFIG_KEY(initgame_params_undo)
PK_CONFIG_KEY(initgame_params_ha_fifty_fifty)
PK_CONFIG_KEY(initgame_params_ha_show_group)
PK_CONFIG_KEY(initgame_params_ha_show_ele)
PK_CONFIG_KEY(initgame_params_ha_show_ele_buy)
PK_CONFIG_KEY(initgame_params_hog_hint)
PK_CONFIG_KEY(initgame_params_light_type)
PK_CONFIG_KEY(initgame_params_light_power)
PK_CONFIG_KEY(initgame_params_episode_name)
PK_CONFIG_KEY(light_timer)
PK_CONFIG_KEY(glow_end_count)
PK_CONFIG_KEY(initgame_params_reset_to_main_menu_timeout)
PK_CONFIG_KEY(initgame_params_gold)
PK_CONFIG_KEY(initgame_params_mana_buy)
PK_CONFIG_KEY(initgame_params_hint1_buy)
PK_CONFIG_KEY(initgame_params_hint2_buy)
PK_CONFIG_KEY(initgame_params_hint3_buy)
PK_CONFIG_KEY(initgame_params_undo_buy)
PK_CONFIG_KEY(initgame_params_ha_fifty_fifty_buy)
PK_CONFIG_KEY(initgame_params_ha_show_group_buy)
PK_CONFIG_KEY(initgame_params_hog_hint_buy)
PK_CONFIG_KEY(initgame_params_final)
PK_CONFIG_KEY(initgame_params_final_buy)
PK_CONFIG_KEY(initgame_params_nonpaired)
PK_CONFIG_KEY(initgame_params_nonpaired_buy)
PK_CONFIG_KEY(initgame_params_disable_repetitions)
PK_CONFIG_KEY(initgame_params_disable_repetitions_buy)
PK_CONFIG_KEY(initgame_params_luck)
PK_CONFIG_KEY(initgame_params_luck_buy)
PK_CONFIG_KEY(initgame_params_key)
PK_CONFIG_KEY(initgame_params_key_buy)
PK_CONFIG_KEY(initgame_params_consequent_discoveries)
PK_CONFIG_KEY(initgame_params_new_group_reward)
PK_CONFIG_KEY(initgame_params_new_episode_reward)
PK_CONFIG_KEY(initgame_params_pazzle_bonus_pak_added_1)

// Light power and recharging goods.
PK_CONFIG_KEY(lightpower_max_power)
PK_CONFIG_KEY(lightpower_inc_by_regular_new)
PK_CONFIG_KEY(lightpower_inc_by_regular_old)
PK_CONFIG_KEY(lightpower_inc_by_advanced_new)
PK_CONFIG_KEY(lightpower_inc_by_advanced_old)
PK_CONFIG_KEY(lightpower_off_d_inc_power)
PK_CONFIG_KEY(commodity_hint1_reload_time)
PK_CONFIG_KEY(commodity_hint1_reload_time_freeorblitz)
PK_CONFIG_KEY(commodity_hint2_reload_time)
PK_CONFIG_KEY(commodity_hint3_reload_time)
PK_CONFIG_KEY(rpg_boost_recharge_time)
PK_CONFIG_KEY(rpg_health_recharge_time)
PK_CONFIG_KEY(hint3_isreloaded)
PK_CONFIG_KEY(divine_glow_config)
PK_CONFIG_KEY(art_hint1_timeout)
PK_CONFIG_KEY(art_hint2_timeout)
PK_CONFIG_KEY(steam_disable_repetition_enable_after)
PK_CONFIG_KEY(steam_show_final_enable_after)
PK_CONFIG_KEY(steam_dotted_enable_after)

// Prices of goods and actions.
PK_CONFIG_KEY(price_shop_hint1)
PK_CONFIG_KEY(price_shop_hint2)
PK_CONFIG_KEY(price_shop_hint3)
PK_CONFIG_KEY(price_shop_dotted)
PK_CONFIG_KEY(price_shop_gray)
PK_CONFIG_KEY(price_shop_no_repeat)
PK_CONFIG_KEY(price_shop_light1)
PK_CONFIG_KEY(price_shop_light2)
PK_CONFIG_KEY(price_shop_light3)
PK_CONFIG_KEY(price_shop_undo)
PK_CONFIG_KEY(price_shop_bonuspack)
PK_CONFIG_KEY(price_shop_luck)
PK_CONFIG_KEY(price_shop_key)
PK_CONFIG_KEY(price_shop_gold_200)
PK_CONFIG_KEY(price_shop_gold_500)
PK_CONFIG_KEY(price_shop_gold_1000)
PK_CONFIG_KEY(price_shop_gold_2000)
PK_CONFIG_KEY(price_shop_gold_5000)
PK_CONFIG_KEY(price_fifty_fifty)
PK_CONFIG_KEY(price_show_group)
PK_CONFIG_KEY(price_show_ele)
PK_CONFIG_KEY(price_attempts)
PK_CONFIG_KEY(price_ghost_elem)
PK_CONFIG_KEY(ghost_element_unlocks_count)
PK_CONFIG_KEY(price_buy_minigame)
PK_CONFIG_KEY(mana_for_open_episode)
PK_CONFIG_KEY(price_unlock_quest_F2P)
PK_CONFIG_KEY(price_unlock_quest_FREE)
PK_CONFIG_KEY(price_unlock_quest_BLITZ)
PK_CONFIG_KEY(price_unlock_puzzle_F2P)
PK_CONFIG_KEY(price_unlock_puzzle_FREE)
PK_CONFIG_KEY(price_unlock_puzzle_BLITZ)
PK_CONFIG_KEY(price_unlock_main_FREE)
PK_CONFIG_KEY(price_unlock_main_F2P)
PK_CONFIG_KEY(price_unlock_def)
PK_CONFIG_KEY(price_shop_discounts_announced)
PK_CONFIG_KEY(price_shop_discounts)
PK_CONFIG_KEY(price_boss_attack)
PK_CONFIG_KEY(increment_mana_for_new_element)

// Store prices of the purchasable products.
PK_CONFIG_KEY(price_mana200)
PK_CONFIG_KEY(price_mana450)
PK_CONFIG_KEY(price_mana1000)
PK_CONFIG_KEY(price_mana3000)
PK_CONFIG_KEY(price_mana10000)
PK_CONFIG_KEY(price_mana30000)
PK_CONFIG_KEY(price_mana_unlimited)
PK_CONFIG_KEY(price_inappStarterKit)

// Purchases. Keys starting with "inapp" that hold an object are products.
PK_CONFIG_KEY(inapp_pressed_ad_time)
PK_CONFIG_KEY(inapp_pressed)
PK_CONFIG_KEY(last_inapp_time)
PK_CONFIG_KEY(inapp_unlimited_mana_replace)
PK_CONFIG_KEY(disable_inapp_request)
PK_CONFIG_KEY(mana_unlimited_enable)
PK_CONFIG_KEY(disable_starter_kit_inapp)
PK_CONFIG_KEY(disable_query_show_bank)
PK_CONFIG_KEY(disable_query_retrive_purchases)
PK_CONFIG_KEY(ad_inapp_bought)
PK_CONFIG_KEY(inapp_divx2_bonuses_enabled)
PK_CONFIG_KEY(inapp_mulx2_bonuses_enabled)
PK_CONFIG_KEY(messagebox_inapp_bonus_show)
PK_CONFIG_KEY(mana_unlimited_purchased)
PK_CONFIG_KEY(inapp_made)
PK_CONFIG_KEY(steam_inapp_enable)
PK_CONFIG_KEY(inapp1)
PK_CONFIG_KEY(inapp2)
PK_CONFIG_KEY(inapp3)
PK_CONFIG_KEY(inapp4)
PK_CONFIG_KEY(inapp5)
PK_CONFIG_KEY(inapp6)
PK_CONFIG_KEY(inapp7)
PK_CONFIG_KEY(inapp8)
PK_CONFIG_KEY(inappStarterKit)
PK_CONFIG_KEY(inappNoAds)
PK_CONFIG_KEY(inapp_steam_hint1)
PK_CONFIG_KEY(inapp_steam_hint2)
PK_CONFIG_KEY(inapp_steam_hint3)
PK_CONFIG_KEY(inapp_steam_dotted)
PK_CONFIG_KEY(inapp_steam_gray)
PK_CONFIG_KEY(inapp_steam_disable_repetitions)
PK_CONFIG_KEY(inapp_steam_artifact1)
PK_CONFIG_KEY(inapp_steam_artifact2)
PK_CONFIG_KEY(inapp_steam_artifact3)
PK_CONFIG_KEY(inapp3_afterInApp)
PK_CONFIG_KEY(inapp4_afterInApp)
PK_CONFIG_KEY(inapp_pentagram)
PK_CONFIG_KEY(inapp_bonuspack)
PK_CONFIG_KEY(inapp_hint3)
PK_CONFIG_KEY(inappHint3)

// Bonuses, offers, chest and wheel.
PK_CONFIG_KEY(chance_multiplier)
PK_CONFIG_KEY(chest_shown_time_interval)
PK_CONFIG_KEY(chest_timer_duration)
PK_CONFIG_KEY(chest_last_time_shown)
PK_CONFIG_KEY(chest_last_timer_started)
PK_CONFIG_KEY(fortune_spin_price)
PK_CONFIG_KEY(fortune_free_spin_cooldown)
PK_CONFIG_KEY(fortune_spin_size)
PK_CONFIG_KEY(fortune_jackpot_stars)
PK_CONFIG_KEY(fortune_last_free_spin_time)
PK_CONFIG_KEY(fortune_spin_count)
PK_CONFIG_KEY(fortune_save_counter)
PK_CONFIG_KEY(auto_action_bonus_percent)
PK_CONFIG_KEY(auto_action_timeout)
PK_CONFIG_KEY(time_action_delay)
PK_CONFIG_KEY(chest_first_time_open)
PK_CONFIG_KEY(chest_enable)
PK_CONFIG_KEY(fortune_enabled)
PK_CONFIG_KEY(auto_offers_enabled)
PK_CONFIG_KEY(auto_offers_minPrior_enabled)
PK_CONFIG_KEY(auto_action_enable)
PK_CONFIG_KEY(auto_shop_discount_bonuses_enabled)
PK_CONFIG_KEY(shop_tapjoy_button)
PK_CONFIG_KEY(needed_ads)
PK_CONFIG_KEY(chance_offers)
PK_CONFIG_KEY(message_box_pentagram_config2)
PK_CONFIG_KEY(fortune_wheel_slots)
PK_CONFIG_KEY(shop_bonus_0)
PK_CONFIG_KEY(shop_bonus_1)
PK_CONFIG_KEY(shop_bonus_2)
PK_CONFIG_KEY(shop_bonus_4)
PK_CONFIG_KEY(shop_bonus_5)
PK_CONFIG_KEY(shop_bonus_6)
PK_CONFIG_KEY(disabled_shop_bonus3)
PK_CONFIG_KEY(bonus_pack_1)
PK_CONFIG_KEY(chest_first_time_bonus)
PK_CONFIG_KEY(chest_bonuses)

// Social network, sessions and daily bonus.
PK_CONFIG_KEY(social_net_messagebox_game_progress_threshold)
PK_CONFIG_KEY(social_net_messagebox_game_progress_next_show)
PK_CONFIG_KEY(social_net_mana_depleted_threshold)
PK_CONFIG_KEY(social_net_starter_kit_timeout)
PK_CONFIG_KEY(social_net_meeting_gen_min_delay)
PK_CONFIG_KEY(social_net_meeting_gen_max_delay)
PK_CONFIG_KEY(social_net_action_ends_at_time)
PK_CONFIG_KEY(social_net_reward_mana_total)
PK_CONFIG_KEY(social_net_reward_mana_temp)
PK_CONFIG_KEY(social_net_db_enabled)
PK_CONFIG_KEY(facebook_login_enable)
PK_CONFIG_KEY(social_net_google_plus_login_enable)
PK_CONFIG_KEY(social_net_config_hidden)
PK_CONFIG_KEY(social_net_light3_commodity_buy)
PK_CONFIG_KEY(social_net_show_updates_button)
PK_CONFIG_KEY(social_net_config_invite_visible)
PK_CONFIG_KEY(social_net_starter_kit_bought)
PK_CONFIG_KEY(social_net_fb_id_done)
PK_CONFIG_KEY(social_net_daily_bonus_requirement)
PK_CONFIG_KEY(social_net_hint3_commodity)
PK_CONFIG_KEY(social_net_light3_commodity)
PK_CONFIG_KEY(social_net_FaceBookmail)
PK_CONFIG_KEY(social_net_FaceBookToken)
PK_CONFIG_KEY(social_net_FaceBookUser)
PK_CONFIG_KEY(social_net_TwitterToken)
PK_CONFIG_KEY(social_net_TwitterSecret)
PK_CONFIG_KEY(social_net_TwitterUser)
PK_CONFIG_KEY(social_net_TwitterUserName)
PK_CONFIG_KEY(social_net_TwitterVerifier)
PK_CONFIG_KEY(social_net_google_plus_user)
PK_CONFIG_KEY(social_net_google_plus_logout_time)
PK_CONFIG_KEY(facebook_last_logout)
PK_CONFIG_KEY(social_net_facebook_account)
PK_CONFIG_KEY(social_net_facebook_account_id)
PK_CONFIG_KEY(social_net_twitter_account)
PK_CONFIG_KEY(social_net_googleplus_account)
PK_CONFIG_KEY(social_net_PushToken)
PK_CONFIG_KEY(social_net_session_number)
PK_CONFIG_KEY(social_net_session_begin)
PK_CONFIG_KEY(social_net_session_end)
PK_CONFIG_KEY(social_net_update_url)
PK_CONFIG_KEY(notify_first_run_time)
PK_CONFIG_KEY(session_id)
PK_CONFIG_KEY(idfa)
PK_CONFIG_KEY(full_market_link)
PK_CONFIG_KEY(db_current_day)
PK_CONFIG_KEY(db_first)
PK_CONFIG_KEY(db_next)
PK_CONFIG_KEY(db_last_reaction)
PK_CONFIG_KEY(db_last_element_open)
PK_CONFIG_KEY(Options)
PK_CONFIG_KEY(config_gallery_version)

// Cloud saves. The access values are enciphered; read them with
// Config::getDeciphered under social_net_cloud_sas_prefix + table name.
PK_CONFIG_KEY(config_cloud_save_check_timeout)
PK_CONFIG_KEY(config_cloud_save_last_checked)
PK_CONFIG_KEY(social_net_cloud_blink)
PK_CONFIG_KEY(social_net_steam_cloud_enabled)
PK_CONFIG_KEY(social_net_cloud_enabled)
PK_CONFIG_KEY(social_net_cloud_account)
// Scheme and domain suffix of the table service ("https://table.example.net"); the
// account name, when set, goes before the suffix. Empty: nothing is sent.
PK_CONFIG_KEY(social_net_cloud_table_endpoint)
inline constexpr char social_net_cloud_sas_prefix[] = "social_net_cloud_sas_";

// The 16-character key of the settings cipher, which is also the salt of the
// game-server signatures. A secret: never log, show or upload it.
PK_CONFIG_KEY(config_secret_key)

// Game server: the address of its settings download and of every other query
// (start, token, reward, statistics). Both end in the server's script path.
PK_CONFIG_KEY(game_server_config_url)
PK_CONFIG_KEY(game_server_stats_url)
// The promotion server: its address without the "/api/" path; empty sends
// nothing.
PK_CONFIG_KEY(game_server_promo_url)

// Advertising.
PK_CONFIG_KEY(ad_hint_inapp_inactive_interval)
PK_CONFIG_KEY(social_net_last_ad_show_timeout)
PK_CONFIG_KEY(social_net_last_ad_show)
PK_CONFIG_KEY(social_net_advertisers_times_timeout)
PK_CONFIG_KEY(count_open_element_for_open_ad)
PK_CONFIG_KEY(count_from_event_ad_mana_cost)
PK_CONFIG_KEY(social_net_ad_vungle_click_reward)
PK_CONFIG_KEY(social_net_ad_adcolony_click_reward)
PK_CONFIG_KEY(social_net_ad_playhaven_click_reward)
PK_CONFIG_KEY(social_net_ad_applifier_click_reward)
PK_CONFIG_KEY(social_net_ad_mediabrix_element_frequency)
PK_CONFIG_KEY(social_net_ad_mediabrix_reward)
PK_CONFIG_KEY(social_net_ad_mediabrix_rescue_timer)
PK_CONFIG_KEY(social_net_ad_interstitial_reaction_count)
PK_CONFIG_KEY(chartboost_ad_score)
PK_CONFIG_KEY(flurry_ad_score)
PK_CONFIG_KEY(ad_user_enabled)
PK_CONFIG_KEY(social_net_ad_mediabrix_enabled)
PK_CONFIG_KEY(ad_enabled)
PK_CONFIG_KEY(ad_button_enabled)
PK_CONFIG_KEY(ad_forced)
PK_CONFIG_KEY(sponsorpay_brandengage)
PK_CONFIG_KEY(social_net_ad_interstitial_on_the_screen)
PK_CONFIG_KEY(show_terms_sdk)
PK_CONFIG_KEY(social_net_additional_commodity)
PK_CONFIG_KEY(ad_banners_tags)
PK_CONFIG_KEY(banner_networks_list)
PK_CONFIG_KEY(social_ner_advertisers_weight)
PK_CONFIG_KEY(ad_hints_config)
PK_CONFIG_KEY(social_net_advertisers_weight)
PK_CONFIG_KEY(ad_hint_advertisers_weights)
PK_CONFIG_KEY(social_net_iad)
PK_CONFIG_KEY(ad_banners_versions)
PK_CONFIG_KEY(social_net_ad_tapjoy)
PK_CONFIG_KEY(social_net_ad_vungle)
PK_CONFIG_KEY(social_net_ad_aarki)
PK_CONFIG_KEY(social_net_ad_sponsorpay)
PK_CONFIG_KEY(social_net_ad_adcolony)
PK_CONFIG_KEY(social_net_ad_burstly)
PK_CONFIG_KEY(social_net_ad_flurry)
PK_CONFIG_KEY(social_net_ad_playhaven)
PK_CONFIG_KEY(social_net_ad_superrewards)
PK_CONFIG_KEY(social_net_ad_nativex)
PK_CONFIG_KEY(social_net_ad_trialpay)
PK_CONFIG_KEY(social_net_ad_appsponsor)
PK_CONFIG_KEY(social_net_ad_mediabrix)

// Promotion, rating and support.
PK_CONFIG_KEY(social_net_universe_show_with)
PK_CONFIG_KEY(promo_universe_button_timeout)
PK_CONFIG_KEY(count_el_last_show_promo_after_reaction)
PK_CONFIG_KEY(count_element_to_show_promo_after_reaction)
PK_CONFIG_KEY(promo_2_0_reaction_show_element)
PK_CONFIG_KEY(promo_2_0_reaction_show_element_current)
PK_CONFIG_KEY(full_market_link_click_counter)
PK_CONFIG_KEY(quest_promo_last_show)
PK_CONFIG_KEY(promo_universe_timeout)
PK_CONFIG_KEY(promo_universe_showtime)
PK_CONFIG_KEY(enable_promo)
PK_CONFIG_KEY(internal_cross_promo)
PK_CONFIG_KEY(social_net_show_pellix_universe)
PK_CONFIG_KEY(config_should_suggest_rate_and_review)
PK_CONFIG_KEY(social_net_show_self_promo)
PK_CONFIG_KEY(cross_promo_show_anyway)
PK_CONFIG_KEY(offer_subscribe)
PK_CONFIG_KEY(open_rate_and_rewiev)
PK_CONFIG_KEY(config_when_suggest_rate_and_review)
PK_CONFIG_KEY(cross_promo_hide_for_regions)
PK_CONFIG_KEY(cross_promo_game_probabilities_by_regions)
PK_CONFIG_KEY(name_last_show_promo_after_reaction)
PK_CONFIG_KEY(promo_game_after_reaction_probabilities)
PK_CONFIG_KEY(cross_promo_game_probabilities)
PK_CONFIG_KEY(offer_subscribe_email)
PK_CONFIG_KEY(offer_subscribe_host)
PK_CONFIG_KEY(support_url)

// Planet mode.
PK_CONFIG_KEY(planet_mission_time)
PK_CONFIG_KEY(planet_min_depth)
PK_CONFIG_KEY(planet_max_depth)
PK_CONFIG_KEY(planet_miss_timer_enable)
PK_CONFIG_KEY(complete_mission_count)
// The reward name of the mission collected last (see PlanetMissionWidget).
PK_CONFIG_KEY(planet_mission_collected)
PK_CONFIG_KEY(missionRewardTokens)

// Notifications.
PK_CONFIG_KEY(config_remote_notification_state)
PK_CONFIG_KEY(processed_remote_notifications)

// Prefix of the numbered shop bonuses listed by Config::numberedList.
inline constexpr char shop_bonus_prefix[] = "shop_bonus_";

} // namespace ConfigKey

#undef PK_CONFIG_KEY

// File names and other names built with the keys.
namespace ConfigFile {

inline constexpr char resourceConfig[] = "data/config.txt";   // shipped settings, under the resource root
inline constexpr char userConfig[] = "config.txt";            // the player's settings, in the data folder
inline constexpr char gamesList[] = "data/pellix_morv.xml";   // also the path of the "game_file" role
inline constexpr char localizationFolder[] = "localization";
inline constexpr char substitutionTable[] = "subst.xml";
inline constexpr char resolutionFolder[] = "resolution";
inline constexpr char aspectFolder[] = "aspect";
inline constexpr char groupImages[] = "groups/groups.xml";
inline constexpr char elementImages[] = "elements/elements.xml"; // under the chosen image-set folder
inline constexpr char featuredCache[] = "feature.xml";          // in the data folder
inline constexpr char featuredShipped[] = "featured/feature.xml";
inline constexpr char soundTable[] = "sounds/sounds.xml";
inline constexpr char musicTable[] = "sounds/music.xml";
inline constexpr char shopFolder[] = "shop";
inline constexpr char commodities[] = "commodities.xml";
inline constexpr char commoditiesExtra[] = "_commodities.xml";
inline constexpr char quotesSuffix[] = "_quotes.txt";
inline constexpr char messagesSuffix[] = "_messages.txt";

// The two roles of ConfigurationProvider::getPath.
inline constexpr char roleGameFile[] = "game_file";
inline constexpr char roleElementImagesFile[] = "element_images_file";

// The screen name that asks the screen switcher to go back.
inline constexpr char screenBack[] = "CWC_BACK";

} // namespace ConfigFile

// Trigger names of the timed offers.
namespace AutoOfferTrigger {

inline constexpr char auto_offer_gt_32_elements[] = "auto_offer_gt_32_elements";
inline constexpr char auto_offer_gt_50_elements[] = "auto_offer_gt_50_elements";
inline constexpr char auto_offer_gt_2500_mp[] = "auto_offer_gt_2500_mp";
inline constexpr char auto_offer_lt_100_mp[] = "auto_offer_lt_100_mp";
inline constexpr char auto_offer_lt_100_mp3[] = "auto_offer_lt_100_mp3";
inline constexpr char auto_offer_lt_100_mp4[] = "auto_offer_lt_100_mp4";
inline constexpr char auto_offer_lt_100_mp5[] = "auto_offer_lt_100_mp5";
inline constexpr char auto_offer_lt_100_mp6[] = "auto_offer_lt_100_mp6";
inline constexpr char auto_offer_create_i_artifact[] = "auto_offer_create_i_artifact";
inline constexpr char auto_offer_create_gt_i_artifact[] = "auto_offer_create_gt_i_artifact";
inline constexpr char auto_offer_quest_completed[] = "auto_offer_quest_completed";
inline constexpr char auto_offer_episode_unlock[] = "auto_offer_episode_unlock";

} // namespace AutoOfferTrigger

// Timing of the featured-banner widget, in milliseconds.
namespace FeaturedBannerTiming {

inline constexpr double waitBeforeMoveIn = 2000;
inline constexpr double moveInDuration = 1000;
inline constexpr double shownBeforePulse = 3000;
inline constexpr double pulseDuration = 1000;
inline constexpr double shownAfterPulse = 7000;
inline constexpr double moveOutDuration = 1000;

} // namespace FeaturedBannerTiming

// Setting keys and key prefixes that have no built-in default.
namespace ConfigKey {
inline constexpr char no_ads_bought[] = "no_ads_bought";
// The Steam prices: {"currency": text, "prices": [{"id": product, "price": text}, ...]}.
inline constexpr char steam_prices[] = "steam_prices";
inline constexpr char promo_universe_end_time_[] = "promo_universe_end_time_";  // + button name
inline constexpr char slotmachine_tut_state[] = "slotmachine_tut_state";
inline constexpr char slotmachine_promo_state[] = "slotmachine_promo_state";
inline constexpr char video_ad_enabled[] = "video_ad_enabled";
inline constexpr char video_ad_last_show[] = "video_ad_last_show";
inline constexpr char video_ad_show_interval[] = "video_ad_show_interval";
inline constexpr char video_ad_show_elements[] = "video_ad_show_elements";
inline constexpr char first_start_time[] = "first_start_time";
inline constexpr char bonus_pack_prefix[] = "bonus_pack_";
// The timed sale's table: {bought store id: store id put on sale}.
inline constexpr char auto_action_info[] = "auto_action_info";

// Addresses of the maker's sites (their defaults are set by putEndpointDefaults).
// Settings, so that a build or a test can point them elsewhere.
inline constexpr char share_image_host_url[] = "share_image_host_url";
inline constexpr char maker_site_url[] = "maker_site_url";
inline constexpr char social_app_page_url[] = "social_app_page_url";
// The social network's Graph API (scheme and host, a port allowed) and the
// game's client secret there; an empty secret sends no token exchange.
inline constexpr char social_graph_url[] = "social_graph_url";
inline constexpr char social_net_facebook_client_secret[] = "social_net_facebook_client_secret";
// The social network's login in a browser window: its OAuth dialog, its
// token endpoint and its login page (each scheme, host and path), and the
// game's redirect address that both networks' logins come back to. A login
// needs them and fails at once while they are empty.
inline constexpr char social_net_facebook_dialog_url[] = "social_net_facebook_dialog_url";
inline constexpr char social_net_facebook_token_url[] = "social_net_facebook_token_url";
inline constexpr char social_net_facebook_login_url[] = "social_net_facebook_login_url";
inline constexpr char social_net_login_redirect_url[] = "social_net_login_redirect_url";
// The desktop device's links: the connectivity probe (also its market and
// gift link), the maker's games page, one page per sibling edition and the
// all-games page; the Steam store's site for the rating page.
inline constexpr char connectivity_probe_url[] = "connectivity_probe_url";
inline constexpr char maker_games_url[] = "maker_games_url";
inline constexpr char edition_pm_url[] = "edition_pm_url";
inline constexpr char edition_pc_url[] = "edition_pc_url";
inline constexpr char edition_pf_url[] = "edition_pf_url";
inline constexpr char edition_ps_url[] = "edition_ps_url";
inline constexpr char edition_py_url[] = "edition_py_url";
inline constexpr char all_games_url[] = "all_games_url";
inline constexpr char steam_store_url[] = "steam_store_url";
// The maker's payment endpoints of Steam purchases; empty (no purchases)
// unless a build or a test sets them.
inline constexpr char steam_payment_start_url[] = "steam_payment_start_url";
inline constexpr char steam_payment_end_url[] = "steam_payment_end_url";
// The analytics service: the game's key (part of every path), the secret
// that signs each body, the service's sandbox key, and the https hosts
// ("name" or "name:port") of the production and sandbox endpoints. While the
// game key is the sandbox key, requests go to the sandbox host; an empty
// host sends nothing.
inline constexpr char analytics_game_key[] = "analytics_game_key";
inline constexpr char analytics_secret_key[] = "analytics_secret_key";
inline constexpr char analytics_sandbox_key[] = "analytics_sandbox_key";
inline constexpr char analytics_host[] = "analytics_host";
inline constexpr char analytics_sandbox_host[] = "analytics_sandbox_host";
} // namespace ConfigKey
