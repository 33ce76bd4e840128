// As a player: the money shop shows the starter kit's row with its countdown
// while the kit is on sale (a new player, purchases payable) and hides it
// for a player whose first run is three days old.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "GameWindowSession.h"

namespace {

const std::string kStarterKitIcon = std::string(PK_DATA_DIR) + "/resolution/1024x768/shop/bonuspack.png";
const std::string kMoneyShopBackground = std::string(PK_DATA_DIR) + "/resolution/1024x768/play_menu/background.png";
// The middle of the row's 80-unit icon, drawn from a 64-pixel picture.
const int kIconX = 112 + 16 + 40;
const int kIconY = 570 + 8 + 40;

std::string payableSettings() {
    return "steam_inapp_enable 1\n"
           "steam_payment_start_url http://127.0.0.1:9/start\n"
           "steam_payment_end_url http://127.0.0.1:9/end\n";
}

void openMoneyShop(const PrivateDisplay& display, GameProcess& game) {
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    click(display, "295 632");  // the play menu's shop
    ASSERT_TRUE(game.waitForLine("screen change to \"Shop\" finished", 30000)) << game.log();
    click(display, "1071 712");  // the shop's bank
    ASSERT_TRUE(game.waitForLine("screen change to \"ShopMoney\" finished", 30000)) << game.log();
}

// The icon's texel once the screen shows it (or the time is up).
std::vector<int> iconTexel(const PrivateDisplay& display, const std::string& name, const std::vector<int>& wanted) {
    std::vector<int> seen;
    for (int attempt = 0; attempt < 60 * waiting::kScale; ++attempt) {
        const std::string shot = screenshot(display, name, kIconX, kIconY);
        seen = pictureTexel(shot, 171 + kIconX, kIconY);
        bool near = seen.size() == 4;
        for (int c = 0; near && c < 3; ++c) near = std::abs(seen[c] - wanted[c]) <= 8;
        if (near) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return seen;
}

} // namespace

TEST(GameWindowStarterKit, ANewPlayersMoneyShopShowsTheStarterKitRow) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true, payableSettings());
    ASSERT_TRUE(game.started());
    openMoneyShop(display, game);
    const std::vector<int> icon = pictureTexel(kStarterKitIcon, 32, 32);
    expectNear(iconTexel(display, "game_window_starter_kit.png", icon), icon, "the starter kit's icon");
}

TEST(GameWindowStarterKit, APlayerOfThreeDaysSeesNoStarterKit) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    const long firstRun = static_cast<long>(std::time(nullptr)) - 3 * 86400;
    GameProcess game(kGame, display.name(), "", "", true,
                     payableSettings() + "notify_first_run_time " + std::to_string(firstRun) + "\n");
    ASSERT_TRUE(game.started());
    openMoneyShop(display, game);
    const std::vector<int> background = pictureTexel(kMoneyShopBackground, kIconX / 4, kIconY / 4);
    expectNear(iconTexel(display, "game_window_no_starter_kit.png", background), background, "the background");
}

// With offers on, a player down to 50 mana gets the low-mana offer's box at
// the offers' first tick: its button covers the main menu below the middle.
TEST(GameWindowStarterKit, TheLowManaOfferShowsItsBoxWithinATick) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true,
                     "auto_offers_enabled 1\ninapp_mulx2_bonuses_enabled 1\n"
                     "initgame_params_mana 50\ninitgame_params_mana_buy 0\n");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string before = screenshot(display, "game_window_before_offer.png", 512, 506);
    const std::vector<int> menu = pictureTexel(before, 171 + 512, 506);
    ASSERT_TRUE(game.waitForLine("AutoOffers: the box of \"auto_offer_lt_100_mp\" is queued", 20000)) << game.log();
    EXPECT_EQ(waitForCount(game, "is queued", 1, 1000), true) << "one box only";
    bool covered = false;
    for (int attempt = 0; attempt < 30 * waiting::kScale && !covered; ++attempt) {
        const std::string shot = screenshot(display, "game_window_offer_box.png", 512, 506);
        const std::vector<int> seen = pictureTexel(shot, 171 + 512, 506);
        for (int c = 0; c < 3; ++c) covered = covered || std::abs(seen[c] - menu[c]) > 40;
        if (!covered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(covered) << "the box never showed over the menu";
}
