/*
 * Checks that GlowTutorial::listen registers its handler once, however often it is called. Each
 * light-power-emptied event then adds one to the glow end count, but only while the glow tutorial
 * setting is on.
 */
#include "shop/GlowTutorial.h"

#include <gtest/gtest.h>

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/EventManager.h"
#include "core/TestServices.h"

namespace {

TEST(GlowTutorial, CountsTheLightRunningEmptyWhileItIsEnabled)
{
    TestServices services;
    Config& config = services.initConfig();
    GlowTutorial::listen();
    GlowTutorial::listen(); // a second call adds no second count

    EXPECT_EQ(config.getUInt(ConfigKey::glow_end_count), 0u);
    sendEventByName(event_light_power_emptied, nullptr);
    EXPECT_EQ(config.getUInt(ConfigKey::glow_end_count), 1u) << "an emptied light advances the glow tutorial";
    // With the tutorial switched off, the same event must leave the count at 1.
    config.setBool(ConfigKey::glow_tutorial_enable, false);
    sendEventByName(event_light_power_emptied, nullptr);
    EXPECT_EQ(config.getUInt(ConfigKey::glow_end_count), 1u);
}

} // namespace
