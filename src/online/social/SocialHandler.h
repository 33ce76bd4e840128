#pragma once
// One request to one social network. The social request queue owns a handler
// from the moment it is pushed and runs one at a time; the request ends
// exactly once, through SocialRequestQueue::onRequestFinished, which deletes
// the handler. Handlers of real networks derive from this one and are
// registered with the object factory under the network's name; this build
// registers none, so every network answers as not connected.

#include "core/FactoryObject.h"
#include "core/LivenessToken.h"

#include <functional>
#include <string>

// One request to a network, as the caller fills it and the handler answers
// it. Fields a request does not need stay empty.
struct SocialShareInfo {
    std::string network;
    // The request's parameter (the text of a post).
    std::string text;
    std::string picture;
    std::string link;
    // What to do: "share", "check_like", "check_follow", ...
    std::string action;
    // Filled by the handler: the network's answer.
    std::string answer;
    // The caller's own mark, read back in its completion.
    std::string tag;
};

// Told once when a request has been answered, with the record (answer
// filled) and an error code, 0 on success. It may be called on the HTTP
// worker; callers that touch the game hand the work to the main thread.
using SocialCompletion = std::function<void(const SocialShareInfo& request, int error)>;

class SocialHandler : public im::FactoryObject {
public:
    explicit SocialHandler(std::string network);
    ~SocialHandler() override;

    // "facebook", "twitter", ...
    const std::string& getNetwork() const { return m_network; }
    // Whether the player is logged in to the network. No network is.
    virtual bool isConnected() { return false; }
    // The request this handler runs when its turn comes, and who hears its
    // answer (none is allowed).
    void setRequest(const SocialShareInfo& request, SocialCompletion completion);
    SocialShareInfo& request() { return m_request; }
    const SocialCompletion& completion() const { return m_completion; }

    // Starts the request; the queue calls it outside its lock. A handler that
    // has nothing to do ends its request at once, as this one does.
    virtual void execute();
    // The platform's login obtained what the network needs.
    virtual void onConnected() {}
    // The platform's login failed or was given up. A network's handler may
    // end its request here; the platform ends it afterwards only when this
    // handler still exists.
    virtual void disconnect() {}

    // Ends the request: the queue deletes this handler and starts the next.
    void finishRequest();

    // Says whether this handler still exists. Taken on any thread (the
    // marker is made with the handler) and checked on the main thread,
    // where handlers end.
    LivenessToken liveness() const { return m_life.token(); }

    SocialHandler(const SocialHandler&) = delete;
    SocialHandler& operator=(const SocialHandler&) = delete;

private:
    std::string m_network;
    SocialShareInfo m_request;
    SocialCompletion m_completion;
    LivenessFlag m_life;
};

// A new handler of the class registered under the network's name, owned by
// the caller; null when the build has none for it.
SocialHandler* findSocialHandler(const std::string& network);
// Whether the network's handler reports the player logged in; false without
// a handler.
bool isSocialNetworkConnected(const std::string& network);
