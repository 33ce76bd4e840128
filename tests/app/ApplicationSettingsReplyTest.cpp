/*
 * Tests how the application applies a settings reply from the server. The fixture starts the
 * settings store on a scripted device and loads a small commodity table. Each test then feeds
 * reply text to onConfigReceived and reads the store back. One test checks that lines touching
 * what the player owns are refused while the server keys around them still apply. The other checks
 * that the server's pin reset counter clears the pin only when it rises above the local one.
 */
#include "app/Application.h"

#include "core/BackgroundWriter.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/ScriptableDevice.h"
#include "shop/CommodityManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both tests share this fixture: an application whose store and commodity table are ready before
// the test body runs.
class SettingsReply : public ::testing::Test {
protected:
    void SetUp() override {
        // Naming hint1, hint2 and light2 as commodities makes commodity-derived keys such as
        // hint2_timeout and initgame_params_hint1_buy exist for the cases below.
        device->files["/res/shop/commodities.xml"] =
            "<Commodities><Commodity name=\"mana\"/><Commodity name=\"hint1\"/><Commodity name=\"hint2\"/>"
            "<Commodity name=\"light2\"/></Commodities>";
        // Both folders are set before initConfig, which reads and writes its store under the data
        // folder.
        app.setDataFolder("/save");
        app.setResourceFolder("/res");
        app.initConfig();
        app.getCommodityManager()->load("/res/shop/commodities.xml");
    }
    // Dereferences without a check, so it is only valid after SetUp has run initConfig.
    Config& config() { return *app.getConfig(); }

    // Declared before app, so the scripted device is built first and destroyed after the
    // application, which may still write through it while it goes.
    ScriptableDevice::Install device;
    Application app;
};

// Each line would change what the player owns; the server's own keys on the
// lines around it are taken.
TEST_F(SettingsReply, NeverSetsWhatThePlayerOwns) {
    ASSERT_NE(app.getCommodityManager()->findCommodity("hint1"), nullptr);
    // Each value set here differs from what the matching reply line would write, for example pin
    // 1234 against -1 and reactions_count 41 against 0, so an applied line would show.
    config().setInt(ConfigKey::options_pin_code, 1234);
    config().setString("granted_purchase_keys", "[\"order-1\"]");
    config().setUInt("hint2_timeout", 5000);
    config().setInt(ConfigKey::initgame_params_light_type, 1);
    config().setInt(ConfigKey::initgame_params_light_power, 20);
    config().setUInt(ConfigKey::reactions_count, 41);
    config().setUInt(ConfigKey::social_net_reward_mana_total, 300);
    config().setBool(ConfigKey::chest_first_time_open, false);
    const struct {
        const char* line;
        const char* key;
    } cases[] = {
        {"initgame_params_mana 999999", ConfigKey::initgame_params_mana},
        {"initgame_params_mana_buy 5", ConfigKey::initgame_params_mana_buy},
        {"initgame_params_hint1_buy 40", "initgame_params_hint1_buy"},
        {"mana_unlimited_purchased 1", ConfigKey::mana_unlimited_purchased},
        {"inapp_made 1", ConfigKey::inapp_made},
        {"no_ads_bought 1", ConfigKey::no_ads_bought},
        {"options_pin_code -1", ConfigKey::options_pin_code},
        {"  options_kids_safe\t0", ConfigKey::options_kids_safe},
        {"opt\rions_language RU", ConfigKey::options_language},
        {"config_secret_key AAAAAAAAAAAAAAAA", ConfigKey::config_secret_key},
        {"social_net_cloud_sas_saves token", "social_net_cloud_sas_saves"},
        {"social_net_FaceBookToken token", ConfigKey::social_net_FaceBookToken},
        {"shop_bonus_3_state completed", "shop_bonus_3_state"},
        {"shop_bonus_12_last_use 1", "shop_bonus_12_last_use"},
        {"db_next 0", ConfigKey::db_next},
        {"db_current_day 5", ConfigKey::db_current_day},
        // Emptying the record of granted orders would grant one twice.
        {"granted_purchase_keys []", "granted_purchase_keys"},
        {"last_inapp_time 0", ConfigKey::last_inapp_time},
        {"social_net_reward_mana_total 0", ConfigKey::social_net_reward_mana_total},
        {"chest_first_time_open 1", ConfigKey::chest_first_time_open},
        {"hint2_timeout 1", "hint2_timeout"},
        {"initgame_params_light_type 3", ConfigKey::initgame_params_light_type},
        {"initgame_params_light_power 100", ConfigKey::initgame_params_light_power},
        {"light_timer 0", ConfigKey::light_timer},
        {"reactions_count 0", ConfigKey::reactions_count},
        {"complete_mission_count 9", ConfigKey::complete_mission_count},
        {"fortune_last_free_spin_time 0", ConfigKey::fortune_last_free_spin_time},
        {"fortune_save_counter x", ConfigKey::fortune_save_counter},
    };
    // Each refused line sits between config_update_time 60 and steam_inapp_enable 1 and ends in a
    // carriage return. Checking both neighbours proves the rest of the reply was still applied.
    for (const auto& c : cases) {
        const std::string before = config().getString(c.key);
        app.onConfigReceived(std::string("config_update_time 60\n") + c.line + "\r\nsteam_inapp_enable 1\n");
        EXPECT_EQ(config().getString(c.key), before) << c.line;
        EXPECT_EQ(config().getString(ConfigKey::config_update_time), "60") << c.line;
        EXPECT_EQ(config().getString(ConfigKey::steam_inapp_enable), "1") << c.line;
        // Resets both neighbours, so the next case's checks for 60 and 1 can only pass through
        // that case's own reply.
        app.onConfigReceived("config_update_time 3600\nsteam_inapp_enable 0");
    }
    // After all cases, including the variants with leading spaces, a tab or a carriage return
    // inside the key, the pin is still the 1234 set above.
    EXPECT_EQ(config().getInt(ConfigKey::options_pin_code), 1234);

    // The bonus records themselves are the server's.
    app.onConfigReceived("shop_bonus_3 {\"type\":\"custom\"}\nshop_bonus_state 1");
    EXPECT_EQ(config().getString("shop_bonus_3"), "{\"type\":\"custom\"}");
    EXPECT_EQ(config().getString("shop_bonus_state"), "1");
}

TEST_F(SettingsReply, AHigherServerResetCounterClearsThePinOnce) {
    config().setInt(ConfigKey::options_pin_code, 1234);
    // Local counter 2 against server 1 below: a lower server value leaves the pin alone.
    config().setUInt(ConfigKey::local_pincode_reset, 2);
    const char* lower = "server_pincode_reset 1\n";
    app.onConfigReceived(lower);
    EXPECT_EQ(config().getInt(ConfigKey::options_pin_code), 1234);

    const char* higher = "server_pincode_reset 3\n";
    // Server 3 is above local 2, so the pin becomes -1, the local counter is raised to 3 and the
    // cleared pin is written to /save/config.txt.
    app.onConfigReceived(higher);
    EXPECT_EQ(config().getInt(ConfigKey::options_pin_code), -1);
    EXPECT_EQ(config().getUInt(ConfigKey::local_pincode_reset), 3u);
    EXPECT_EQ(device->file("/save/config.txt").find("options_pin_code -1") != std::string::npos, true);

    // With the local counter now at 3, the same reply of 3 is no longer higher, so a newly chosen
    // pin survives it.
    config().setInt(ConfigKey::options_pin_code, 4321);
    app.onConfigReceived(higher);
    EXPECT_EQ(config().getInt(ConfigKey::options_pin_code), 4321) << "the same reply again changes nothing";
}

} // namespace
