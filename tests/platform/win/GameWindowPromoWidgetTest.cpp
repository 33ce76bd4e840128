// The main menu's promotion in the built game: our loopback promotion server
// answers with one main-menu promotion whose picture it serves, and a
// stand-in for xdg-open first on PATH writes what it is given. The picture
// slides in from the right edge to its place on the main menu, and a click
// on it opens the promotion's link.

#include "GameWindowSession.h"

#include "PromoServerScript.h"

namespace {

const std::string kMenuPromoFiles = std::string(PK_TESTS_DIR) + "/promo/fixtures/files";

// The picture's home on the main menu (main_menu.xml: 800, 440, its own
// 200 x 80): magenta above and below a white band across rows 32 to 47.
constexpr int kMenuPromoX = 800, kMenuPromoY = 440;
const std::vector<int> kMenuPromoMagenta{192, 40, 124, 255};

TEST(GameWindowMainMenuPromo, ThePromotionSlidesInAtItsPlaceAndAClickOpensItsLink) {
    REQUIRE_GAME();
    httptest::EchoServer promos("", "", {"--files", kMenuPromoFiles},
                                std::string(PK_TESTS_DIR) + "/promo/fixtures/promo_server.py");
    ASSERT_TRUE(promos.ok());
    promoserver::scriptAnswer(promos, "main_menu_answer.json");
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    RecordingOpener opener;
    ASSERT_TRUE(opener.ready());
    GameProcess game(kGame, display.name(), "", "", true, "game_server_promo_url " + promos.url("/") + "\n");
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string notStored = promoserver::waitForStoredContent(game, promos, {"/menu_promo.png"}, 60000);
    ASSERT_EQ(notStored, "") << "the promotion's picture was not stored\n" << game.log();

    // Shown for 13 s of every 17 s cycle, pulsing by at most 5 % around its
    // centre: the points read lie well inside their colours either way.
    std::string given;
    for (int cycle = 0; cycle < 3 && given.empty(); ++cycle) {
        const std::string shot = screenshotShowing(display, "main_menu_promo.png", kMenuPromoX + 30,
                                                   kMenuPromoY + 12, kMenuPromoMagenta);
        expectNear(pictureTexel(shot, 171 + kMenuPromoX + 30, kMenuPromoY + 12), {192, 40, 124, -1},
                   "the promotion's picture at its place");
        expectNear(pictureTexel(shot, 171 + kMenuPromoX + 100, kMenuPromoY + 40), {255, 255, 255, -1},
                   "the white band across the picture");
        expectNear(pictureTexel(shot, 171 + kMenuPromoX + 170, kMenuPromoY + 68), {192, 40, 124, -1},
                   "the picture's lower part");
        click(display, std::to_string(171 + kMenuPromoX + 100) + " " + std::to_string(kMenuPromoY + 20));
        given = opener.firstAddress();
    }
    EXPECT_EQ(given, "https://example.com/promo/game?from=main_menu") << game.log();
}

}  // namespace
