// The social login of the built game against our own network on 127.0.0.1,
// with its addresses and client secret in the player's settings. A share
// from the result screen opens the network's sign-in page in a browser
// window of its own; the player closing that window leaves no token and the
// next share opens the page again; the player allowing the game there gets
// the code exchanged for a token, the window closes, the game window comes
// back and the share goes on with the token. The token lands in the
// settings sealed: read back through the settings store, never found in the
// file's text or the console. Where the web engine's sandbox cannot start,
// the game shows a box instead of the window, the share's login ends as a
// refused one and the game plays on.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "GameWindowSession.h"
#include "ShareBox.h"

#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "../../kit/DeleteWindow.h"
#include "../../utils/LoopbackServer.h"

namespace {

const char kAppId[] = "104719356281907";
const char kSecret[] = "0123456789abcdef0123456789abcdef";
const char kToken[] = "EAAtoken42";
const char kLoginOpened[] = "the facebook login page opens in a window of its own";
const char kLoginGivenUp[] = "the login window closed without a login";
const char kLoginTitle[] = "Facebook authentication";

std::string networkScript() { return std::string(PK_TESTS_DIR) + "/platform/win/fixtures/login_network.py"; }

// What the network was asked so far, one "METHOD path" line per request
// with the named parameter's value after it when it was sent.
std::string requests(const LoopbackServer& network, const std::string& parameter) {
    return shellOutput("/usr/bin/python3 -c '"
                       "import json, urllib.request\n"
                       "for r in json.load(urllib.request.urlopen(\"" + network.url("/control/log") + "\")):\n"
                       "    print(r[\"method\"], r[\"path\"], r[\"params\"].get(\"" + parameter + "\", \"\"))'");
}

// The player's settings that point the login at our network.
std::string loginSettings(const LoopbackServer& network) {
    return "social_graph_url " + network.url("") + "\n" +
           "social_net_facebook_dialog_url " + network.url("/dialog/signin") + "\n" +
           "social_net_facebook_token_url " + network.url("/oauth/access_token") + "\n" +
           "social_net_login_redirect_url " + network.url("/redirect") + "\n" +
           "social_net_facebook_client_secret " + kSecret + "\n";
}

std::string loginWindow(const PrivateDisplay& display) {
    return searchWindow(std::string("--onlyvisible --name '^") + kLoginTitle + "$'", display.name());
}

// Shares the result screen's reaction through the share box's yes; false
// when the box did not show the Facebook toggle on.
bool shareThroughTheBox(const PrivateDisplay& display, const std::string& name) {
    const std::string box = openShareBox(display, name);
    if (!showsTick(box, kFacebookMarkX, kFacebookMarkY)) return false;
    // The box has faded in once its yes button shows the button picture.
    screenshotShowing(display, name, 212 + 80 + 20, 160 + 356 + 10, pictureTexel(kButtonPicture, 20, 10));
    click(display, kShareYes);
    return true;
}

// shareThroughTheBox, then true when the login window opened, its X window
// in `window`.
bool shareAndWaitForTheLogin(const PrivateDisplay& display, GameProcess& game, const std::string& name,
                             std::string& window) {
    const size_t before = count(game.log(), kLoginOpened);
    if (!shareThroughTheBox(display, name)) return false;
    if (!waitForCount(game, kLoginOpened, before + 1, 30000)) return false;
    return waiting::waitUntil([&] { return !(window = loginWindow(display)).empty(); }, std::chrono::seconds(30),
                              std::chrono::milliseconds(100));
}

// The game run through a wrapper that gives it a mount namespace of its own
// in which the web engine's sandbox program is a stand-in that fails at once,
// as bubblewrap does in a chroot or a container without user namespaces.
class BrokenSandbox {
public:
    BrokenSandbox() {
        char pattern[] = "/tmp/pk-sandbox-XXXXXX";
        if (!mkdtemp(pattern)) return;
        m_folder = pattern;
        std::ofstream(m_folder + "/bwrap") << "#!/bin/sh\n"
                                              "echo 'bwrap: Failed to make / slave: Invalid argument' >&2\n"
                                              "exit 1\n";
        // Root needs no user namespace to mount; anyone else maps to root in one.
        const std::string unshare = geteuid() == 0 ? "unshare --mount --propagation private"
                                                   : "unshare --user --map-root-user --mount --propagation private";
        const std::string mount = "mount --bind '" + m_folder + "/bwrap' /usr/bin/bwrap";
        m_why = shellOutput("chmod 755 '" + m_folder + "/bwrap' && test -x /usr/bin/bwrap && " + unshare + " sh -c \"" +
                            mount + " && /usr/bin/bwrap\" 2>&1");
        if (m_why.find("Failed to make / slave") == std::string::npos) {
            if (m_why.empty()) m_why = "the sandbox program is not installed";
            return;
        }
        m_why.clear();
        std::ofstream(m_folder + "/game") << "#!/bin/sh\nexec " << unshare << " sh -c \"" << mount << " && exec '"
                                          << kGame << "'\"\n";
        chmod((m_folder + "/game").c_str(), 0755);
    }
    ~BrokenSandbox() {
        if (!m_folder.empty()) std::system(("rm -rf '" + m_folder + "'").c_str());
    }
    BrokenSandbox(const BrokenSandbox&) = delete;
    BrokenSandbox& operator=(const BrokenSandbox&) = delete;

    // Why the stand-in cannot be put in place here; empty when it can.
    const std::string& why() const { return m_why; }
    std::string game() const { return m_folder + "/game"; }

private:
    std::string m_folder;
    std::string m_why = "no folder for the stand-in";
};

// Why the web engine's sandbox cannot start here (a chroot, a container
// without user namespaces); empty when it starts. The game tries it with
// these same arguments before its first browser.
std::string sandboxProblem() {
    return shellOutput("test -x /usr/bin/bwrap || { echo 'the sandbox program is not installed'; exit; }; "
                       "/usr/bin/bwrap --die-with-parent --unshare-uts --unshare-ipc --unshare-cgroup-try "
                       "--unshare-pid --unshare-net --ro-bind / / --dev /dev --proc /proc --tmpfs /tmp -- true 2>&1 "
                       ">/dev/null || echo 'the sandbox program failed'");
}

// message_box.xml: the box at 212, 199, its middle button at 200, 276
// (200 x 64).
const char kBoxButton[] = "683 507";

}  // namespace

TEST(GameWindowLogin, WhereTheBrowsersSandboxCannotStartAShareShowsABoxAndTheGameGoesOn) {
    REQUIRE_GAME();
    BrokenSandbox sandbox;
    if (!sandbox.why().empty()) GTEST_SKIP() << "the sandbox program cannot be replaced here: " << sandbox.why();
    LoopbackServer network(networkScript(), {"--app-id", kAppId, "--client-secret", kSecret});
    ASSERT_TRUE(network.ok());
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    GameProcess game(sandbox.game(), display.name(), "", "", true, loginSettings(network));
    playAReactionToItsResult(display, game);
    if (HasFatalFailure()) return;

    const char kNoBrowser[] = "Could not create browser object";
    const std::vector<int> button = pictureTexel(kButtonPicture, 20, 10);
    for (size_t share = 1; share <= 2; ++share) {
        SCOPED_TRACE(share);
        ASSERT_TRUE(shareThroughTheBox(display, "sandbox_share_box.png"));
        ASSERT_TRUE(waitForCount(game, kNoBrowser, share, 30000)) << game.log();
        // The box says so where the login window would have come.
        const std::string shown = screenshotShowing(display, "sandbox_no_browser_box.png", 212 + 200 + 20,
                                                    199 + 276 + 10, button);
        expectNear(pictureTexel(shown, 171 + 212 + 200 + 20, 199 + 276 + 10), button, "the box's button");
        EXPECT_TRUE(loginWindow(display).empty());
        click(display, kBoxButton);
    }
    const std::string log = game.log();
    EXPECT_NE(log.find("the web engine's sandbox cannot start, so there is no browser: /usr/bin/bwrap failed: "
                       "bwrap: Failed to make / slave"),
              std::string::npos)
        << log;
    EXPECT_EQ(count(log, kLoginOpened), 0u) << log;
    EXPECT_EQ(requests(network, "client_id"), "");
    EXPECT_FALSE(game.finished(0)) << log;

    ASSERT_TRUE(sendDeleteWindow(display.name(), gameWindow(display)));
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
}

TEST(GameWindowLogin, ASharesLoginGivenUpThenAllowedStoresTheTokenSealedAndTheShareGoesOn) {
    REQUIRE_GAME();
    LoopbackServer network(networkScript(), {"--app-id", kAppId, "--client-secret", kSecret});
    ASSERT_TRUE(network.ok());
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no Xvfb could be started";
    // The pages are the test's own: where the sandbox cannot start, this
    // game (and only it) runs them without, as WebKit allows.
    const std::string problem = sandboxProblem();
    if (!problem.empty()) {
        std::printf("note: the web engine's sandbox cannot start here (%s); the game runs the test's own pages "
                    "without it\n", problem.c_str());
        setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    }
    GameProcess game(kGame, display.name(), "", "", true, loginSettings(network));
    unsetenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS");
    playAReactionToItsResult(display, game);
    if (HasFatalFailure()) return;

    // The player closes the network's page: no token, the request ends.
    std::string window;
    ASSERT_TRUE(shareAndWaitForTheLogin(display, game, "login_share_box.png", window)) << game.log();
    ASSERT_TRUE(waiting::waitUntil([&] { return requests(network, "client_id").find("/dialog/signin") !=
                                                std::string::npos; },
                                   std::chrono::seconds(30)));
    screenshot(display, "login_window_signin.png", 300, 300);
    ASSERT_TRUE(sendDeleteWindow(display.name(), window));
    ASSERT_TRUE(game.waitForLine(kLoginGivenUp, 30000)) << game.log();
    EXPECT_TRUE(waiting::waitUntil([&] { return loginWindow(display).empty(); }, std::chrono::seconds(30)));

    // The queue moved on: the next share asks for the login again, and this
    // time the player allows the game.
    ASSERT_TRUE(shareAndWaitForTheLogin(display, game, "login_share_box_again.png", window)) << game.log();
    ASSERT_TRUE(waiting::waitUntil([&] { return count(requests(network, "client_id"), "/dialog/signin") >= 2; },
                                   std::chrono::seconds(30)));
    // The page may not be drawn yet when its request is seen (a loaded
    // machine, a web engine without its sandbox): "Allow" is clicked again
    // until the game trades the code for a token.
    const auto allowed = [&] {
        return requests(network, "client_secret").find("GET /oauth/access_token") != std::string::npos;
    };
    const auto allowBy = waiting::deadline(std::chrono::seconds(60));
    do on(display, "xdotool mousemove --sync --window " + window + " 200 200 click 1");
    while (!waiting::waitUntil(allowed, std::chrono::seconds(5), std::chrono::milliseconds(250)) &&
           std::chrono::steady_clock::now() < allowBy);
    ASSERT_TRUE(allowed()) << requests(network, "client_id") << "\n" << game.log();
    ASSERT_TRUE(waiting::waitUntil([&] { return requests(network, "access_token").find(
                                                std::string("POST /me/feed ") + kToken) != std::string::npos; },
                                   std::chrono::seconds(60)))
        << requests(network, "access_token") << "\n" << game.log();
    EXPECT_TRUE(loginWindow(display).empty());
    EXPECT_EQ(count(requests(network, "client_secret"), std::string("GET /oauth/access_token ") + kSecret), 1u);
    // The game window is back and draws where the browser window stood: the
    // shared box's button (message_box.xml: the box at 212, 199, its middle
    // button at 200, 276) shows the button picture.
    const std::string back = screenshotShowing(display, "login_game_back.png", 212 + 200 + 20, 199 + 276 + 10,
                                               pictureTexel(kButtonPicture, 20, 10));
    expectNear(pictureTexel(back, 171 + 212 + 200 + 20, 199 + 276 + 10), pictureTexel(kButtonPicture, 20, 10),
               "the shared box's button");
    EXPECT_FALSE(game.finished(0)) << game.log();

    ASSERT_TRUE(sendDeleteWindow(display.name(), gameWindow(display)));
    ASSERT_TRUE(game.endsWithin(15000)) << game.log();
    EXPECT_EQ(game.exitStatus(), 0) << game.log();
    const std::string log = game.log();
    EXPECT_EQ(log.find(kToken), std::string::npos) << "the token was logged";
    EXPECT_EQ(log.find(kSecret), std::string::npos) << "the client secret was logged";

    // The store's device keeps the settings file in Base64; inside it the
    // secrets are sealed.
    std::ifstream in(game.home() + "/data/PellixKavrin/config.txt");
    std::stringstream encoded;
    encoded << in.rdbuf();
    const std::string text = base64Decode(encoded.str()).c_str();
    EXPECT_EQ(text.find(kToken), std::string::npos) << text;
    EXPECT_EQ(text.find(kSecret), std::string::npos) << text;
    Config store;
    store.setDefaults();
    store.parse(text, true);
    EXPECT_EQ(store.getString(ConfigKey::social_net_FaceBookToken), kToken);
    EXPECT_EQ(store.getString(ConfigKey::social_net_facebook_client_secret), kSecret);
}
