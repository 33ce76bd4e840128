// The social login in a real browser window against our own network on
// 127.0.0.1: the OAuth dialog's code is exchanged at the token endpoint with
// the client secret and the token lands in the settings; a refused dialog, a
// wrong secret and a verifier login each end as the player would expect,
// and the game window comes back every time.

#include "platform/win/PellixHTMLWindow.h"

#include "platform/win/LoginWorld.h"
#include "utils/StringUtils.h"

#include "../../kit/DeleteWindow.h"
#include "../../kit/browser/BrowserHarness.h"

#include <gtest/gtest.h>


namespace {

using browsertest::pumpUntil;
using Entries = std::vector<std::string>;

// The loopback network is started with this id and secret, and the login uses the same ones, so
// the token exchange succeeds unless a test changes the secret.
const char kAppId[] = "104719356281907";
const char kSecret[] = "0123456789abcdef0123456789abcdef";

std::string networkScript() { return std::string(PK_TESTS_DIR) + "/platform/win/fixtures/login_network.py"; }

class BrowserLogin : public LoginWorld {
protected:
    // Without a display the test is skipped rather than failed; the login page is left unset, so
    // only the dialog, token and redirect addresses point at the loopback server.
    void SetUp() override {
        if (!browsertest::haveDisplay()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        browsertest::runOwnPagesUnsandboxedWhereNeeded();
        ASSERT_TRUE(network.ok());
        LoginAddresses addresses;
        addresses.dialog = network.url("/dialog/oauth");
        addresses.token = network.url("/oauth/access_token");
        addresses.redirect = network.url("/redirect");
        addresses.appId = kAppId;
        addresses.clientSecret = kSecret;
        setUpLogin(addresses);
        // Message boxes are recorded in shown instead of being displayed, so a test can check
        // error texts; the hook is cleared before the world is torn down.
        HTMLWindow::setMessageBox([this](const std::string& text) { shown.push_back(text); });
    }
    void TearDown() override {
        HTMLWindow::setMessageBox(nullptr);
        LoginWorld::TearDown();
    }

    // Built before SetUp runs, so SetUp only has to check that the server came up.
    LoopbackServer network{networkScript(), {"--app-id", kAppId, "--client-secret", kSecret}};
    std::vector<std::string> shown;
};

// The test waits for the game window to come back, which marks the end of the whole login; the
// token must be the one the loopback server hands out, and the window must close by itself.
TEST_F(BrowserLogin, TheDialogsCodeIsExchangedAndTheTokenLandsInTheSettings) {
    SocialHandler* a = push("a");
    device->loginSocialNetwork(a);
    EXPECT_EQ(focus->state(), "hidden");
    ASSERT_TRUE(pumpUntil([&] { return focus->state() == "back"; }));
    EXPECT_EQ(token(), "EAAtoken42");
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "onConnected a"}));
    // front() is read only when the check fails, and then shown is not empty.
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_TRUE(pumpUntil([] { return browsertest::windowIdOf("Facebook authentication").empty(); }));
}

TEST_F(BrowserLogin, ARefusedDialogOrAWrongSecretLeavesNoTokenAndTheQueueMovesOn) {
    // The refusal closes the window itself; the wrong secret's error page
    // stays until the player closes it.
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "wrong secret");
        journal.clear();
        shown.clear();
        // A fresh focus log per pass, so the wait below cannot be met by the previous pass's
        // "back".
        focus = std::make_unique<GameFocusLog>(*app);
        if (refused) {
            // This dialog address answers with a refusal, which ends the login at the redirect
            // without any exchange.
            config().setString(ConfigKey::social_net_facebook_dialog_url, network.url("/dialog/deny"));
        } else {
            config().setString(ConfigKey::social_net_facebook_dialog_url, network.url("/dialog/oauth"));
            // A secret the server does not know, so the token request fails with the 400 shown in
            // the message box.
            config().setString(ConfigKey::social_net_facebook_client_secret, "ffffffffffffffffffffffffffffffff");
        }
        SocialHandler* a = push("a");
        push("b");
        device->loginSocialNetwork(a);
        if (!refused) {
            // On the wrong-secret path the error page stays open; the test waits for the error
            // message, checks that the game is still hidden, then closes the window itself by its
            // id.
            ASSERT_TRUE(pumpUntil([&] { return !shown.empty(); }));
            EXPECT_EQ(shown, Entries{"Navigate Error, code is: 400"});
            EXPECT_EQ(focus->state(), "hidden");
            const std::string id = browsertest::windowIdOf("Facebook authentication");
            ASSERT_FALSE(id.empty());
            ASSERT_TRUE(sendDeleteWindow("", id));
        }
        ASSERT_TRUE(pumpUntil([&] { return focus->state() == "back"; }));
        EXPECT_EQ(journal.entries(), (Entries{"execute a", "disconnect a", "deleted a", "execute b"}));
        EXPECT_EQ(token(), "");
        // b's request is finished so the next pass starts with an empty queue.
        queue->onRequestFinished(queue->current());
    }
}

// The authorize page is told where to redirect; the verifier it sends back must be put into the
// request's parameters, with no Facebook token stored.
TEST_F(BrowserLogin, AVerifierLoginHandsTheVerifierToTheRequest) {
    SocialHandler* a = push("a", "twitter");
    a->request().parameters["url"] =
        network.url("/twitter/authorize?redirect_uri=") + urlEncode(network.url("/redirect"));
    device->loginSocialNetwork(a);
    ASSERT_TRUE(pumpUntil([&] { return journalHolds("onConnected a"); }));
    EXPECT_EQ(a->request().parameters["oauth_verifier"], "v3rifier");
    ASSERT_TRUE(pumpUntil([&] { return focus->state() == "back"; }));
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "onConnected a"}));
    EXPECT_EQ(token(), "");
}

}  // namespace
