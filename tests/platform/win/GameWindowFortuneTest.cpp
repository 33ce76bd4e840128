// The wheel of fortune in the built game, as a player reaches it: main menu,
// play menu, "Wheel of fortune". A free spin stops with the pointer over the
// drawn sector (its colour read back from the screen) and the prize comes in
// the reward box after the stop; a paid spin left with Esc while the wheel
// turns still pays its prize before the play menu shows again. The table
// holds goods only, so every prize has a reward box. A paid spin whose game
// is killed while the wheel turns is paid at the next start.

#include "GameWindowSession.h"

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "utils/Base64.h"

namespace {

const char kGoodsOnlyTable[] =
    "fortune_wheel_slots {\"mana\": {\"quantity\": 30, \"appear_prob\": 100, \"choose_prob\": 100}, "
    "\"mana\": {\"quantity\": 100, \"appear_prob\": 100, \"choose_prob\": 100}, "
    "\"gray\": {\"quantity\": 12, \"appear_prob\": 100, \"choose_prob\": 100}, "
    "\"hint1\": {\"quantity\": 5, \"appear_prob\": 100, \"choose_prob\": 100}, "
    "\"hint2\": {\"quantity\": 5, \"appear_prob\": 100, \"choose_prob\": 100}, "
    "\"hint3\": {\"quantity\": 5, \"appear_prob\": 100, \"choose_prob\": 100}, "
    "\"dotted\": {\"quantity\": 12, \"appear_prob\": 100, \"choose_prob\": 100}, "
    "\"mana\": {\"quantity\": 1000, \"appear_prob\": 100, \"choose_prob\": 100}}\n"
    "fortune_spin_price 5\n";

// Frames from the layouts: the play menu's "fortune" (play_menu.xml: 24, 520,
// 210 x 64); the wheel's spin buttons (fortune.xml: 670, 470, 260 x 72, one
// over the other). The wheel (80, 150, 480 x 480) turns about 320, 390; the
// pointer hangs at the top centre, so the point 90 units above the centre
// lies in the sector under it.
void clickPlayMenuFortune(const PrivateDisplay& display) { click(display, "295 552"); }
void clickSpin(const PrivateDisplay& display) { click(display, "971 506"); }
// The reward box's "middle" (message_box_shop_bonus.xml: 212 + 200, 144 + 388, 200 x 64).
void clickRewardBoxOk(const PrivateDisplay& display) { click(display, "683 564"); }

void closeFortuneGame(const PrivateDisplay& display, GameProcess& game) {
    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}
constexpr int kUnderPointerX = 320;
constexpr int kUnderPointerY = 301;

// The player's settings file, which the store's device keeps in Base64.
std::string playerSettings(const std::string& home) {
    std::ifstream file(home + "/data/PellixKavrin/config.txt");
    std::stringstream text;
    text << file.rdbuf();
    return base64Decode(text.str());
}

// The value of a settings line ("" without one).
std::string settingOf(const std::string& settings, const std::string& key) {
    std::istringstream lines(settings);
    std::string line;
    while (std::getline(lines, line))
        if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
    return std::string();
}

// Milliseconds of the day of a console line's time stamp.
long stampOf(const std::string& log, const std::string& text) {
    const size_t at = log.find(text);
    if (at == std::string::npos) return -1;
    const size_t start = log.rfind('\n', at);
    const std::string line = log.substr(start == std::string::npos ? 0 : start + 1, at - start);
    std::smatch time;
    if (!std::regex_search(line, time, std::regex("(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d\\d\\d)"))) return -1;
    return ((std::stol(time[1]) * 60 + std::stol(time[2])) * 60 + std::stol(time[3])) * 1000 + std::stol(time[4]);
}

// The sector the last spin was drawn toward, from "spin toward ... in sector N".
int drawnSector(const std::string& log) {
    const size_t at = log.rfind("in sector ");
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + 10);
}

}  // namespace

TEST(GameWindowFortune, AFreeSpinStopsInItsSectorAndAPaidOneLeftWithEscStillPays) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true, kGoodsOnlyTable);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();

    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    clickPlayMenuFortune(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Fortune\" finished", 30000)) << game.log();
    const std::string wheel = screenshot(display, "game_window_fortune.png", 800, 506);
    expectNear(pictureTexel(wheel, 100, 384), {0, 0, 0, -1}, "the letterbox bar");

    // The first visit offers the free spin.
    clickSpin(display);
    ASSERT_TRUE(game.waitForLine("fortune: \"spin_free\" clicked: spin_free", 30000)) << game.log();
    ASSERT_TRUE(game.waitForLine("fortune: the wheel stopped in sector", 120000)) << game.log();
    const int sector = drawnSector(game.log());
    ASSERT_GE(sector, 0) << game.log();
    const std::string stopped = screenshot(display, "game_window_fortune_stopped.png", kUnderPointerX, kUnderPointerY);
    // Even sectors are blue, odd ones white; the reward box's dimmer may
    // already darken both, but not turn one into the other.
    const std::vector<int> under = pictureTexel(stopped, 171 + kUnderPointerX, kUnderPointerY);
    ASSERT_EQ(under.size(), 4u);
    const bool blue = under[2] - under[0] > 50;
    EXPECT_EQ(blue, sector % 2 == 0) << "sector " << sector << " under the pointer shows " << under[0] << ","
                                     << under[1] << "," << under[2];

    ASSERT_TRUE(game.waitForLine("fortune: prize ", 30000)) << game.log();
    const long stop = stampOf(game.log(), "fortune: the wheel stopped");
    const long prize = stampOf(game.log(), "fortune: prize ");
    ASSERT_GE(stop, 0);
    // The wheel's time advances by fixed steps each frame, a second of it in
    // sixty frames, so how long that takes on the wall clock follows the frame
    // rate (uncapped here); the second itself is checked frame by frame in the
    // shop's tests. Here the prize comes only after the stop.
    EXPECT_GT(prize, stop) << "the prize comes after the stop";
    ASSERT_TRUE(waitForCount(game, "reward box: pos_1", 1, 30000)) << game.log();
    screenshot(display, "game_window_fortune_prize.png", 512, 384);

    // The reward box's button closes it (a box still coming in ignores the
    // click, so it is clicked again, off the wheel once the box has gone);
    // then a paid spin, clicked until it reaches the wheel, and Esc while
    // it turns. Bounded by a deadline, not by a count of tries.
    const auto paidSpinLimit = waiting::deadline(std::chrono::seconds(90));
    while (count(game.log(), "clicked: spin_buy") == 0 && std::chrono::steady_clock::now() < paidSpinLimit) {
        clickRewardBoxOk(display);
        clickSpin(display);
        waitForCount(game, "clicked: spin_buy", 1, 1000);
    }
    ASSERT_EQ(count(game.log(), "clicked: spin_buy"), 1u) << game.log();
    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    ASSERT_TRUE(waitForCount(game, "fortune: spin toward", 2, 30000)) << game.log();
    on(display, "xdotool key Escape");
    ASSERT_TRUE(waitForCount(game, "screen change to \"PlayMenu\" finished", 2, 60000)) << game.log();
    EXPECT_EQ(count(game.log(), "fortune: prize "), 2u) << game.log();
    EXPECT_EQ(count(game.log(), "fortune: the wheel stopped"), 1u) << "left before the second stop";
    EXPECT_TRUE(waitForCount(game, "reward box: pos_1", 2, 30000)) << game.log();
    closeFortuneGame(display, game);
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

// The price of a paid spin and its drawn prize are written together; a game
// killed while the wheel turns keeps the price spent and pays the prize at
// its next start, once.
TEST(GameWindowFortune, APaidSpinKilledWhileTheWheelTurnsIsPaidAtTheNextStart) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    const std::string settings =
        "fortune_wheel_slots {\"mana\": {\"quantity\": 30, \"appear_prob\": 100, \"choose_prob\": 100}}\n"
        "fortune_spin_price 5\n"
        // No free spin: the spin button is the paid one.
        "fortune_free_spin_cooldown 4000000000\n"
        "initgame_params_mana 100\n"
        "initgame_params_mana_buy 0\n";
    GameProcess game(kGame, display.name(), "", "", true, settings);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    clickPlayMenuFortune(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"Fortune\" finished", 30000)) << game.log();
    const auto spinLimit = waiting::deadline(std::chrono::seconds(60));
    while (count(game.log(), "clicked: spin_buy") == 0 && std::chrono::steady_clock::now() < spinLimit) {
        clickSpin(display);
        waitForCount(game, "clicked: spin_buy", 1, 1000);
    }
    ASSERT_EQ(count(game.log(), "clicked: spin_buy"), 1u) << game.log();
    ASSERT_TRUE(waiting::waitUntil(
        [&] { return !settingOf(playerSettings(game.home()), "fortune_pending_prize").empty(); },
        std::chrono::seconds(30), std::chrono::milliseconds(20)))
        << game.log();
    kill(game.pid(), SIGKILL);
    ASSERT_TRUE(game.finished(15000));
    EXPECT_EQ(count(game.log(), "fortune: prize "), 0u) << "killed before the prize: " << game.log();
    const std::string killed = playerSettings(game.home());
    EXPECT_EQ(settingOf(killed, "initgame_params_mana"), "95") << killed;

    GameProcess again(kGame, display.name(), "", game.home(), true);
    ASSERT_TRUE(again.started());
    ASSERT_TRUE(again.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << again.log();
    EXPECT_EQ(count(again.log(), "the last spin ended with the game"), 1u) << again.log();
    closeFortuneGame(display, again);
    const std::string after = playerSettings(game.home());
    EXPECT_EQ(settingOf(after, "initgame_params_mana"), "125") << after;
    EXPECT_EQ(settingOf(after, "fortune_pending_prize"), "") << after;
    EXPECT_EQ(settingOf(after, "fortune_spin_count"), "1") << after;
}
