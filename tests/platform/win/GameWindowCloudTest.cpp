// The cloud button of the built game's main menu against the Steam
// stand-in: a first press finds no cloud file and offers the first upload,
// which writes "savedata.dat" into the stand-in's remote folder; a second
// press finds that copy, and its download, once confirmed, replaces the
// player's saves and says so. Screenshots of the two dialog states are kept.
// A dialog closed with its red X leaves the button working.

#include "GameWindowSession.h"

#include <fstream>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

// Frames from the layouts: the cloud button (main_menu.xml: 824, 330,
// 160 x 64); the cloud dialog (212, 164) with its upload button at 80, 326
// and its download button at 320, 326 (200 x 64 each); the standard box
// (message_box.xml: 212, 199) with "left" at 80, 276 and "middle" at 200,
// 276 (200 x 64 each). The screen adds the 171-pixel letterbox bar.
const char kCloudButton[] = "1075 362";
const char kDialogUpload[] = "563 522";
const char kDialogDownload[] = "803 522";
const char kBoxLeft[] = "563 507";
const char kBoxMiddle[] = "683 507";
// The dialog's red X (its "close_button" at 560, -12, 52 x 52).
const char kDialogClose[] = "969 178";

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(GameWindowCloud, UploadThenDownloadThroughTheSteamCloud) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string remote = game.home() + "/data/PellixKavrin/steam/remote/savedata.dat";

    const std::string menu = screenshot(display, "game_window_cloud_menu.png", 904, 362);
    // The cloud button's face is the shared button picture.
    expectNear(pictureTexel(menu, 171 + 904, 340), pictureTexel(kButtonPicture, 100, 10), "the cloud button");

    // No cloud file yet: the dialog in its no-copy state.
    ASSERT_TRUE(clickUntilLogged(display, game, kCloudButton,
                           "cloud: dialog \"message_box/message_box_cloud_sync_no_server_steam.xml\" (0, 0, 0)"))
        << game.log();
    // The semi-black background darkens the menu outside the dialog; it fades
    // in over a few frames after the dialog is logged, so the picture is taken
    // again until the fade has shown (a slow build draws late).
    const std::vector<int> bare = pictureTexel(menu, 171 + 60, 300);
    std::vector<int> outside;
    for (int attempt = 0; attempt < 40; ++attempt) {
        const std::string empty = screenshot(display, "game_window_cloud_no_copy.png", 512, 300);
        outside = pictureTexel(empty, 171 + 60, 300);
        if (outside.size() == 4u && bare.size() == 4u &&
            outside[0] + outside[1] + outside[2] < bare[0] + bare[1] + bare[2])
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    ASSERT_EQ(outside.size(), 4u);
    EXPECT_LT(outside[0] + outside[1] + outside[2], bare[0] + bare[1] + bare[2]) << "the menu behind is darkened";

    ASSERT_TRUE(clickUntilLogged(display, game, kDialogUpload, "cloud: dialog answered 2")) << game.log();
    ASSERT_TRUE(waitForCount(game, "cloud: box 1 \"MESSAGEBOX_CLOUD_UPLOAD_SUCCESS_STEAM\"", 1, 30000)) << game.log();
    EXPECT_EQ(count(game.log(), "MESSAGEBOX_CLOUD_UPLOAD_WARNING"), 0u) << "no warning before the first upload";
    const std::string uploaded = fileText(remote);
    EXPECT_NE(uploaded.find("<d:save>"), std::string::npos) << remote;
    ASSERT_TRUE(clickUntilLogged(display, game, kBoxMiddle, "cloud: box 1 answered 2")) << game.log();

    // The copy is there now: the dialog shows the cloud's counts, and the
    // download asks before it replaces anything.
    ASSERT_TRUE(clickUntilLogged(display, game, kCloudButton,
                           "cloud: dialog \"message_box/message_box_cloud_sync_server_steam.xml\""))
        << game.log();
    screenshot(display, "game_window_cloud_copy.png", 512, 300);
    ASSERT_TRUE(clickUntilLogged(display, game, kDialogDownload, "cloud: dialog answered 3")) << game.log();
    ASSERT_TRUE(waitForCount(game, "cloud: box 7 \"MESSAGEBOX_CLOUD_DOWNLOAD_WARNING\"", 1, 30000)) << game.log();
    ASSERT_TRUE(clickUntilLogged(display, game, kBoxLeft, "cloud: box 7 answered 1")) << game.log();
    ASSERT_TRUE(waitForCount(game, "cloud: box 5 \"MESSAGEBOX_CLOUD_REPLACE_SUCCESS\"", 1, 30000)) << game.log();
    screenshot(display, "game_window_cloud_replaced.png", 512, 300);
    EXPECT_EQ(fileText(remote), uploaded) << "a download leaves the cloud file as it was";

    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}

TEST(GameWindowCloud, TheButtonOpensTheDialogAgainAfterItsRedX) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string shown = "cloud: dialog \"message_box/message_box_cloud_sync_no_server_steam.xml\"";
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(clickUntilLogged(display, game, kCloudButton, shown)) << "round " << round << "\n" << game.log();
        ASSERT_TRUE(clickUntilLogged(display, game, kDialogClose, "cloud: dialog answered 1"))
            << "round " << round << "\n" << game.log();
    }
    EXPECT_EQ(count(game.log(), shown), 2u) << game.log();

    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
}

// The cloud button pressed from the moment the game starts, before the
// Steam stand-in has logged on: the first press the menu takes finds it
// logged on, so the dialog offers the first upload and does not send the
// player to log in.
TEST(GameWindowCloud, ThePressTheMenuTakesFirstFindsSteamLoggedOn) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name(), "", "", true);
    ASSERT_TRUE(game.started());
    const auto end = waiting::deadline(std::chrono::seconds(90));
    do click(display, kCloudButton);
    while (!waitForCount(game, "cloud: dialog \"", 1, 100) && std::chrono::steady_clock::now() < end &&
           !game.finished(0));
    ASSERT_EQ(count(game.log(), "cloud: dialog \""), 1u) << game.log();
    EXPECT_EQ(count(game.log(), "cloud: dialog \"message_box/message_box_cloud_sync_no_server_steam.xml\" (0, 0, 0)"),
              1u)
        << game.log();
    ASSERT_TRUE(clickUntilLogged(display, game, kDialogUpload, "cloud: dialog answered")) << game.log();
    ASSERT_TRUE(waitForCount(game, "cloud: box 1 \"MESSAGEBOX_CLOUD_UPLOAD_SUCCESS_STEAM\"", 1, 30000)) << game.log();
    EXPECT_EQ(count(game.log(), "MESSAGEBOX_CLOUD_STEAM"), 0u) << game.log();

    const std::string window = gameWindow(display);
    if (!window.empty()) on(display, "xdotool windowfocus --sync " + window);
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
}
