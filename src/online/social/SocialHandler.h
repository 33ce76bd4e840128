#pragma once
// One request to one social network. The social request queue owns a handler
// from the moment it is pushed and runs one at a time; the request ends
// exactly once, through SocialRequestQueue::onRequestFinished, which deletes
// the handler. Handlers of real networks derive from this one and are
// registered with the object factory under the network's name.

#include "core/FactoryObject.h"
#include "core/LivenessToken.h"

#include <functional>
#include <map>
#include <string>

// One request to a network, as the caller fills it and the handler answers
// it. Fields a request does not need stay empty.
struct SocialShareInfo {
    // Every field empty.
    SocialShareInfo() = default;
    // A logout of the network.
    explicit SocialShareInfo(std::string network);
    // A share of the text.
    SocialShareInfo(std::string network, std::string text);
    SocialShareInfo(std::string network, std::string text, std::string picture, std::string link);

    // The network's factory key: "facebook", "twitter", "googleplus", "ms_share".
    std::string network;
    // The message of a share; a story's JSON; the page id of a like check.
    std::string text;
    std::string picture;
    // The link of a share; the public page name of a like check.
    std::string link;
    // "share", "connect", "disconnect", "opengraph", "score", "check_like", ...
    std::string action;
    // A score as decimal text; the handler's "true" or "false" of a like check.
    std::string value;
    // The caller's own mark, handed back untouched.
    std::string tag;
    // Text members a network's login needs: "url", the address of the
    // network's authorisation page for a login in a browser window, and
    // "oauth_verifier", what that login gave back.
    std::map<std::string, std::string> parameters;
};

// Told when a request has been answered: the record, 0 for success or 1 for
// failure, and a message. Handlers call it on the main thread.
using SocialRequestCallback =
    std::function<void(const SocialShareInfo& request, int status, const std::string& message)>;

// Shows a message box of a text key with one button caption key; installed
// by the application (the network layer knows no widget).
using SocialMessageBox = void (*)(const std::string& textKey, const std::string& buttonKey);
void setSocialMessageBox(SocialMessageBox show);
// Through the installed box; logged and dropped without one.
void showSocialMessageBox(const std::string& textKey, const std::string& buttonKey);

class SocialHandler : public im::FactoryObject {
public:
    explicit SocialHandler(std::string network);
    ~SocialHandler() override;

    // "facebook", "twitter", ...
    const std::string& getNetwork() const { return m_network; }

    // The request this handler runs when its turn comes, and who hears its
    // answer (none is allowed).
    void setRequest(const SocialShareInfo& request, SocialRequestCallback callback);
    SocialShareInfo& request() { return m_request; }
    const SocialRequestCallback& completion() const { return m_callback; }

    // Starts the request; the queue calls it outside its lock. "share" and
    // "connect" go to their operations; anything else ends the request.
    virtual void execute();
    virtual void share() { finishRequest(); }
    virtual void connect() { finishRequest(); }
    // Forgets the player's account; the given callback replaces the stored
    // one. Does not end the request.
    virtual void logout(SocialRequestCallback callback) { (void)callback; }
    // The platform's login obtained what the network needs.
    virtual void onConnected() {}
    // The platform's login failed or was given up: ends the request. The
    // platform ends it afterwards only when this handler still exists.
    virtual void disconnect() { finishRequest(); }
    // Whether the player is logged in to the network.
    virtual bool isConnected() { return false; }
    // The player's id on the network; empty when unknown.
    virtual std::string userId() { return std::string(); }
    // Tells the callback, when there is one, of a failure with the message.
    void finish(const std::string& message);

    // Ends the request: the queue deletes this handler and starts the next.
    // Nothing of the handler may be touched after it.
    void finishRequest();

    // Says whether this handler still exists. Taken on any thread (the
    // marker is made with the handler) and checked on the main thread,
    // where handlers end.
    LivenessToken liveness() const { return m_life.token(); }

    SocialHandler(const SocialHandler&) = delete;
    SocialHandler& operator=(const SocialHandler&) = delete;

protected:
    // Tells the callback, when there is one.
    void tell(int status, const std::string& message);

private:
    std::string m_network;
    SocialShareInfo m_request;
    SocialRequestCallback m_callback;
    LivenessFlag m_life;
};

// A new handler of the class registered under the network's name, owned by
// the caller; null when the build has none for it.
SocialHandler* findSocialHandler(const std::string& network);
// Whether the network's handler reports the player logged in; false without
// a handler.
bool isSocialNetworkConnected(const std::string& network);
// The player's id that a fresh handler of the network reports; empty without
// a handler.
std::string getSocialHandlerString(const std::string& network);
