/*
 * Runs the social login inside an embedded browser window. The settings are read into
 * LoginAddresses. Each finished navigation goes to navigateComplete, which classifies the address
 * with loginStepFor and either ignores it, closes on refusal, redirects to the token endpoint with
 * the code, or delivers a verifier. documentComplete takes the token from the token endpoint's
 * page. m_done marks success, and onClose, which runs last, gives up the login when m_done was
 * never set.
 */
#include "platform/win/PellixHTMLWindow.h"

#include "app/Application.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "online/social/SocialHandler.h"
#include "platform/win/WinDevice.h"
#include "utils/StringUtils.h"
#include "utils/ofLog.h"

#include <utility>

namespace {

// Caps the accepted access token at 4096 characters.
constexpr size_t kMaxTokenLength = 4096;

bool startsWith(const std::string& text, const std::string& prefix) {
    // An empty prefix never matches, so an address left unset in the settings matches nothing
    // instead of everything.
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

bool carriesRefusal(const std::string& address) {
    // All three texts must appear somewhere in the address; they are not checked as parameter
    // names.
    return address.find("error_reason") != std::string::npos && address.find("error") != std::string::npos &&
           address.find("error_description") != std::string::npos;
}

}  // namespace

LoginAddresses LoginAddresses::fromSettings(const Config& config) {
    LoginAddresses addresses;
    addresses.dialog = config.getString(ConfigKey::social_net_facebook_dialog_url);
    addresses.token = config.getString(ConfigKey::social_net_facebook_token_url);
    addresses.loginPage = config.getString(ConfigKey::social_net_facebook_login_url);
    addresses.redirect = config.getString(ConfigKey::social_net_login_redirect_url);
    addresses.appId = config.getString(ConfigKey::social_net_facebook_account_id);
    addresses.clientSecret = config.getString(ConfigKey::social_net_facebook_client_secret);
    return addresses;
}

LoginStep loginStepFor(const LoginAddresses& addresses, const std::string& address) {
    LoginStep step;
    // Checked first, so a login page sharing its start with the redirect address still counts as
    // no step.
    if (startsWith(address, addresses.loginPage)) return step;
    if (startsWith(address, addresses.redirect)) {
        // A verifier wins over a code when the address carries both.
        if (queryValue(address, "oauth_verifier", step.value)) {
            step.kind = LoginStep::Verifier;
        } else if (queryValue(address, "code", step.value)) {
            step.kind = LoginStep::ExchangeCode;
        } else if (carriesRefusal(address)) {
            step.kind = LoginStep::Refused;
        }
        return step;
    }
    // On the network's own pages only a refusal is recognised; codes are taken only from the
    // redirect address.
    if ((startsWith(address, addresses.dialog) || startsWith(address, addresses.token)) && carriesRefusal(address))
        step.kind = LoginStep::Refused;
    return step;
}

std::string tokenRequestAddress(const LoginAddresses& addresses, const std::string& code) {
    // Query parameters are appended with "?", so the token setting is expected to hold no query of
    // its own.
    return addresses.token + "?client_id=" + urlEncode(addresses.appId) + "&redirect_uri=" +
           urlEncode(addresses.redirect) + "&client_secret=" + urlEncode(addresses.clientSecret) +
           "&code=" + urlEncode(code);
}

std::string accessTokenFromPage(const std::string& text) {
    static const std::string kMark = "access_token=";
    const size_t at = text.find(kMark);
    if (at == std::string::npos) return std::string();
    const size_t start = at + kMark.size();
    // For "access_token=abc123&expires=60" the token ends before "&", giving "abc123"; with no
    // delimiter it runs to the end of the text.
    const size_t end = text.find_first_of("& \t\r\n\"'<", start);
    const std::string token = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (token.empty() || token.size() > kMaxTokenLength) return std::string();
    // Only printable ASCII without blanks (0x21 to 0x7E) is accepted.
    for (char c : token)
        if (c <= ' ' || c > '~') return std::string();
    return token;
}

PellixHTMLWindow::PellixHTMLWindow(const std::string& startAddress, SocialHandler* handler,
                                   const std::string& title, LoginAddresses addresses)
    : m_handler(handler),
      m_handlerAlive(handler ? handler->liveness() : LivenessToken()),
      m_addresses(std::move(addresses)) {
    // navigate must return 0 for the window to count as started; when create fails, nothing is
    // navigated.
    if (create(title)) m_started = navigate(startAddress) == 0;
}

SocialHandler* PellixHTMLWindow::liveHandler() const { return m_handlerAlive.isAlive() ? m_handler : nullptr; }

void PellixHTMLWindow::navigateComplete(const std::string& address) {
    // Stored before the m_done check, so documentComplete always compares the page's text with the
    // latest main-frame address.
    m_address = address;
    if (m_done) return;
    const LoginStep step = loginStepFor(m_addresses, address);
    switch (step.kind) {
        case LoginStep::None:
            return;
        case LoginStep::Refused:
            logMessage(OF_NOTICE, "PellixHTMLWindow: the player refused the login");
            // m_done stays false here, so onClose treats the closing as a failed login.
            close();
            return;
        case LoginStep::ExchangeCode:
            // The address holds the client secret: it is never logged.
            navigate(tokenRequestAddress(m_addresses, step.value));
            return;
        case LoginStep::Verifier:
            if (SocialHandler* handler = liveHandler()) {
                handler->request().parameters["oauth_verifier"] = step.value;
                // Set before onConnected, and before close, so that onClose does not end the
                // request as failed.
                m_done = true;
                handler->onConnected();
            }
            // When the handler is gone the window still closes, with m_done false.
            close();
            return;
    }
}

void PellixHTMLWindow::documentComplete(const std::string& text) {
    // Only the token endpoint's answer is believed: any other page of the
    // window may say anything.
    if (m_done || !startsWith(m_address, m_addresses.token)) return;
    const std::string token = accessTokenFromPage(text);
    if (token.empty()) return;
    Application* application = getApplication();
    // Without an application or a config the token is not stored, yet the login still counts as
    // done.
    if (Config* config = application ? application->getConfig() : nullptr)
        config->setString(ConfigKey::social_net_FaceBookToken, token);
    m_done = true;
    if (SocialHandler* handler = liveHandler()) handler->onConnected();
    close();
}

void PellixHTMLWindow::onClose() {
    if (!m_done) {
        logMessage(OF_NOTICE, "PellixHTMLWindow: the login window closed without a login; the request is given up");
        if (SocialHandler* handler = liveHandler()) WinDevice::endFailedLogin(handler);
    }
    // Runs whether or not the login succeeded, so the game window always comes back.
    if (auto* device = dynamic_cast<WinDevice*>(getDevice())) device->restoreWindow();
    // Set last: isFinished is true only after the failed-login handling and the restore have run.
    m_finished = true;
}
