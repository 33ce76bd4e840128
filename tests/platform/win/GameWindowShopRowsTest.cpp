// As a player: the shop's goods for mana and the money shop's rows. A hint
// bought for mana lowers the mana (read back from the player's settings) and
// the row, now too dear, shows its disabled button; the money shop, with a
// payment address set, shows its mana products (purchases switched off: the
// button that offers to switch them on) and the free-mana list's note,
// without the sign of video advertisements the device does not show. A
// locked quest's padlock offers the quest for mana: YES spends it, and the
// quest opens and plays.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameWindowSession.h"
#include "utils/Base64.h"

namespace {

const std::string kDottedPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/elements/border_dotted.png";
const std::string kFreeManaSign = std::string(PK_DATA_DIR) + "/resolution/1024x768/shop_money/sign_viewads.png";

// shop.xml puts the goods (shop/mana_rows.xml) at (112, 232), cells of
// 288 x 96 every 296 across and 104 down; a cell's icon is 80 x 80 at
// (16, 8), its button 96 x 48 at (104, 40). "dotted" is the first cell,
// "hint2" the first of the second line.
const int kDottedIconX = 112 + 16 + 40;
const int kDottedIconY = 232 + 8 + 40;
const int kHintButtonX = 112 + 104;
const int kHintButtonY = 232 + 104 + 40;
// The standard box (message_box.xml: 600 x 370 at (212, 199)) and its left
// button, 200 x 64 at (80, 276); a point of the button's top band, clear of
// its caption.
const int kBoxYesX = 212 + 80 + 100;
const int kBoxYesY = 199 + 276 + 10;
// shop_money.xml: the products (shop/money_rows.xml) at (112, 232), the
// first cell's "buy_msgbox" 120 x 48 at (152, 96); the free-mana list at
// (248, 672), its note's sign 64 x 64 at (8, 8).
const int kSwitchOnX = 112 + 152 + 60;
const int kSwitchOnY = 232 + 96 + 10;
const int kSignX = 248 + 8 + 32;
const int kSignY = 672 + 8 + 32;

// The play menu's quests entry (play_menu.xml: 260 x 72 at (24, 196)); the
// quests pane at (320, 96) and in it the first quest's row at (20, 80), its
// padlock 32 x 32 at (464, 8) over its play button 160 x 48 at (400, 0).
const int kQuestsEntryX = 24 + 130;
const int kQuestsEntryY = 112 + 84 + 36;
const int kQuestLockX = 320 + 20 + 464 + 16;
const int kQuestLockY = 96 + 80 + 8 + 16;
const int kQuestPlayX = 320 + 20 + 400 + 40;
const int kQuestPlayY = 96 + 80 + 24;

std::string screenPoint(int designX, int designY) {
    return std::to_string(171 + designX) + " " + std::to_string(designY);
}

std::string shopRowsSettings(const std::string& home) {
    std::ifstream file(home + "/data/PellixKavrin/config.txt");
    std::stringstream text;
    text << file.rdbuf();
    return "\n" + base64Decode(text.str());
}

void closeShopGame(const PrivateDisplay& display, GameProcess& game) {
    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}

}  // namespace

TEST(GameWindowShopRows, AHintBoughtForManaAndTheMoneyShopsProductsAndFreeManaList) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    // 510 mana: one hint at 500, after which the hint is too dear.
    GameProcess game(kGame, display.name(), "", "", true,
                     "initgame_params_mana 510\ninitgame_params_mana_buy 0\nprice_shop_hint2 500\n"
                     "initgame_params_hint2 2\ninitgame_params_hint2_buy 0\n"
                     "steam_inapp_enable 0\n"
                     "steam_payment_start_url http://127.0.0.1:9/start\n"
                     "steam_payment_end_url http://127.0.0.1:9/end\n");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    click(display, "295 632");  // the play menu's shop
    ASSERT_TRUE(game.waitForLine("screen change to \"Shop\" finished", 30000)) << game.log();

    // The goods are there once the first cell's icon shows its picture.
    const std::vector<int> dotted = pictureTexel(kDottedPicture, 48, 60);
    const std::string shop =
        screenshotShowing(display, "game_window_shop_rows.png", kDottedIconX, kDottedIconY, dotted);
    expectNear(pictureTexel(shop, 171 + kDottedIconX, kDottedIconY), dotted, "the dotted frame's icon");
    const std::vector<int> buyLook = pictureTexel(shop, 171 + kHintButtonX + 8, kHintButtonY + 6);

    click(display, screenPoint(kHintButtonX + 48, kHintButtonY + 24));
    ASSERT_TRUE(game.waitForLine("shop item \"hint2\": box", 20000)) << game.log();
    const std::vector<int> yes = pictureTexel(kButtonPicture, 100, 10);
    const std::string box = screenshotShowing(display, "game_window_shop_buy_box.png", kBoxYesX, kBoxYesY, yes);
    expectNear(pictureTexel(box, 171 + kBoxYesX, kBoxYesY), yes, "the buy box's yes");
    click(display, screenPoint(kBoxYesX, kBoxYesY + 22));
    ASSERT_TRUE(game.waitForLine("shop item \"hint2\": bought 1 for 500 mana", 20000)) << game.log();

    // 10 mana left: the hint's row now shows its disabled (darker) button.
    bool darker = false;
    std::vector<int> seen;
    for (int attempt = 0; attempt < 60 * waiting::kScale && !darker; ++attempt) {
        const std::string after = screenshot(display, "game_window_shop_row_bought.png", kDottedIconX, kDottedIconY);
        seen = pictureTexel(after, 171 + kHintButtonX + 8, kHintButtonY + 6);
        darker = seen.size() == 4u && seen[0] + seen[1] + seen[2] + 60 < buyLook[0] + buyLook[1] + buyLook[2];
        if (!darker) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(darker) << "the button before " << buyLook[0] << "," << buyLook[1] << "," << buyLook[2]
                        << ", after " << (seen.empty() ? -1 : seen[0]);

    // The money shop: the first product offers to switch purchases on, and
    // with no free-mana bonus the list shows its note.
    click(display, "1071 712");  // the shop's bank
    ASSERT_TRUE(game.waitForLine("screen change to \"ShopMoney\" finished", 30000)) << game.log();
    // The note's sign of video advertisements stays away: this device shows none.
    const std::vector<int> sign = pictureTexel(kFreeManaSign, 32, 32);
    const std::string money = screenshot(display, "game_window_shop_money_rows.png", kSignX, kSignY);
    const std::vector<int> signPlace = pictureTexel(money, 171 + kSignX, kSignY);
    ASSERT_EQ(signPlace.size(), 4u);
    EXPECT_GT(std::abs(signPlace[0] - sign[0]) + std::abs(signPlace[1] - sign[1]) + std::abs(signPlace[2] - sign[2]),
              60)
        << "the video sign shows at " << signPlace[0] << "," << signPlace[1] << "," << signPlace[2];
    expectNear(pictureTexel(money, 171 + kSwitchOnX, kSwitchOnY), yes, "the first product's button");

    closeShopGame(display, game);
    const std::string settings = shopRowsSettings(game.home());
    EXPECT_NE(settings.find("\ninitgame_params_mana 10\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\ninitgame_params_hint2_buy 1\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\ninitgame_params_hint2 2\n"), std::string::npos) << settings;
}

TEST(GameWindowShopRows, ALockedQuestsPadlockSellsItForManaAndItPlays) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true,
                     "initgame_params_mana 300\ninitgame_params_mana_buy 0\nprice_unlock_game_quest_1 120\n");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    clickMainMenuPlay(display);
    ASSERT_TRUE(waitForCount(game, kMainGameShown, 1, 30000)) << game.log();
    click(display, screenPoint(kQuestsEntryX, kQuestsEntryY));
    ASSERT_TRUE(game.waitForLine("play menu: \"QuestsMenu\" shown on the right", 30000)) << game.log();
    const std::vector<int> lock =
        pictureTexel(std::string(PK_DATA_DIR) + "/resolution/1024x768/play_menu/lock.png", 16, 16);
    screenshotShowing(display, "game_window_quests_locked.png", kQuestLockX, kQuestLockY, lock);

    click(display, screenPoint(kQuestLockX, kQuestLockY));
    ASSERT_TRUE(game.waitForLine("unlock: \"quest_1\" offered for 120 mana", 20000)) << game.log();
    const std::vector<int> yes = pictureTexel(kButtonPicture, 100, 10);
    const std::string box = screenshotShowing(display, "game_window_quest_offer.png", kBoxYesX, kBoxYesY, yes);
    expectNear(pictureTexel(box, 171 + kBoxYesX, kBoxYesY), yes, "the offer's yes");
    click(display, screenPoint(kBoxYesX, kBoxYesY + 22));
    ASSERT_TRUE(game.waitForLine("unlock: \"quest_1\" unlocked for mana", 20000)) << game.log();

    // The padlock is gone: the play button shows there and starts the quest.
    bool open = false;
    for (int attempt = 0; attempt < 60 * waiting::kScale && !open; ++attempt) {
        const std::string shot = screenshot(display, "game_window_quest_open.png", kQuestPlayX, kQuestPlayY);
        open = !nearTexel(pictureTexel(shot, 171 + kQuestLockX, kQuestLockY), lock, 8);
        if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(open) << "the padlock stays";
    const size_t changes = count(game.log(), "screen change to ");
    click(display, screenPoint(kQuestPlayX, kQuestPlayY));
    EXPECT_TRUE(waitForCount(game, "screen change to ", changes + 1, 30000)) << game.log();

    closeShopGame(display, game);
    const std::string settings = shopRowsSettings(game.home());
    EXPECT_NE(settings.find("\ninitgame_params_mana 180\n"), std::string::npos) << settings;
}
