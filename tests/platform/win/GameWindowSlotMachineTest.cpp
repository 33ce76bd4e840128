// The slot machine in the built game, as a player reaches it: main menu,
// play menu, "Slots". A bet on the top line, the lever dragged down, the
// reels seen rolling and then stopped on the tutorial's winning line, which
// earns the first slot achievement; the mana counter comes to rest at the
// settled mana, the number the shop shows (the bet staked again for the
// next spin stays on its line), and "back" to the play menu.

#include "GameWindowSession.h"

#include <regex>

namespace {

// Frames from the layouts (window x = 171 + design x): the play menu's
// "slot_machine" (242, 520, 70 x 64); the top line's "+5" (545 + 15,
// 120 + 58, 120 x 44); the lever (730, 140, 60 x 300), pulled from its top
// part to its foot; the middle reel (160 + 120, 115, 110 x 360); "back" (24,
// 690, 200 x 56).
void clickPlayMenuSlots(const PrivateDisplay& display) { click(display, "448 552"); }
void clickBetTopLine(const PrivateDisplay& display) { click(display, "791 200"); }
void clickSlotBack(const PrivateDisplay& display) { click(display, "295 718"); }
void dragLever(const PrivateDisplay& display) {
    on(display, "xdotool mousemove --sync 931 170 mousedown 1");
    for (int step = 1; step <= 10; ++step)
        on(display, "xdotool mousemove --sync 931 " + std::to_string(170 + 26 * step) + " sleep 0.03");
    on(display, "xdotool mouseup 1");
}

}  // namespace

TEST(GameWindowSlotMachine, AWinThatEarnsAnAchievementLeavesTheCounterAtTheSettledMana) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();

    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    clickPlayMenuSlots(display);
    ASSERT_TRUE(game.waitForLine("screen change to \"SlotMachine\" finished", 30000)) << game.log();

    // The bet is refused while the tutorial's first hint is up only if a
    // touch is swallowed; click until the lever's pull spins with a bet.
    for (int attempt = 0; attempt < 20 && count(game.log(), "slot machine: spin with bets 0,") == 0 &&
                          count(game.log(), "slot machine: spin with bets 5,") == 0;
         ++attempt) {
        clickBetTopLine(display);
        dragLever(display);
        waitForCount(game, "slot machine: spin with bets", 1, 1000);
    }
    ASSERT_TRUE(waitForCount(game, "slot machine: spin with bets 5", 1, 30000)) << game.log();
    const std::string rolling = screenshot(display, "game_window_slot_rolling.png", 171 + 335, 300);
    expectNear(pictureTexel(rolling, 100, 384), {0, 0, 0, -1}, "the letterbox bar, the log panel clipped off it");
    expectNear(pictureTexel(rolling, 1300, 384), {0, 0, 0, -1}, "the letterbox bar, the log panel clipped off it");
    ASSERT_TRUE(game.waitForLine("slot machine: spin settled", 60000)) << game.log();
    screenshot(display, "game_window_slot_stopped.png", 171 + 335, 300);

    std::smatch settled;
    const std::string log = game.log();
    ASSERT_TRUE(std::regex_search(log, settled, std::regex("spin settled, won (\\d+), mana (\\d+)"))) << log;
    EXPECT_GT(std::stoi(settled[1]), 0) << "the tutorial's spin wins";
    EXPECT_NE(log.find("achievement \"701342\" earned"), std::string::npos) << log;
    EXPECT_TRUE(game.waitForLine("slot machine: the counter rests at " + std::string(settled[2]), 30000))
        << game.log();

    clickSlotBack(display);
    ASSERT_TRUE(waitForCount(game, "screen change to \"PlayMenu\" finished", 2, 30000)) << game.log();
}
