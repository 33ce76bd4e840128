// The built game started as a player would, on an X display of its own: its
// window opens on the splash, loads behind it, shows the main menu letterboxed
// into a wide screen, and ends with status 0 on left Alt+F4 and when its window
// is closed while it is still loading. Screenshots are taken with ImageMagick's
// import and kept in the build folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "GameProcess.h"
#include "kit/DeleteWindow.h"
#include "kit/ShellOutput.h"
#include "kit/WindowHarness.h"

// Last: Xlib's macros clash with names in the headers above.

namespace {

#ifdef PK_GAME_BINARY
const std::string kGame = PK_GAME_BINARY;
#else
const std::string kGame;
#endif

bool gameBuilt() {
    struct stat info {};
    return !kGame.empty() && stat(kGame.c_str(), &info) == 0;
}

#define REQUIRE_GAME()                                                                                   \
    if (!gameBuilt()) GTEST_SKIP() << "the game is not built (configure with -DPK_BUILD_GAME=ON)";     \
    if (shellOutput("for t in xdotool import Xvfb; do command -v $t; done | wc -l") != "3")                                    \
    GTEST_SKIP() << "xdotool, ImageMagick's import or Xvfb is missing: run scripts/install-deps.sh"

std::string on(const PrivateDisplay& display, const std::string& command) {
    return shellOutput("DISPLAY=" + display.name() + " " + command + " 2>/dev/null");
}

std::string gameWindow(const PrivateDisplay& display) {
    return on(display, "xdotool search --name '^PellixKavrin$' | head -n 1");
}

// The log line of a frame comes before its buffers are swapped, and a loaded
// machine may take a while to show it: captures are repeated until the point
// of the design shows something other than black.
std::string screenshot(const PrivateDisplay& display, const std::string& name, int designX, int designY) {
    const std::string path = std::string(PK_BINARY_DIR) + "/" + name;
    for (int attempt = 0; attempt < 50; ++attempt) {
        on(display, "import -window root '" + path + "'");
        const std::vector<int> texel = pictureTexel(path, 171 + designX, designY);
        if (texel[0] + texel[1] + texel[2] > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return path;
}

// Each channel within the tolerance of the reference texel.
void expectNear(const std::vector<int>& seen, const std::vector<int>& reference, const std::string& where) {
    ASSERT_EQ(seen.size(), 4u);
    ASSERT_EQ(reference.size(), 4u);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[c], reference[c], 8) << where << ", channel " << c;
}

// A 1024x768 design on the 1366x768 screen: 171 black pixels on each side
// (two pixels of slack where the window meets the screen's edge), the
// design between; the picture is drawn at `scale` design units a pixel.
void expectLetterbox(const std::string& shot, const std::string& designPicture, int designX, int designY,
                     int scale) {
    for (int x : {0, 100, 168, 1197, 1280, 1365})
        expectNear(pictureTexel(shot, x, 384), {0, 0, 0, -1}, "bar at " + std::to_string(x));
    expectNear(pictureTexel(shot, 171 + designX, designY), pictureTexel(designPicture, designX / scale, designY / scale),
               "design point " + std::to_string(designX) + "," + std::to_string(designY));
}

const std::string kSplashPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/splash/splash_1.png";
const std::string kMenuPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/main_menu/background.png";
const std::string kGroupsPicture = std::string(PK_DATA_DIR) + "/resolution/1024x768/interface/bkg.jpg";

}  // namespace

TEST(GameWindow, OpensOnTheSplashReachesTheMainMenuAndEndsOnLeftAltF4) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name());
    ASSERT_TRUE(game.started());

    ASSERT_TRUE(game.waitForLine("splash: first frame drawn", 30000)) << game.log();
    const std::string splash = screenshot(display, "game_window_splash.png", 100, 40);
    expectLetterbox(splash, kSplashPicture, 100, 40, 1);
    expectLetterbox(splash, kSplashPicture, 900, 740, 1);

    ASSERT_TRUE(game.waitForLine("screen change to \"MainMenu\" finished", 30000)) << game.log();
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 30000)) << game.log();
    const std::string menu = screenshot(display, "game_window_main_menu.png", 60, 300);
    expectLetterbox(menu, kMenuPicture, 60, 300, 4);
    expectLetterbox(menu, kMenuPicture, 980, 520, 4);

    const std::string window = gameWindow(display);
    ASSERT_FALSE(window.empty());
    on(display, "xdotool windowfocus --sync " + window);
    // Left Alt with Enter is not a shell key. (xdotool cannot press right
    // Alt alone here: it always adds the left one.)
    on(display, "xdotool key Alt_L+Return");
    EXPECT_FALSE(game.finished(500)) << "left Alt+Enter ended the game";
    on(display, "xdotool key Alt_L+F4");
    ASSERT_TRUE(game.finished(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    EXPECT_EQ(game.log().find("ERROR"), std::string::npos) << game.log();
}

// The main menu's play button (its frame in main_menu.xml: 412, 330, 200 x 64)
// opens the first episode's group screen.
TEST(GameWindow, PlayOpensTheFirstEpisodesGroupScreen) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(kGame, display.name());
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.waitForLine("first frame of \"MainMenu\" drawn", 60000)) << game.log();
    const std::string window = gameWindow(display);
    ASSERT_FALSE(window.empty());
    on(display, "xdotool mousemove --sync " + std::to_string(171 + 412 + 100) + " " + std::to_string(330 + 32) +
                    " click 1");
    ASSERT_TRUE(game.waitForLine("screen change to \"Groups\" finished", 30000)) << game.log();
    // The sky of the group screen's background, drawn at twice its size.
    const std::string groups = screenshot(display, "game_window_groups.png", 100, 200);
    expectLetterbox(groups, kGroupsPicture, 100, 200, 2);
    expectLetterbox(groups, kGroupsPicture, 900, 150, 2);
    ASSERT_TRUE(sendDeleteWindow(display.name(), window));
    ASSERT_TRUE(game.finished(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}

// With no pictures to show the loader starts on the first frame; closing the
// window then must stop it before the application goes.
TEST(GameWindow, ClosingTheWindowWhileLoadingEndsCleanly) {
    REQUIRE_GAME();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    char pattern[] = "/tmp/pk-root-XXXXXX";
    const std::string root = mkdtemp(pattern);
    shellOutput("cp -r '" + std::string(PK_DATA_DIR) + "/.' '" + root + "' && printf '<Splashes/>' > '" + root +
                "/data/splash.xml'");
    {
        GameProcess game(kGame, display.name(), root);
        ASSERT_TRUE(game.waitForLine("splash: first frame drawn", 30000)) << game.log();
        const std::string window = gameWindow(display);
        ASSERT_FALSE(window.empty());
        ASSERT_TRUE(sendDeleteWindow(display.name(), window));
        ASSERT_TRUE(game.finished(15000)) << game.log();
        EXPECT_EQ(game.exitStatus(), 0) << game.log();
        EXPECT_EQ(game.log().find("splash: hidden"), std::string::npos) << "the close came too late to test loading";
    }
    shellOutput("rm -rf '" + root + "'");
}
