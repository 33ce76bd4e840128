// The second edition's old progress taken over at start-up.

#include "online/convert/SaveConverterPC14xTo2x.h"

#include "app/online/convert/OldEditionWorld.h"

#include <gtest/gtest.h>

namespace {

// The old text names max_episode 3 and episode 2. The expectations below show main_game_1
// completed, main_game_2 open but unfinished, and the element list file feeding main_game_2's
// opened elements.
TEST(SecondEditionConversion, TakesOverItsSettingsAndRemembersTheEpisode) {
    OldEditionWorld world;
    world.startAs("PellixCastr",
                  "max_episode 3\nepisode 2\nsound 1\nvoice 0\nlanguage de\nhint1 4\nhint3 1\nmoney 250\n"
                  "pentagram 7\nno_repeat 1\nsession_count 3\nhas_fan_pass 1\n",
                  {{"found_elements_save.txt", "Snow\r\n"}});
    Config& config = world.config();
    // An empty raw user text shows that the old lines were used up by the conversion rather than
    // kept as plain settings.
    EXPECT_EQ(config.getRawUserText(), "");
    // Each pair maps an old key to the new key it must land under, with the value unchanged; for
    // example, pentagram 7 becomes initgame_params_light_power 7.
    const char* const settings[][2] = {{"options_sound", "1"},
                                       {"options_voice", "0"},
                                       {"options_language", "de"},
                                       {"initgame_params_hint1", "4"},
                                       {"initgame_params_hint3", "1"},
                                       {"initgame_params_light_power", "7"},
                                       {"initgame_params_disable_repetitions_buy", "1"}};
    for (const auto& setting : settings) EXPECT_EQ(config.getString(setting[0]), setting[1]) << setting[0];
    EXPECT_EQ(config.getUInt("social_net_session_number"), 3u) << "the old count added to none";
    EXPECT_TRUE(world.app->getSoundLoader().soundsEnabled);
    EXPECT_FALSE(world.app->getSoundLoader().voicesEnabled);
    EXPECT_TRUE(world.game("main_game_1").isCompleted());
    EXPECT_TRUE(world.game("main_game_2").isElementOpened("Snow"));
    EXPECT_FALSE(world.game("main_game_2").isCompleted());
    // The remembered episode is stored on main_game_1 and names the old current episode 2 as
    // main_game_2.
    EXPECT_EQ(world.game("main_game_1").getValue("initgame_params_episode_name", ""), "main_game_2");
    EXPECT_EQ(world.good("mana"), 250u + 500u) << "the old money, then the fan pass";
    EXPECT_EQ(world.game("dizirorev").getValue("converter", ""), "") << "no mini-games in this edition";
}

// With episode 0 there is no current episode. max_episode 2 still unlocks main_game_2 but
// completes nothing. The fan pass flag "1x" is not a plain 1, and unchanged mana shows it grants
// no bonus.
TEST(SecondEditionConversion, WithoutACurrentEpisodeTheLastPackageIsRemembered) {
    OldEditionWorld world;
    const uint32_t mana = world.good("mana");
    world.startAs("PellixCastr", "max_episode 2\nepisode 0\nhas_fan_pass 1x\n");
    EXPECT_EQ(world.game("main_game_1").getValue("initgame_params_episode_name", ""), "main_game_4");
    EXPECT_TRUE(world.game("main_game_2").isUnlocked());
    EXPECT_FALSE(world.game("main_game_1").isCompleted());
    EXPECT_EQ(world.good("mana"), mana);
}

// The edition is chosen by the game id given to startAs. Under this id, text in the old shape
// stays an ordinary settings file, so "sound" remains a raw key and no episode is completed.
TEST(SecondEditionConversion, OtherEditionsConvertNothing) {
    OldEditionWorld world;
    world.startAs("PellixKavrin", "max_episode 3\nepisode 2\nsound 0\n");
    EXPECT_EQ(world.config().getString("sound"), "0") << "an ordinary settings file";
    EXPECT_FALSE(world.game("main_game_1").isCompleted());
}

}  // namespace
