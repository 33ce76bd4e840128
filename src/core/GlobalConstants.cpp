/*
 * Defines the shared values that need code rather than a constant: the settings defaults for the
 * site addresses and analytics keys, the rules that apply the desktop platform overrides, and
 * function-local statics for the two duration-format key sets and the empty text. The statics are
 * built on their first call, so they can be used from static initialisers in any order.
 */
#include "core/GlobalConstants.h"

#include "core/Config.h"
#include "core/DeviceQueries.h"
#include "utils/StringUtils.h"
#include "core/DurationText.h"

void putEndpointDefaults(Config& config) {
    config.setDefaultString(ConfigKey::share_image_host_url, Endpoint::defaultShareImageHost);
    config.setDefaultString(ConfigKey::maker_site_url, Endpoint::defaultMakerSite);
    config.setDefaultString(ConfigKey::social_app_page_url, Endpoint::defaultSocialAppPage);
    config.setDefaultString(ConfigKey::social_graph_url, Endpoint::defaultSocialGraph);
    // The social-network login settings, the store address and both analytics hosts get the empty
    // text as their default.
    config.setDefaultString(ConfigKey::social_net_facebook_client_secret, "");
    config.setDefaultString(ConfigKey::social_net_facebook_dialog_url, "");
    config.setDefaultString(ConfigKey::social_net_facebook_token_url, "");
    config.setDefaultString(ConfigKey::social_net_facebook_login_url, "");
    config.setDefaultString(ConfigKey::social_net_login_redirect_url, "");
    config.setDefaultString(ConfigKey::connectivity_probe_url, Endpoint::defaultConnectivityProbe);
    config.setDefaultString(ConfigKey::maker_games_url, Endpoint::defaultMakerGames);
    config.setDefaultString(ConfigKey::edition_pm_url, Endpoint::defaultEditionPM);
    config.setDefaultString(ConfigKey::edition_pc_url, Endpoint::defaultEditionPC);
    config.setDefaultString(ConfigKey::edition_pf_url, Endpoint::defaultEditionPF);
    config.setDefaultString(ConfigKey::edition_ps_url, Endpoint::defaultEditionPS);
    config.setDefaultString(ConfigKey::edition_py_url, Endpoint::defaultEditionPY);
    config.setDefaultString(ConfigKey::all_games_url, Endpoint::defaultAllGames);
    config.setDefaultString(ConfigKey::steam_store_url, "");
    config.setDefaultString(ConfigKey::analytics_game_key, Endpoint::defaultAnalyticsGameKey);
    config.setDefaultString(ConfigKey::analytics_secret_key, Endpoint::defaultAnalyticsSecretKey);
    config.setDefaultString(ConfigKey::analytics_sandbox_key, Endpoint::defaultAnalyticsSandboxKey);
    config.setDefaultString(ConfigKey::analytics_host, "");
    config.setDefaultString(ConfigKey::analytics_sandbox_host, "");
}

// A null or empty override keeps own: applyOverride("", "1.2") gives "1.2", and
// applyOverride("steam", "x") gives "steam".
std::string applyOverride(const char* overrideText, const std::string& own) {
    return overrideText && *overrideText ? std::string(overrideText) : own;
}

// Same rule as applyOverride, but a non-empty word goes to parseGameType and its result is
// returned as it is.
int applyGameTypeOverride(const char* overrideText, int own) {
    if (!overrideText || !*overrideText) return own;
    return parseGameType(overrideText);
}

// Built on the first call and returned by reference, in days-hours, hours-minutes,
// minutes-seconds, seconds order, the same order as the "_LEFT" set below.
const StringQuad& timeFormatKeys() {
    static const StringQuad s_keys(LocKey::FORMAT_TIME_DAYS_HOURS, LocKey::FORMAT_TIME_HOURS_MINUTES,
                                   LocKey::FORMAT_TIME_MINUTES_SECONDS, LocKey::FORMAT_TIME_SECONDS);
    return s_keys;
}

const StringQuad& timeLeftFormatKeys() {
    static const StringQuad s_keys(LocKey::FORMAT_TIME_DAYS_HOURS_LEFT, LocKey::FORMAT_TIME_HOURS_MINUTES_LEFT,
                                   LocKey::FORMAT_TIME_MINUTES_SECONDS_LEFT, LocKey::FORMAT_TIME_SECONDS_LEFT);
    return s_keys;
}

// A reference that outlives every caller, for functions that return const std::string& and have
// nothing to return.
const std::string& emptyString() {
    static const std::string s_empty;
    return s_empty;
}
