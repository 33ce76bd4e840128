// The first edition's old progress taken over at start-up.

#include "online/convert/SaveConverterPM16xTo2x.h"

#include "app/online/convert/OldEditionWorld.h"
#include "menus/LayoutPinCode.h"

#include <gtest/gtest.h>

namespace {

// The first edition's old text. It holds "passed_save_princess", which the last flags case shows
// is what makes the text count as old. Its language and hint1 rows must not be carried over.
const std::string kOldFirst =
    "max_episode 3\nepisode 2\nhas_save_princess 1\npassed_save_princess 0\nsound 0\nvoice 1\nmusic 0\n"
    "pin_code 1234\nkids_safe 1\ntap_points 5\nlanguage de\nhint1 9\nhas_games 1\nhas_fan_pass 1\n";

// Mana is read before start so that the fan pass bonus can be checked as a difference, whatever
// the world starts with.
TEST(FirstEditionConversion, TakesOverSettingsEpisodesElementsAndMiniGamesOnce) {
    OldEditionWorld world;
    const uint32_t mana = world.good("mana");
    // The element file mixes CR LF, a blank line and padded spaces. The expectations show both
    // "Steam" and "Ice" opened, so lines are trimmed and empty ones dropped. The _q1 file feeds
    // quest_1, and the two mini-game files feed their games.
    world.startAs("PellixMorv", kOldFirst + "extra_hints 7\n",
                  {{"found_elements_save.txt", "Steam\r\n\n  Ice \n"},
                   {"found_elements_save_q1.txt", "Ice\n"},
                   {"tetrix_save.txt", "formatVersion=2;\r\ncurLevel=5;\r\nscores=100;\r\n"},
                   {"match_save.txt", "a=1;\r\nb=2;"}});
    Config& config = world.config();
    EXPECT_EQ(config.getRawUserText(), "");
    // Only these five keys carry over in the first edition. The next two checks show language and
    // hint1 do not.
    const char* const settings[][2] = {{"options_sound", "0"},    {"options_voice", "1"},
                                       {"options_music", "0"},
                                       {"options_kids_safe", "1"}, {"tap_points", "5"}};
    for (const auto& setting : settings) EXPECT_EQ(config.getString(setting[0]), setting[1]) << setting[0];
    EXPECT_NE(config.getString("options_language"), "de") << "the second edition's row only";
    EXPECT_NE(config.getString("initgame_params_hint1"), "9");
    EXPECT_FALSE(world.app->getSoundLoader().soundsEnabled);
    EXPECT_TRUE(world.app->getSoundLoader().voicesEnabled);
    // The old code is taken over, kept only as its hash, and saved at once.
    const std::string pin = config.getString("options_pin_code");
    // The stored value is a hash, so it is checked with matchesCode against the plain old code,
    // not compared as text.
    EXPECT_TRUE(LayoutPinCode::matchesCode(pin, "1234")) << pin;
    // config.txt is read straight away with no writer flush, which shows the pin is written during
    // the conversion itself.
    EXPECT_NE(readFileText(world.path("config.txt")).find("options_pin_code " + pin), std::string::npos)
        << "saved at once";

    // Episodes: the bonus episode between the first two main ones is skipped
    // without being counted, so the third main one is the last unlocked.
    EXPECT_TRUE(world.game("main_game_1").isCompleted());
    EXPECT_TRUE(world.game("main_game_2").isUnlocked());
    EXPECT_FALSE(world.game("main_game_2").isCompleted());
    EXPECT_TRUE(world.game("main_game_3").isUnlocked());
    EXPECT_FALSE(world.game("main_game_4").isUnlocked());
    for (const char* element : {"Steam", "Ice"})
        EXPECT_TRUE(world.game("main_game_2").isElementOpened(element)) << element;
    // "Snow" appears in no element file, so main_game_2 lacks it, while the completed main_game_1
    // has it.
    EXPECT_FALSE(world.game("main_game_2").isElementOpened("Snow"));
    EXPECT_TRUE(world.game("main_game_1").isElementOpened("Snow")) << "a finished game holds everything";
    // The finished game's check_finish command runs its unlock_next step, and that step in turn
    // unlocks quest_2.
    EXPECT_TRUE(world.commandDone("main_game_1", "check_finish", "unlock_next"));
    EXPECT_TRUE(world.game("quest_2").isUnlocked()) << "unlocked by the finish";
    // Unlocking main_game_3 runs its a_start and b_layout commands, including the one that opens
    // "Steam". The still-locked main_game_4 runs none.
    EXPECT_TRUE(world.commandDone("main_game_3", "a_start", "teaser"));
    EXPECT_TRUE(world.commandDone("main_game_3", "a_start", "steam"));
    EXPECT_TRUE(world.game("main_game_3").isElementOpened("Steam"));
    EXPECT_TRUE(world.commandDone("main_game_3", "b_layout", "layout"));
    EXPECT_TRUE(world.commandDone("main_game_3", "b_layout", "next"));
    EXPECT_FALSE(world.commandDone("main_game_4", "a_start", "teaser"));

    EXPECT_TRUE(world.game("quest_1").isUnlocked());
    EXPECT_TRUE(world.game("quest_1").isElementOpened("Ice"));

    // The tetrix save lands in "dizirorev", marked with converter "1.0". Its keys gain new names
    // (formatVersion to version, curLevel to level, scores to score) while the old keys are kept.
    Game& tetrix = world.game("dizirorev");
    EXPECT_TRUE(tetrix.isUnlocked());
    EXPECT_EQ(tetrix.getValue("converter", ""), "1.0");
    const KeyValueList tetrixData = parseKeyValueList(tetrix.getValue("userData", ""));
    EXPECT_EQ(keyValueGet("version", tetrixData, ""), "2");
    EXPECT_EQ(keyValueGet("level", tetrixData, ""), "5");
    EXPECT_EQ(keyValueGet("score", tetrixData, ""), "100");
    EXPECT_EQ(keyValueGet("curLevel", tetrixData, ""), "5") << "old keys stay";
    // The match save's CR LF separators are gone from the stored userData.
    EXPECT_EQ(world.game("zevudura").getValue("userData", ""), "a=1;b=2;");
    EXPECT_EQ(world.good("mana"), mana + 500);

    // The kept text is gone: a second start converts nothing again.
    const uint32_t hints = world.good("hint1");
    // Running the conversion again must grant nothing twice; unchanged mana and hint1 prove it.
    world.app->convertSaves(false);
    EXPECT_EQ(world.good("mana"), mana + 500);
    EXPECT_EQ(world.good("hint1"), hints);
}

// Each case gives the old text, the hints expected to be added to both hint1 and hint2, whether
// the mini-games convert, and whether anything converts. The table expects extra_hints 7 to grant
// 3, 1 to grant 1 and 0 to grant 0. With has_games "1x", extra_hints 2 grants 1 and the mini-games
// stay unconverted.
TEST(FirstEditionConversion, ExtraHintsFlagsAndUnrecognisedSettings) {
    struct Case {
        std::string settings;
        uint32_t hints;
        bool miniGames;
        bool converted;
    } cases[] = {
        {kOldFirst + "extra_hints 1\n", 1, true, true},
        {kOldFirst + "extra_hints 7\n", 3, true, true},
        {kOldFirst + "extra_hints 0\n", 0, true, true},
        {kOldFirst + "extra_hints 2\nhas_games 1x\n", 1, false, true},
        // Without "passed_save_princess" the text is an ordinary settings file.
        {"max_episode 3\nepisode 2\nhas_save_princess 1\nsound 0\nextra_hints 4\n", 0, false, false},
    };
    for (const Case& c : cases) {
        // A fresh world per case, so each grant is measured from that world's own starting counts.
        OldEditionWorld world;
        const uint32_t hint1 = world.good("hint1");
        const uint32_t hint2 = world.good("hint2");
        world.startAs("PellixMorv", c.settings, {{"tetrix_save.txt", "curLevel=1;"}});
        EXPECT_EQ(world.good("hint1"), hint1 + c.hints) << c.settings;
        EXPECT_EQ(world.good("hint2"), hint2 + c.hints) << c.settings;
        EXPECT_EQ(world.game("dizirorev").getValue("converter", "") == "1.0", c.miniGames) << c.settings;
        EXPECT_EQ(world.game("main_game_1").isCompleted(), c.converted) << c.settings;
        // Text that was not converted keeps its raw keys, so "sound" is present exactly when
        // nothing was converted.
        EXPECT_EQ(world.config().hasKey("sound"), !c.converted) << c.settings;
    }
}

// The first start as PellixCastr uses up its own text. The test then switches the device's game
// id, writes first-edition text to config.txt and reloads the config. Applying it with a converter
// that refuses must leave the raw text whole.
TEST(FirstEditionConversion, AFailedConversionKeepsTheOldText) {
    class Refusing : public SaveConverter {
    public:
        // Refuses every conversion without touching either config.
        bool convert(Config&, const Config&) override { return false; }
    } refusing;
    OldEditionWorld world;
    world.startAs("PellixCastr", "max_episode 1\nsound 0\n");
    EXPECT_EQ(world.config().getRawUserText(), "") << "converted at start";
    // The game id the next initConfig sees, which picks the first edition's converter path.
    world.device().texts["getGameID"] = "PellixMorv";
    writeFileText(world.path("config.txt"), kOldFirst);
    world.app->initConfig();
    EXPECT_FALSE(applyOldConfig(world.app->getConfig(), refusing));
    EXPECT_EQ(world.config().getRawUserText(), kOldFirst);
}

}  // namespace
