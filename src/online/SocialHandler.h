#pragma once
// One request to one social network. The social request queue owns a handler
// from the moment it is pushed and runs one at a time; the request ends
// exactly once, through SocialRequestQueue::onRequestFinished, which deletes
// the handler. Handlers of real networks derive from this one.

#include "core/FactoryObject.h"
#include "core/LivenessToken.h"

#include <string>

class SocialHandler : public im::FactoryObject {
public:
    explicit SocialHandler(std::string network);
    ~SocialHandler() override;

    // "facebook", "twitter", ...
    const std::string& getNetwork() const { return m_network; }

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
    LivenessFlag m_life;
};
