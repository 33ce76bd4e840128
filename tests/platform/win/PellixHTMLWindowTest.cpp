// The login window's rules, and the desktop device's login over a browser
// the test drives: which address asks which step, the token request and the
// token taken from a page; a login that cannot open its window ends at once
// without hiding the game, and one whose window the player closes is given
// up, the queue moves on and the game window comes back.

#include "platform/win/PellixHTMLWindow.h"

#include "platform/win/LoginWorld.h"

#include "../../kit/browser/ScriptableBrowser.h"

#include <gtest/gtest.h>

namespace {

using Entries = std::vector<std::string>;

// The redirect sits on a different host from the dialog and the login page, so the cases below can
// tell a step reached at the redirect from one reached at the dialog.
LoginAddresses addresses() {
    LoginAddresses a;
    a.dialog = "https://net.example/dialog/oauth";
    a.token = "https://graph.net.example/oauth/access_token";
    a.loginPage = "https://net.example/login";
    a.redirect = "https://maker.example/auth";
    a.appId = "104719356281907";
    a.clientSecret = "0123456789abcdef0123456789abcdef";
    return a;
}

// Each case gives an address, the step kind loginStepFor should find and its value; the first
// shows the code is percent-decoded and stops before the fragment, so "AQB%2F1#_=_" yields
// "AQB/1".
TEST(LoginSteps, AnAddressAsksItsStepOnlyFromTheStartOfALoginAddress) {
    const struct {
        const char* address;
        LoginStep::Kind kind;
        const char* value;
    } cases[] = {
        {"https://maker.example/auth?code=AQB%2F1#_=_", LoginStep::ExchangeCode, "AQB/1"},
        {"https://maker.example/auth?state=s&code=AQB&x=1", LoginStep::ExchangeCode, "AQB"},
        {"https://maker.example/auth?oauth_token=t&oauth_verifier=v9", LoginStep::Verifier, "v9"},
        {"https://maker.example/auth?error_reason=user_denied&error=access_denied&error_description=No",
         LoginStep::Refused, ""},
        {"https://net.example/dialog/oauth?error_reason=r&error=e&error_description=d", LoginStep::Refused, ""},
        // The login page asks nothing, whatever it carries.
        {"https://net.example/login?error_reason=r&error=e&error_description=d", LoginStep::None, ""},
        {"https://maker.example/auth", LoginStep::None, ""},
        {"https://net.example/dialog/oauth?client_id=1", LoginStep::None, ""},
        // Another site that names a login address is nothing.
        {"https://elsewhere.example/?next=https://maker.example/auth?code=stolen", LoginStep::None, ""},
        {"https://elsewhere.example/?error_reason=r&error=e&error_description=d", LoginStep::None, ""},
    };
    // SCOPED_TRACE names the address of any case that fails, since all cases share one test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const LoginStep step = loginStepFor(addresses(), c.address);
        EXPECT_EQ(step.kind, c.kind);
        EXPECT_EQ(step.value, c.value);
    }
    // Unset addresses match nothing.
    EXPECT_EQ(loginStepFor(LoginAddresses(), "https://maker.example/auth?code=1").kind, LoginStep::None);
}

// The fields must come in the order client_id, redirect_uri, client_secret, code; in the code
// "AQB/1+&x=y" each of / + & = is escaped, so the code cannot add a query field of its own.
TEST(LoginSteps, TheTokenRequestCarriesEveryValuePercentEncoded) {
    EXPECT_EQ(tokenRequestAddress(addresses(), "AQB/1+&x=y"),
              "https://graph.net.example/oauth/access_token?client_id=104719356281907"
              "&redirect_uri=https%3A%2F%2Fmaker.example%2Fauth"
              "&client_secret=0123456789abcdef0123456789abcdef&code=AQB%2F1%2B%26x%3Dy");
}

// The token ends at the first & or <, or at the end of the page; an empty value, a missing mark or
// a non-ASCII byte in the token all give an empty token.
TEST(LoginSteps, TheTokenIsTheTextAfterItsMarkUpToTheNextField) {
    const struct {
        const char* page;
        const char* token;
    } cases[] = {
        {"access_token=EAAtoken&expires=5183999", "EAAtoken"},
        {"<pre style=\"a=b\">access_token=EAA42&amp;expires=1</pre>", "EAA42"},
        {"access_token=EAAend", "EAAend"},
        {"access_token=EAA<br>", "EAA"},
        {"access_token=&expires=1", ""},
        {"no token here", ""},
        {"access_token=caf\xC3\xA9", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(accessTokenFromPage(c.page), c.token);
    }
    // A token of 4097 characters is also refused as empty rather than cut short.
    EXPECT_EQ(accessTokenFromPage("access_token=" + std::string(4097, 'a')), "");
}

// Every test starts from the shared addresses; browsers is the scripted browser whose log, page,
// openFails flag and event sink the tests read and drive.
class DesktopLoginWindow : public LoginWorld {
protected:
    void SetUp() override { setUpLogin(addresses()); }

    ScriptedBrowsers browsers;
};

// Each case makes the window impossible: a config key blanked, a Twitter login whose request has
// no page, an unsupported network, or an open that fails. The expected result is always the same:
// a is disconnected and deleted, b runs next, and the game's focus is never touched.
TEST_F(DesktopLoginWindow, ALoginThatCannotOpenItsWindowEndsAtOnceAndHidesNothing) {
    const struct {
        const char* name;
        const char* network;
        const char* unset;
        bool openFails;
    } cases[] = {
        {"no dialog", "facebook", ConfigKey::social_net_facebook_dialog_url, false},
        {"no secret", "facebook", ConfigKey::social_net_facebook_client_secret, false},
        {"no twitter page", "twitter", "", false},
        {"other network", "googleplus", "", false},
        {"no display", "facebook", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both logs are cleared so each case is checked only against its own entries.
        journal.clear();
        browsers.state.log.clear();
        // The key's value is kept so it can be restored once the case is done; an empty name means
        // the case blanks nothing.
        const std::string kept = *c.unset ? config().getString(c.unset) : std::string();
        if (*c.unset) config().setString(c.unset, "");
        browsers.state.openFails = c.openFails;
        // A fresh focus log, so a state left by the previous case cannot pass this one.
        focus = std::make_unique<GameFocusLog>(*app);
        SocialHandler* a = push("a", c.network);
        push("b");
        device->loginSocialNetwork(a);
        EXPECT_EQ(journal.entries(), (Entries{"execute a", "disconnect a", "deleted a", "execute b"}));
        EXPECT_EQ(focus->state(), "");
        // Only the window that could not be made was tried.
        EXPECT_EQ(browsers.state.log.size(), c.openFails ? 1u : 0u);
        // b's request is finished so the queue is empty before the next case pushes again.
        queue->onRequestFinished(queue->current());
        if (*c.unset) config().setString(c.unset, kept);
    }
}

// The dialog address carries only the app id and the percent-encoded redirect; the game stays
// hidden and only a has run while the window is open.
TEST_F(DesktopLoginWindow, ThePlayerClosingTheWindowGivesTheLoginUpAndBringsTheGameBack) {
    SocialHandler* a = push("a");
    push("b");
    device->loginSocialNetwork(a);
    ASSERT_EQ(browsers.state.log.size(), 1u);
    EXPECT_EQ(browsers.state.log[0], "open Facebook authentication");
    EXPECT_EQ(browsers.state.page,
              "https://net.example/dialog/oauth?client_id=104719356281907"
              "&redirect_uri=https%3A%2F%2Fmaker.example%2Fauth");
    EXPECT_EQ(focus->state(), "hidden");
    EXPECT_EQ(journal.entries(), Entries{"execute a"});

    // Stands in for the player closing the window; the login must be given up, the game shown
    // again and no token stored.
    browsers.state.sink->browserWindowDestroyed();
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "disconnect a", "deleted a", "execute b"}));
    EXPECT_EQ(focus->state(), "back");
    EXPECT_TRUE(config().getString(ConfigKey::social_net_FaceBookToken).empty());
}

// A Twitter login opens the address in the request's "url" parameter as it is, without building a
// dialog address.
TEST_F(DesktopLoginWindow, ATwitterLoginOpensTheRequestsPage) {
    SocialHandler* a = push("a", "twitter");
    a->request().parameters["url"] = "https://net.example/authorize?oauth_token=t";
    device->loginSocialNetwork(a);
    ASSERT_EQ(browsers.state.log.size(), 1u);
    EXPECT_EQ(browsers.state.log[0], "open Twitter authentication");
    EXPECT_EQ(browsers.state.page, "https://net.example/authorize?oauth_token=t");
    EXPECT_EQ(focus->state(), "hidden");
}

}  // namespace
