// Social logins on the desktop: with no web browser inside the game, each of
// the device's three login operations ends the request as failed, through the
// handler's disconnect and then the social request queue, always on the main
// thread; a login asked from another thread is handed over and fails when the
// main thread drains its queue. The queue moves on to the next request. The
// network's own handler, whose login fails inside its start, ends its request
// once and touches nothing of itself afterwards.

#include "platform/win/WinDevice.h"

#include "kit/CapturedStdout.h"
#include "core/ConfigKeys.h"
#include "core/FactoryRegistry.h"
#include "online/social/FaceBookHandler.h"
#include "online/social/ScriptedSocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "platform/win/PlatformWorld.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Ends = ScriptedSocialHandler::Ends;
using Entries = std::vector<std::string>;

class DesktopLogin : public PlatformWorld<WinDevice> {
protected:
    void TearDown() override {
        while (SocialHandler* running = queue->current()) queue->onRequestFinished(running);
        PlatformWorld<WinDevice>::TearDown();
    }

    // Pushes a handler onto the queue, where it runs at once when first.
    SocialHandler* push(const std::string& name, Ends ends = Ends::Never, const std::string& network = "facebook") {
        auto handler = std::make_unique<ScriptedSocialHandler>(name, journal, ends, network);
        SocialHandler* pointer = handler.get();
        queue->push(std::move(handler));
        return pointer;
    }

    SocialRequestQueue* queue = SocialRequestQueue::instance();
    SocialJournal journal;
};

TEST_F(DesktopLogin, EveryLoginFailsAtOnceAndTheQueueMovesOn) {
    struct Case {
        const char* operation;
        void (WinDevice::*login)(SocialHandler*);
        const char* network;
    };
    const Case cases[] = {
        {"loginSocialNetwork", &WinDevice::loginSocialNetwork, "facebook"},
        {"spareSocialLoginA", &WinDevice::spareSocialLoginA, "twitter"},
        {"spareSocialLoginB", &WinDevice::spareSocialLoginB, "googleplus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        journal.clear();
        SocialHandler* a = push("a", Ends::Never, c.network);
        push("b");
        std::string log = capturedStdout([&] { (device->*c.login)(a); });
        EXPECT_EQ(journal.entries(), (Entries{"execute a", "disconnect a", "deleted a", "execute b"}));
        EXPECT_NE(log.find(std::string("the ") + c.network + " login needs a web browser inside the game"),
                  std::string::npos)
            << log;
        EXPECT_EQ(log.find("does not hold"), std::string::npos) << log;
        // Nothing was left for a later frame, and nothing about the window changed.
        EXPECT_EQ(app->getMainThreadQueue().drain(), 0u);
        EXPECT_FALSE(device->isFullscreen());
        queue->onRequestFinished(queue->current());
    }
}

TEST_F(DesktopLogin, ALoginAskedFromAnotherThreadFailsOnTheMainThread) {
    SocialHandler* a = push("a");
    push("b");
    std::thread worker([&] { device->loginSocialNetwork(a); });
    worker.join();
    EXPECT_EQ(journal.entries(), Entries{"execute a"});

    EXPECT_EQ(app->getMainThreadQueue().drain(), 1u);
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "disconnect a", "deleted a", "execute b"}));
    EXPECT_EQ(journal.threadOf("disconnect a"), std::this_thread::get_id());
    EXPECT_EQ(journal.threadOf("deleted a"), std::this_thread::get_id());
}

TEST_F(DesktopLogin, AHandlerThatEndsItsOwnRequestOnDisconnectIsEndedOnce) {
    SocialHandler* a = push("a", Ends::OnDisconnect);
    push("b");
    push("c");
    std::string log = capturedStdout([&] { device->loginSocialNetwork(a); });
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "disconnect a", "deleted a", "execute b"}));
    EXPECT_EQ(log.find("does not hold"), std::string::npos) << log;
    EXPECT_EQ(queue->waiting(), 1u);
}

TEST_F(DesktopLogin, AHandOverWhoseRequestEndedMeanwhileDoesNothing) {
    SocialHandler* a = push("a");
    push("b");
    std::thread worker([&] { device->spareSocialLoginA(a); });
    worker.join();
    queue->onRequestFinished(a);
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "deleted a", "execute b"}));

    std::string log = capturedStdout([&] { EXPECT_EQ(app->getMainThreadQueue().drain(), 1u); });
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "deleted a", "execute b"}));
    EXPECT_EQ(log, "");
    ASSERT_NE(queue->current(), nullptr);
}

TEST_F(DesktopLogin, TheNetworksHandlerHearsItsFailedLoginOnceAndTheQueueMovesOn) {
    FactoryRegistry::registerClass("facebook", &createFactoryObject<FaceBookHandler>);
    app->getConfig()->setString(ConfigKey::social_net_FaceBookToken, "");
    for (const char* action : {"connect", "share"}) {
        SCOPED_TRACE(action);
        std::vector<std::string> told;
        SocialShareInfo record("facebook", "hello");
        record.action = action;
        std::string log = capturedStdout([&] {
            queue->request(record, [&](const SocialShareInfo& request, int status, const std::string& message) {
                told.push_back(request.action + " " + std::to_string(status) + " " + message);
            });
        });
        EXPECT_EQ(told, Entries{"disconnect 0 disconnected"});
        EXPECT_EQ(queue->current(), nullptr);
        EXPECT_NE(log.find("the facebook login needs a web browser inside the game"), std::string::npos) << log;
        EXPECT_EQ(log.find("does not hold"), std::string::npos) << log;
        EXPECT_FALSE(isSocialNetworkConnected("facebook"));
    }
}

TEST_F(DesktopLogin, ANullHandlerIsIgnored) {
    device->loginSocialNetwork(nullptr);
    std::thread worker([&] { device->spareSocialLoginB(nullptr); });
    worker.join();
    EXPECT_EQ(app->getMainThreadQueue().drain(), 0u);
    EXPECT_EQ(queue->current(), nullptr);
}

}  // namespace
