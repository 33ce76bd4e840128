// The options screen in the built game, as a player reaches it from the main
// menu's "options" button: sound and music switched off stay off after a
// restart (the next start offers the "off" buttons), English to Russian
// changes the menu's texts (screenshots before and after) and back, and
// "kids" opens the PIN screen.

#include "GameWindowSession.h"

#include <cstdlib>

namespace {

// Frames from the layouts: the main menu's "options" (main_menu.xml: 800, 24,
// 200 x 64); the options screen's pairs (options.xml: x 754, 48 x 48, rows
// from y 140 every 64: sound, voice, music, kids, full screen) and its
// language buttons in "field" (192, 524; "language_EN" at 0, "language_RU"
// at 220, 200 x 64); the message box's "left" (message_box.xml: 212 + 80,
// 199 + 276, 200 x 64). The design sits 171 pixels right on the screen.
void clickMainMenuOptions(const PrivateDisplay& display) { click(display, "1071 56"); }
void clickOptionsRow(const PrivateDisplay& display, int row) {
    click(display, "949 " + std::to_string(164 + 64 * row));
}
void clickLanguage(const PrivateDisplay& display, int index) {
    click(display, std::to_string(171 + 192 + 220 * index + 100) + " 556");
}
void clickBoxYes(const PrivateDisplay& display) { click(display, "563 507"); }
constexpr int kSoundRow = 0;
constexpr int kMusicRow = 2;
constexpr int kKidsRow = 3;

void closeOptionsGame(const PrivateDisplay& display, GameProcess& game) {
    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}

// How many pixels of the main menu's play button caption (main_menu.xml:
// 412, 330, 200 x 64) differ between two screenshots; -1 when it cannot.
long differingPixels(const std::string& first, const std::string& second) {
    return differingPixels(first, second, 171 + 432, 350, 160, 24);
}

// The PIN screen's digits (pin_code.xml: "element_0" to "element_4" from
// 224, 400 and "element_5" to "element_9" from 224, 540, 120 apart), each
// sized to its element picture from its top left, so a point 30 units in
// lies on it.
const char kPinMode[] = "kids mode: the PIN screen asks in mode ";
void enterPin(const PrivateDisplay& display, const std::string& digits) {
    for (char digit : digits) {
        const int d = digit - '0';
        click(display, std::to_string(171 + 224 + 120 * (d % 5) + 30) + " " + std::to_string(400 + 140 * (d / 5) + 30));
    }
}
// The PIN screen goes back to the options by itself.
void openOptionsAgain(GameProcess& game, size_t times) {
    ASSERT_TRUE(waitForCount(game, "screen change to \"Options\" finished", times, 30000)) << game.log();
}

void openOptions(const PrivateDisplay& display, GameProcess& game, size_t times) {
    for (int attempt = 0; attempt < 60 && count(game.log(), "screen change to \"Options\" finished") < times; ++attempt) {
        clickMainMenuOptions(display);
        waitForCount(game, "screen change to \"Options\" finished", times, 1000);
    }
    ASSERT_TRUE(waitForCount(game, "screen change to \"Options\" finished", times, 30000)) << game.log();
}

}  // namespace

TEST(GameWindowOptions, SwitchesSurviveARestartAndTheLanguageChangesTheTexts) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    std::string home;
    {
        GameProcess game(kGame, display.name(), "", "", true);
        ASSERT_TRUE(game.started());
        ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
        openOptions(display, game, 1);
        screenshot(display, "game_window_options.png", 512, 100);
        ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kSoundRow); },
                                     "options: \"sound_on\" clicked"))
            << game.log();
        ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kMusicRow); },
                                     "options: \"music_on\" clicked"))
            << game.log();
        // The next frame shows the "off" buttons in their place.
        ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kSoundRow); },
                                     "options: \"sound_off\" clicked"))
            << game.log();
        ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kSoundRow); },
                                     "options: \"sound_on\" clicked"))
            << game.log();
        closeOptionsGame(display, game);
        home = game.home();
        // The home goes with the game object; keep a copy for the restart.
        std::system(("cp -a '" + home + "' '" + home + "-again'").c_str());
    }
    GameProcess game(kGame, display.name(), "", home + "-again", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string english = screenshot(display, "game_window_options_menu_en.png", 512, 362);
    openOptions(display, game, 1);
    ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kSoundRow); },
                                 "options: \"sound_off\" clicked"))
        << "sound stayed off\n" << game.log();
    ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kMusicRow); },
                                 "options: \"music_off\" clicked"))
        << "music stayed off\n" << game.log();

    // English to Russian: asked, switched, back on the main menu.
    ASSERT_TRUE(clickUntilLogged(game, [&] { clickLanguage(display, 1); },
                                 "options: \"language_RU\" clicked"))
        << game.log();
    const size_t menus = count(game.log(), "screen change to \"MainMenu\" finished");
    for (int attempt = 0; attempt < 60 && count(game.log(), "screen change to \"MainMenu\" finished") == menus;
         ++attempt) {
        clickBoxYes(display);
        waitForCount(game, "screen change to \"MainMenu\" finished", menus + 1, 1000);
    }
    ASSERT_EQ(count(game.log(), "screen change to \"MainMenu\" finished"), menus + 1) << game.log();
    // The wait screen comes up before the texts reload, and goes after.
    const size_t waitShown = game.log().find("language change to \"RU\": wait screen shown");
    EXPECT_NE(waitShown, std::string::npos) << game.log();
    EXPECT_NE(game.log().find("language change to \"RU\": texts reloaded, wait screen hidden", waitShown),
              std::string::npos)
        << game.log();
    const std::string russian = screenshot(display, "game_window_options_menu_ru.png", 512, 362);
    EXPECT_GT(differingPixels(english, russian), 3) << "the play button's caption changed";

    // And back to English, which draws the English caption again.
    openOptions(display, game, 2);
    ASSERT_TRUE(clickUntilLogged(game, [&] { clickLanguage(display, 0); },
                                 "options: \"language_EN\" clicked"))
        << game.log();
    for (int attempt = 0; attempt < 60 && count(game.log(), "screen change to \"MainMenu\" finished") == menus + 1;
         ++attempt) {
        clickBoxYes(display);
        waitForCount(game, "screen change to \"MainMenu\" finished", menus + 2, 1000);
    }
    ASSERT_EQ(count(game.log(), "screen change to \"MainMenu\" finished"), menus + 2) << game.log();
    // The options screen may still be fading out over the menu on a loaded
    // machine: the caption is looked at until it settles.
    long differing = -1;
    waiting::waitUntil(
        [&] {
            const std::string again = screenshot(display, "game_window_options_menu_en_again.png", 512, 362);
            differing = differingPixels(english, again);
            return differing >= 0 && differing <= 3;
        },
        std::chrono::seconds(20), std::chrono::milliseconds(250));
    EXPECT_GE(differing, 0);
    EXPECT_LE(differing, 3) << "the English caption again";

    // Kids mode is switched on the PIN screen: a code chosen and entered
    // again turns it on (the options then offer "kids_on"), the same code
    // turns it off again.
    openOptions(display, game, 3);
    ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kKidsRow); },
                                 "options: \"kids_off\" clicked"))
        << game.log();
    ASSERT_TRUE(game.waitForLine("screen change to \"PinCode\" finished", 30000)) << game.log();
    ASSERT_TRUE(waitForCount(game, kPinMode + std::string("1"), 1, 30000)) << game.log();
    enterPin(display, "0427");
    ASSERT_TRUE(waitForCount(game, kPinMode + std::string("2"), 1, 30000)) << game.log();
    enterPin(display, "0427");
    openOptionsAgain(game, 4);
    ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kKidsRow); },
                                 "options: \"kids_on\" clicked"))
        << "kids mode is on\n" << game.log();
    ASSERT_TRUE(waitForCount(game, kPinMode + std::string("0"), 1, 30000)) << game.log();
    // Digits clicked during the crossfade reach nothing.
    ASSERT_TRUE(waitForCount(game, "screen change to \"PinCode\" finished", 2, 30000)) << game.log();
    enterPin(display, "0427");
    openOptionsAgain(game, 5);
    ASSERT_TRUE(clickUntilLogged(game, [&] { clickOptionsRow(display, kKidsRow); },
                                 "options: \"kids_off\" clicked"))
        << "kids mode is off again\n" << game.log();
    closeOptionsGame(display, game);
    std::system(("rm -rf '" + home + "-again'").c_str());
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}
