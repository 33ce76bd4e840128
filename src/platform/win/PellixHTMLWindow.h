#pragma once
// The social network's login in a browser window of its own, opened by the
// desktop device for one login request. It follows the window's navigation:
// for the network's OAuth dialog it exchanges the code that comes back on the
// redirect address for an access token and stores it (a secret setting); for
// a login whose page gives a verifier it hands the verifier to the request.
// When the window closes the game window comes back, and a login that got
// nothing is given up: the handler hears disconnect and the social request
// queue moves on. The device owns the window; the handler is the queue's.

#include "core/LivenessToken.h"
#include "kit/browser/HTMLWindow.h"

#include <string>

class Config;
class SocialHandler;

// Where a login goes and what it proves itself with: settings, read when the
// login starts.
struct LoginAddresses {
    std::string dialog;
    std::string token;
    std::string loginPage;
    std::string redirect;
    std::string appId;
    std::string clientSecret;

    static LoginAddresses fromSettings(const Config& config);
    // Whether the network's sign-in can run: its pages, the redirect and the
    // game's id and secret are all given.
    bool canSignIn() const {
        return !dialog.empty() && !token.empty() && !redirect.empty() && !appId.empty() && !clientSecret.empty();
    }
};

// What an address the window reached asks of the login.
struct LoginStep {
    enum Kind { None, Refused, ExchangeCode, Verifier };
    Kind kind = None;
    // The code or the verifier.
    std::string value;
};

// The step for the address: the network's login page asks nothing; the
// redirect address with "oauth_verifier" gives the verifier, with "code" the
// code to exchange, and with the three error parameters the player's refusal,
// which the network's own addresses may also carry. Addresses are compared
// from their start, so another site that merely names one is nothing.
LoginStep loginStepFor(const LoginAddresses& addresses, const std::string& address);
// The token endpoint's address for the code, every value percent-encoded.
std::string tokenRequestAddress(const LoginAddresses& addresses, const std::string& code);
// The access token a token page's text holds after "access_token=", up to
// the next "&", blank, quote or tag; empty when there is none or it is not a
// printable token of at most 4 KB.
std::string accessTokenFromPage(const std::string& text);

class PellixHTMLWindow : public HTMLWindow {
public:
    // Opens the window with the title on the start address for the handler's
    // login; isOpen and isStarted tell how far it got.
    PellixHTMLWindow(const std::string& startAddress, SocialHandler* handler, const std::string& title,
                     LoginAddresses addresses);

    // The start address was handed to the browser.
    bool isStarted() const { return m_started; }
    // A token or verifier was delivered.
    bool isDone() const { return m_done; }
    // The window has closed and everything its closing does has been done.
    bool isFinished() const { return m_finished; }

private:
    void onClose() override;
    void navigateComplete(const std::string& address) override;
    void documentComplete(const std::string& text) override;

    // The handler, when its request has not ended meanwhile.
    SocialHandler* liveHandler() const;

    SocialHandler* m_handler;
    LivenessToken m_handlerAlive;
    LoginAddresses m_addresses;
    // The main frame's address: only the token endpoint's page may give the token.
    std::string m_address;
    bool m_started = false;
    bool m_done = false;
    bool m_finished = false;
};
