#pragma once
// The desktop device's logins as the login tests drive them: PlatformWorld
// with the login settings of the test, the social request queue fed with
// scripted handlers whose every step goes to a journal, and what the game
// window's focus handlers did meanwhile.

#include "app/Application.h"
#include "core/ConfigKeys.h"
#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "online/social/ScriptedSocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "platform/win/PellixHTMLWindow.h"
#include "platform/win/PlatformWorld.h"
#include "platform/win/WinDevice.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The lost focus sends the application's close event; the gained focus
// marks the application returned from the background.
class GameFocusLog : public EventListener {
public:
    explicit GameFocusLog(Application& app) : m_app(app) {
        EventManager::instance()->addListener(event_application_close, this);
        m_app.returnedFromBackground = false;
    }
    ~GameFocusLog() override { EventManager::instance()->removeListener(this); }

    bool onEvent(Event*) override {
        ++m_lost;
        m_app.returnedFromBackground = false;
        return false;
    }
    // "" before anything happened, "hidden" after the game window lost its
    // focus, "back" once it has it again.
    std::string state() const {
        if (m_app.returnedFromBackground) return "back";
        return m_lost > 0 ? "hidden" : "";
    }

private:
    Application& m_app;
    int m_lost = 0;
};

class LoginWorld : public PlatformWorld<WinDevice> {
protected:
    // The world, with the addresses and secret as the player's settings.
    void setUpLogin(const LoginAddresses& addresses) {
        PlatformWorld<WinDevice>::SetUp();
        config().setString(ConfigKey::social_net_facebook_account_id, addresses.appId);
        config().setString(ConfigKey::social_net_facebook_dialog_url, addresses.dialog);
        config().setString(ConfigKey::social_net_facebook_token_url, addresses.token);
        config().setString(ConfigKey::social_net_facebook_login_url, addresses.loginPage);
        config().setString(ConfigKey::social_net_login_redirect_url, addresses.redirect);
        config().setString(ConfigKey::social_net_facebook_client_secret, addresses.clientSecret);
        focus = std::make_unique<GameFocusLog>(*app);
    }
    void TearDown() override {
        focus.reset();
        while (SocialHandler* running = queue->current()) queue->onRequestFinished(running);
        PlatformWorld<WinDevice>::TearDown();
    }

    // A scripted handler of the network pushed onto the queue, where it runs
    // at once when it is first.
    SocialHandler* push(const std::string& name, const std::string& network = "facebook") {
        auto handler = std::make_unique<ScriptedSocialHandler>(name, journal, ScriptedSocialHandler::Ends::Never,
                                                                network);
        SocialHandler* pointer = handler.get();
        queue->push(std::move(handler));
        return pointer;
    }
    bool journalHolds(const std::string& entry) const {
        const std::vector<std::string> entries = journal.entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
    std::string token() { return config().getString(ConfigKey::social_net_FaceBookToken); }

    std::unique_ptr<GameFocusLog> focus;
    SocialRequestQueue* queue = SocialRequestQueue::instance();
    SocialJournal journal;
};
