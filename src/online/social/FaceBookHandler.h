#pragma once
// The handler of the one network of this build, over its Graph API: the
// login through the platform, the feed share, the stories, the score, the
// like checks and the logout. The token and the player's id live in the
// settings. Replies arrive on the HTTP worker and are handed to the main
// thread whole, so callbacks, events, settings writes and boxes happen there
// in the order the replies came.

#include "core/ofxHttpTypes.h"
#include "online/social/SocialHandler.h"

#include <string>
#include <utility>
#include <vector>

class FaceBookHandler : public SocialHandler, public ofxHttpEventListener {
public:
    FaceBookHandler();

    void execute() override;
    void share() override;
    void connect() override;
    void logout(SocialRequestCallback callback) override;
    void onConnected() override;
    void disconnect() override;
    bool isConnected() override;
    std::string userId() override;

    // HTTP worker: replies to this handler's own requests.
    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;

private:
    // Which of its requests the handler sent last, so that each reply is
    // read as the answer to that one.
    enum class Sent { Nothing, Feed, Story, Score, Like, Page };

    void postAction();
    void postScore();
    void checkLike();
    void startLogin();
    void send(Sent what, const std::string& path, int method,
              const std::vector<std::pair<std::string, std::string>>& fields);

    // Main thread.
    void onReply(const ofxHttpResponse& response);
    void onFailure(const ofxHttpResponse& response);
    void failConnection();
    void end() { finishRequest(); }

    Sent m_sent = Sent::Nothing;
};

// Hears the "/me" query that follows a login: keeps the player's id.
// Created for one request; deleted on the main thread once its answer has
// been handled there.
class FBUserIdSaver : public ofxHttpEventListener {
public:
    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;

protected:
    // Main thread.
    virtual void onReply(const ofxHttpResponse& response);
    virtual void onFailure();
    void sendSuccess(const char* eventName);
    void sendFail(const char* eventName);

private:
    void handOver(const ofxHttpResponse& response, bool failed);
};

// Hears the exchange of a new token for a long-lived one.
class FBExtendListener : public FBUserIdSaver {
protected:
    void onReply(const ofxHttpResponse& response) override;
    void onFailure() override;
};

// The Graph API address of a path ("/me"), from the settings.
std::string facebookGraphUrl(const std::string& path);
