// Including both key headers in one file also proves that no name is defined
// twice.
#include "core/GlobalConstants.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventNames.h"
#include "core/DurationText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The store name comes back lower-cased ("STEAM" gives "steam"), while version and platform
// overrides come back exactly as given, and passing PlatformOverride::gameType with a fallback of
// 4 yields 4.
TEST(GlobalConstants, StoreOverrideReplacesOnlyTheStoreName) {
    EXPECT_EQ(applyOverride(PlatformOverride::store, "STEAM"), "steam");
    EXPECT_EQ(applyOverride(PlatformOverride::version, "3.1.35"), "3.1.35");
    EXPECT_EQ(applyOverride(PlatformOverride::platform, "windows"), "windows");
    EXPECT_EQ(applyGameTypeOverride(PlatformOverride::gameType, 4), 4);
    // A variant override is a variant word; any other word is the debug variant.
    const std::pair<const char*, int> words[] = {{"blitz", 32}, {"paid", 4}, {"FreeBlitz", 48}, {"f2p", 16},
                                                 {"32", 0}, {"debug", 0}};
    // Words are matched whatever their case ("FreeBlitz" gives 48), and a number written as text
    // is not read as a number: "32" gives 0 like "debug", not 32.
    for (const auto& word : words) EXPECT_EQ(applyGameTypeOverride(word.first, 1), word.second) << word.first;
    // An empty or null override leaves the fallback, here 16, untouched.
    EXPECT_EQ(applyGameTypeOverride("", 16), 16);
    EXPECT_EQ(applyGameTypeOverride(nullptr, 16), 16);
}

TEST(GlobalConstants, SinglePrecisionDurationsKeepTheirRounding) {
    // Each constant is compared exactly with a value built from a float, so 0.2f times 1000 is a
    // little above 200, not 200.0; computing these in double precision would break the equality.
    EXPECT_EQ(Duration::scrollDeceleration, std::log(static_cast<double>(0.03f)));
    EXPECT_EQ(Duration::portraitPlayScreen, static_cast<double>(0.2f) * 1000.0);
    EXPECT_EQ(Duration::landscapeSwitchToGame, static_cast<double>(0.7f) * 1000.0);
}

TEST(GlobalConstants, SiteSettingsDefaultToAddressesThatPathsFollow) {
    Config config;
    putEndpointDefaults(config);
    for (const char* key : {ConfigKey::share_image_host_url, ConfigKey::maker_site_url, ConfigKey::social_app_page_url}) {
        SCOPED_TRACE(key);
        std::string address = config.getString(key);
        EXPECT_EQ(address.rfind("https://", 0), 0u);
        EXPECT_NE(address.back(), '/');  // the paths bring their own
    }
    EXPECT_EQ(config.getString(ConfigKey::share_image_host_url) + Endpoint::elementImagesPath + "Fire.png",
              "https://images.example.com/elements/Fire.png");
    // Writing the defaults must not leave the config dirty, so defaults alone never count as
    // changes.
    EXPECT_FALSE(config.isDirty());
}

TEST(GlobalConstants, TimeFormatSetsListDaysHoursMinutesSecondsInOrder) {
    const StringQuad& plain = timeFormatKeys();
    EXPECT_EQ(plain.days, "FORMAT_TIME_DAYS_HOURS");
    EXPECT_EQ(plain.seconds, "FORMAT_TIME_SECONDS");
    const StringQuad& left = timeLeftFormatKeys();
    EXPECT_EQ(left.hours, "FORMAT_TIME_HOURS_MINUTES_LEFT");
    EXPECT_EQ(left.minutes, "FORMAT_TIME_MINUTES_SECONDS_LEFT");
    EXPECT_TRUE(emptyString().empty());
}

} // namespace
