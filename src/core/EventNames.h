/*
 * Declares each event name as a constant character array whose text equals its identifier. The bus
 * files listeners under a std::string built from such a text and finds them by exact match, case
 * included, so a sender and a listener meet only when both use the very same characters. Being
 * inline constexpr, each array is one shared definition with a compile-time value. Passing one to
 * addListener or sendEventByName builds a temporary std::string for that call.
 */
#pragma once
// Every event name of the bus, one constant each, named by its own text.
// Listeners compare an event's name with these by value. They are constant
// arrays rather than std::string objects so that code running at static
// initialisation can use them before any constructor has run.

// Start-up, focus and screens.
inline constexpr char event_application_launch[] = "event_application_launch";
// Keep every text equal to its identifier. Layout data raises events by their text, so a changed
// text would quietly stop reaching the listeners registered through the constant.
inline constexpr char event_application_return[] = "event_application_return";
// When a name has no registered list, sendEvent returns false without calling anything. That is
// the same result as a send nobody consumed, so a sender cannot tell the two cases apart.
inline constexpr char event_application_close[] = "event_application_close";
// A listener may remove itself while handling a name such as this one. Removal does not wait for a
// call made on its own thread, so it returns instead of blocking.
inline constexpr char event_application_exit[] = "event_application_exit";
inline constexpr char event_application_progress_loading[] = "event_application_progress_loading";
inline constexpr char event_screen_resized[] = "event_screen_resized";
// The will and did names are two separate keys. Registering for one never delivers the other, and
// the bus adds no order between them beyond the order their senders use.
inline constexpr char event_layout_will_change[] = "event_layout_will_change";
inline constexpr char event_layout_did_change[] = "event_layout_did_change";
inline constexpr char event_widget_did_change[] = "event_widget_did_change";
inline constexpr char event_config_file_update[] = "event_config_file_update";
inline constexpr char event_change_language[] = "event_change_language";
inline constexpr char event_fullscreen_changed[] = "event_fullscreen_changed";
// Prefixes here vary: event_, e_, none, or upper case. The bus reads each name as an opaque text,
// so a prefix means nothing to delivery and does not group names.
inline constexpr char e_change_window_mode[] = "e_change_window_mode";
inline constexpr char system_aspect_changing_event[] = "system_aspect_changing_event";
inline constexpr char system_aspect_change_clean_memory[] = "system_aspect_change_clean_memory";
inline constexpr char system_aspect_changed_event[] = "system_aspect_changed_event";
inline constexpr char event_scrollview_content_changed[] = "event_scrollview_content_changed";
inline constexpr char button_hovered[] = "button_hovered";
inline constexpr char e_user_interaction[] = "e_user_interaction";
inline constexpr char event_update_buttons[] = "event_update_buttons";
inline constexpr char event_play_menu_left_page_loaded[] = "event_play_menu_left_page_loaded";
inline constexpr char event_maingamemenu_willappear[] = "event_maingamemenu_willappear";
inline constexpr char event_main_menu_didappear[] = "event_main_menu_didappear";
// The main menu's play button; the parameter is the texts ["play"].
inline constexpr char collapse[] = "collapse";
// A send stops at the first listener whose onEvent returns true. Under any name with several
// listeners, only those registered before the consumer are called, and the sender sees true.
inline constexpr char event_tutorial_complete[] = "event_tutorial_complete";
inline constexpr char event_kids_safe_toggle[] = "event_kids_safe_toggle";
inline constexpr char event_encyclopedia_open[] = "event_encyclopedia_open";
inline constexpr char event_teaser_shown[] = "event_teaser_shown";
inline constexpr char event_teaser_skip[] = "event_teaser_skip";
inline constexpr char event_teaser_watch_time[] = "event_teaser_watch_time";
inline constexpr char event_play_click[] = "event_play_click";
inline constexpr char event_episode_1_click[] = "event_episode_1_click";
inline constexpr char event_gameover_free_didappear[] = "event_gameover_free_didappear";

// Elements, reactions and episodes.
inline constexpr char event_play_episode[] = "event_play_episode";
inline constexpr char event_return_to_game_from_reaction[] = "event_return_to_game_from_reaction";
// Listeners of a name are called in registration order. Registering the same listener twice under
// one name keeps its first place, so it is still called only once per send.
inline constexpr char event_element_selected[] = "event_element_selected";
inline constexpr char event_element_reaction[] = "event_element_reaction";
// A listener that throws from onEvent ends the send. The exception leaves sendEvent, and later
// listeners of that name are not called for this event.
inline constexpr char event_element_reaction_failed[] = "event_element_reaction_failed";
inline constexpr char event_element_opened[] = "event_element_opened";
inline constexpr char event_element_discovered[] = "event_element_discovered";
// This is a text of its own, not a variant of event_element_discovered. A listener that wants both
// must register under each name.
inline constexpr char event_element_absolutely_new_discovered[] = "event_element_absolutely_new_discovered";
inline constexpr char event_element_drag[] = "event_element_drag";
inline constexpr char event_element_up[] = "event_element_up";
inline constexpr char event_element_down[] = "event_element_down";
inline constexpr char event_element_slot[] = "event_element_slot";
// The slot and slot_dragged names reach separate lists. No prefix match joins them.
inline constexpr char event_element_slot_dragged[] = "event_element_slot_dragged";
inline constexpr char event_group_layout_changed[] = "event_group_layout_changed";
inline constexpr char event_in_reaction_result[] = "event_in_reaction_result";
// Where a name carries a number, asNumber is empty for every other kind of parameter, while 0 is a
// real value. Test has_value() rather than the number itself.
inline constexpr char event_update_statusbar[] = "event_update_statusbar";
inline constexpr char event_statusbar_item_flash[] = "event_statusbar_item_flash";
inline constexpr char event_game_complete[] = "event_game_complete";
inline constexpr char event_game_reset[] = "event_game_reset";
inline constexpr char event_step_next_episode[] = "event_step_next_episode";
inline constexpr char event_quest_open[] = "event_quest_open";
// A quest episode was completed by its "complete" command; the game is the
// parameter. The promotion answers with its full-screen box.
inline constexpr char event_quest_completed[] = "event_quest_completed";
inline constexpr char event_puzzle_open[] = "event_puzzle_open";
inline constexpr char event_puzzle_undo_use[] = "event_puzzle_undo_use";
inline constexpr char event_play_in_planet[] = "event_play_in_planet";
inline constexpr char event_report_score[] = "event_report_score";

// Hints and light power.
inline constexpr char event_open_hint_dialog[] = "event_open_hint_dialog";
inline constexpr char event_hint_use[] = "event_hint_use";
inline constexpr char event_kill_hint_dialog[] = "event_kill_hint_dialog";
inline constexpr char event_artifact_list_open[] = "event_artifact_list_open";
inline constexpr char event_artifact_add_hint[] = "event_artifact_add_hint";
inline constexpr char event_artifact_creation[] = "event_artifact_creation";
// The creation and creation_attempt names are distinct keys, each with its own listener list.
inline constexpr char event_artifact_creation_attempt[] = "event_artifact_creation_attempt";
inline constexpr char event_artifact_attempt_change[] = "event_artifact_attempt_change";
inline constexpr char event_artifact_use_hint[] = "event_artifact_use_hint";
inline constexpr char event_artifact_need_buy_hint[] = "event_artifact_need_buy_hint";
inline constexpr char pentagram_power_changed[] = "pentagram_power_changed";
// This is its own key. A listener registered for pentagram_power_changed does not hear it, because
// names match whole, never by prefix.
inline constexpr char pentagram_power_changed_d[] = "pentagram_power_changed_d";
inline constexpr char event_pentagram_depleted[] = "event_pentagram_depleted";
// The light-power budget was set to 0, sent before the light timer moves and
// before "pentagram_power_changed". The glow tutorial counts it.
inline constexpr char event_light_power_emptied[] = "event_light_power_emptied";
inline constexpr char event_messagebox_pentagram_open[] = "event_messagebox_pentagram_open";

// Achievements.
inline constexpr char event_achievement[] = "event_achievement";
inline constexpr char event_check_achievement[] = "event_check_achievement";
inline constexpr char event_achievement_animation_end[] = "event_achievement_animation_end";

// Shop, goods and purchases.
inline constexpr char event_shop_open[] = "event_shop_open";
inline constexpr char event_shop_item_click[] = "event_shop_item_click";
inline constexpr char event_shop_item_buy[] = "event_shop_item_buy";
// Only an event of the StatisticEvent class has a sender meant to be read as text. A sender under
// this name is whatever its sender passed, so do not read it as a C text.
inline constexpr char event_shop_item_buy_statistic[] = "event_shop_item_buy_statistic";
inline constexpr char event_shop_item_sold[] = "event_shop_item_sold";
inline constexpr char event_shop_item_anim[] = "event_shop_item_anim";
// A shop item's price carries a discount (the good's name); the shop
// announces discounts once.
inline constexpr char e_shop_discount[] = "e_shop_discount";
// A bought good has landed on its status-bar button.
inline constexpr char play_wah_anim[] = "play_wah_anim";
inline constexpr char event_inapp_click[] = "event_inapp_click";
inline constexpr char event_inapp_buy[] = "event_inapp_buy";
inline constexpr char event_inapp_bought[] = "event_inapp_bought";
inline constexpr char event_inapp_error[] = "event_inapp_error";
inline constexpr char event_inapp_given[] = "event_inapp_given";
inline constexpr char event_inapp_offer_click[] = "event_inapp_offer_click";
inline constexpr char event_inapp_config_change[] = "event_inapp_config_change";
inline constexpr char event_bank_open[] = "event_bank_open";
inline constexpr char event_go_to_the_bank[] = "event_go_to_the_bank";
inline constexpr char blink_mana[] = "blink_mana";
inline constexpr char mana_subtracted[] = "mana_subtracted";
inline constexpr char update_mana_widget[] = "update_mana_widget";
inline constexpr char e_update_inapp_widget[] = "e_update_inapp_widget";
inline constexpr char e_added_gold[] = "e_added_gold";
inline constexpr char event_mana_reward_received[] = "event_mana_reward_received";
inline constexpr char event_mana_bonus_received[] = "event_mana_bonus_received";
inline constexpr char event_mana_depleted[] = "event_mana_depleted";
inline constexpr char event_daily_bonus_receive[] = "event_daily_bonus_receive";
inline constexpr char event_force_check_bonus[] = "event_force_check_bonus";
inline constexpr char event_shop_bonus_update_buttons[] = "event_shop_bonus_update_buttons";
inline constexpr char bonusscrolllist_empty[] = "bonusscrolllist_empty";
inline constexpr char event_fortune_spin[] = "event_fortune_spin";
inline constexpr char event_fortune_action[] = "event_fortune_action";
inline constexpr char promote_game[] = "promote_game";
inline constexpr char shop_tapjoy_button[] = "shop_tapjoy_button";

// Social networks, cloud and notifications.
inline constexpr char event_facebook_click[] = "event_facebook_click";
inline constexpr char event_twitter_click[] = "event_twitter_click";
inline constexpr char event_googleplus_click[] = "event_googleplus_click";
inline constexpr char event_social_net_connection_success[] = "event_social_net_connection_success";
// Success and failure arrive under separate names, so a listener waiting for an outcome registers
// for both. removeListenerFromEvent drops it from one name only, while removeListener drops it
// from every name.
inline constexpr char event_social_net_connection_fail[] = "event_social_net_connection_fail";
inline constexpr char event_social_net_id_received_success[] = "event_social_net_id_received_success";
inline constexpr char event_social_net_id_received_fail[] = "event_social_net_id_received_fail";
inline constexpr char event_social_net_extension_success[] = "event_social_net_extension_success";
inline constexpr char event_social_net_extension_fail[] = "event_social_net_extension_fail";
inline constexpr char event_stat_social_net_connected[] = "event_stat_social_net_connected";
inline constexpr char facebook_redirection_completed[] = "facebook_redirection_completed";
inline constexpr char e_art_show_share_dlg[] = "e_art_show_share_dlg";
inline constexpr char event_gamecenter_connect[] = "event_gamecenter_connect";
inline constexpr char event_gamecenter_open[] = "event_gamecenter_open";
inline constexpr char event_gamecenter_leaderboard_open[] = "event_gamecenter_leaderboard_open";
// This text differs from event_report_score, so each of the two names keeps its own listener list,
// and a send under one never reaches listeners of the other.
inline constexpr char event_gamecenter_report_score[] = "event_gamecenter_report_score";
inline constexpr char event_remote_notification_token_changed[] = "event_remote_notification_token_changed";
inline constexpr char event_save_replaced[] = "event_save_replaced";

// Advertising, video, promotion and statistics.
inline constexpr char event_ads_action_static[] = "event_ads_action_static";
inline constexpr char event_ads_button_press[] = "event_ads_button_press";
inline constexpr char event_ads_button_callback[] = "event_ads_button_callback";
// event_ad_action and event_ads_action_static differ in text, so they reach different listener
// lists.
inline constexpr char event_ad_action[] = "event_ad_action";
inline constexpr char event_last_ad_show[] = "event_last_ad_show";
inline constexpr char event_ad_mana_cost[] = "event_ad_mana_cost";
inline constexpr char event_viewing_ads[] = "event_viewing_ads";
inline constexpr char event_ad_hint_clicked[] = "event_ad_hint_clicked";
inline constexpr char event_ad_hint_return[] = "event_ad_hint_return";
// Upper case is part of the key. The lookup is case-sensitive, so the same words in lower case
// would be a different name with no listeners.
inline constexpr char EVENT_AD_PRESENCE_REQUEST[] = "EVENT_AD_PRESENCE_REQUEST";
// A response reaches the requester only if some listener of the request sends it. Delivery is
// synchronous, so a response sent from inside that listener is delivered before the request's own
// send returns.
inline constexpr char EVENT_AD_PRESENCE_RESPONSE[] = "EVENT_AD_PRESENCE_RESPONSE";
inline constexpr char event_ad_glow_clicked[] = "event_ad_glow_clicked";
inline constexpr char event_ad_glow_return[] = "event_ad_glow_return";
inline constexpr char event_ad_chest_clicked[] = "event_ad_chest_clicked";
inline constexpr char event_ad_chest_result_ok[] = "event_ad_chest_result_ok";
inline constexpr char event_ad_chest_result_fail[] = "event_ad_chest_result_fail";
inline constexpr char event_ad_show_debug[] = "event_ad_show_debug";
inline constexpr char event_change_options_ads[] = "event_change_options_ads";
inline constexpr char event_video_playback_started[] = "event_video_playback_started";
inline constexpr char event_video_playback_closed[] = "event_video_playback_closed";
inline constexpr char event_video_playback_ended[] = "event_video_playback_ended";
inline constexpr char event_banner_click[] = "event_banner_click";
inline constexpr char event_pellix_universe_click[] = "event_pellix_universe_click";
inline constexpr char event_open_universe[] = "event_open_universe";
inline constexpr char event_open_game_universe[] = "event_open_game_universe";
inline constexpr char event_universe_banner_click[] = "event_universe_banner_click";
inline constexpr char event_review_click[] = "event_review_click";
inline constexpr char event_wikipedia_click[] = "event_wikipedia_click";
inline constexpr char event_full_market_link_clicked[] = "event_full_market_link_clicked";
// The name every StatisticEvent is sent under; sendStatisticEvent builds one whose sender is the
// statistic's C text. Layouts can raise this name with a widget as sender. A listener should
// therefore read the sender as text only after checking that the event is a StatisticEvent, for
// instance with dynamic_cast, which works because Event has a virtual destructor.
inline constexpr char event_common_send_stat_cstring[] = "event_common_send_stat_cstring";
inline constexpr char event_lootsie_show[] = "event_lootsie_show";

// The slot machine: its screen, reels, lever, money counter and log. The
// win glows are "e_sm_win_glow_" followed by the line number.
inline constexpr char e_sm_spin[] = "e_sm_spin";
inline constexpr char e_sm_drum_start[] = "e_sm_drum_start";
inline constexpr char e_sm_drum_finish[] = "e_sm_drum_finish";
// This is only a prefix: a full glow name is this text followed by the line number, built the same
// way by sender and listener. The bus never matches by prefix, so a listener of the bare prefix
// hears only a send of exactly this text.
inline constexpr char e_sm_win_glow_[] = "e_sm_win_glow_";
// This name starts with the glow prefix. Code that recognises glows by testing for e_sm_win_glow_
// at the start would also accept it, and its remainder is not a number.
inline constexpr char e_sm_win_glow_hide[] = "e_sm_win_glow_hide";
inline constexpr char e_sm_jeckpot[] = "e_sm_jeckpot";
inline constexpr char e_sm_changed_money[] = "e_sm_changed_money";
inline constexpr char e_sm_log_change[] = "e_sm_log_change";

// Scanner and mutant screens: defined with the others, though nothing here sends
// or hears them.
inline constexpr char event_show_scanner[] = "event_show_scanner";
// Registering under a name nobody sends just creates that name's list. Removing the listener later
// erases its entry, but the name's list stays in the map, possibly empty.
inline constexpr char event_scanner_shown[] = "event_scanner_shown";
inline constexpr char event_scanner_clicked[] = "event_scanner_clicked";
inline constexpr char event_scanner_start_scan[] = "event_scanner_start_scan";
inline constexpr char event_scanner_stop_scan[] = "event_scanner_stop_scan";
inline constexpr char event_scanner_free[] = "event_scanner_free";
inline constexpr char event_scanner_take_gene[] = "event_scanner_take_gene";
inline constexpr char event_scanner_has_been_opened[] = "event_scanner_has_been_opened";
inline constexpr char event_scanner_widget_gene_element_arrived[] = "event_scanner_widget_gene_element_arrived";
inline constexpr char event_scanner_serialize[] = "event_scanner_serialize";
inline constexpr char event_scanner_put_element[] = "event_scanner_put_element";
inline constexpr char event_scanner_show_search_panel[] = "event_scanner_show_search_panel";
inline constexpr char event_scanner_clear_element_selected[] = "event_scanner_clear_element_selected";
inline constexpr char event_scanner_buy_quick_finish_clicked[] = "event_scanner_buy_quick_finish_clicked";
inline constexpr char event_remove_element_from_all_scanners[] = "event_remove_element_from_all_scanners";
inline constexpr char event_py_reaction_result_scanner_clicked[] = "event_py_reaction_result_scanner_clicked";
inline constexpr char event_py_hint_reaction[] = "event_py_hint_reaction";
inline constexpr char event_need_layout_mutants[] = "event_need_layout_mutants";
inline constexpr char event_need_serialize_mutants[] = "event_need_serialize_mutants";
inline constexpr char event_flasks_show[] = "event_flasks_show";
inline constexpr char event_open_mutants[] = "event_open_mutants";
inline constexpr char event_show_flask_info[] = "event_show_flask_info";
inline constexpr char event_show_upgrade_flask[] = "event_show_upgrade_flask";
inline constexpr char event_show_buy_flask[] = "event_show_buy_flask";
inline constexpr char event_show_mutant_added[] = "event_show_mutant_added";
inline constexpr char event_show_max_mutants[] = "event_show_max_mutants";
inline constexpr char event_mutants_check_show_rays[] = "event_mutants_check_show_rays";
inline constexpr char event_create_mutant[] = "event_create_mutant";

// Sent by the game model and the notification popup.
inline constexpr char e_group_opened[] = "e_group_opened";
inline constexpr char e_game_unlocked[] = "e_game_unlocked";
inline constexpr char e_change_flag_new[] = "e_change_flag_new";
inline constexpr char e_notification_can_show[] = "e_notification_can_show";
inline constexpr char game_status_change[] = "game_status_change";
inline constexpr char show_achi[] = "show_achi";

// Planet mode.
// The element shower ends a show; the parameter points at a bool: true after
// a quick show.
inline constexpr char e_shower_finish[] = "e_shower_finish";
// The first planet tutorial is over: the second one points at the way back.
inline constexpr char e_show_tut_02[] = "e_show_tut_02";
// An element appears on the planet; the parameter is its LogicElementInfo.
inline constexpr char e_planet_cinema_show_element[] = "e_planet_cinema_show_element";
// The planet screen's sequence: sent to its layout's animations, each with
// the JSON parameter {"cmd":"play"}.
inline constexpr char e_planet_init[] = "e_planet_init";
// Like e_planet_init, these names may carry a JSON document, passed by pointer and owned by the
// sender. A listener must not keep the pointer from asJson after onEvent returns. The other
// accessors give null for such a parameter.
inline constexpr char e_planet_show[] = "e_planet_show";
inline constexpr char e_planet_show_intro[] = "e_planet_show_intro";
// A tap on the planet: back to the screen before.
inline constexpr char e_planet_back[] = "e_planet_back";
// The cinema's controls go (no sender, no parameter).
inline constexpr char e_cinema_hide[] = "e_cinema_hide";
// Raised by the planet layout's data: a cinema command ({"cmd":"start"} ...),
// the intro's end, the end of its picking, and the end of the appearance.
inline constexpr char e_show_planet_cinema[] = "e_show_planet_cinema";
// Names raised from layout data can arrive with any sender and any parameter kind. A listener
// should check for the kind it expects and ignore anything else rather than assume a shape.
inline constexpr char e_stop_show_intro[] = "e_stop_show_intro";
inline constexpr char e_stop_twist_planet[] = "e_stop_twist_planet";
inline constexpr char e_appear_anim_finish[] = "e_appear_anim_finish";
// The interface of a screen shows or hides (the play screens and the
// reaction result send them).
inline constexpr char e_ui_show[] = "e_ui_show";
// e_ui_show and e_ui_hide are two independent keys. The bus keeps no state between sends of them,
// so a hide sent while no listener is registered is simply lost.
inline constexpr char e_ui_hide[] = "e_ui_hide";
