// Finding a network's handler through the object factory: networks without
// one queue nothing, tell nobody and answer as not connected; a handler
// registered under a name is made for it (letter case ignored) and asked;
// the request records per action; the base handler ends every request it
// cannot carry out; a request handed to a handler is kept with its callback.

#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FactoryRegistry.h"

namespace {

bool g_loggedIn = false;

class LoggedInHandler : public SocialHandler {
public:
    LoggedInHandler() : SocialHandler("test_network") {}
    bool isConnected() override { return g_loggedIn; }
};

}  // namespace

TEST(SocialHandler, NetworksWithoutAHandlerQueueNothingAndTellNobody) {
    for (const char* network : {"twitter", "googleplus", "ms_share", ""}) {
        SCOPED_TRACE(network);
        EXPECT_EQ(findSocialHandler(network), nullptr);
        EXPECT_FALSE(isSocialNetworkConnected(network));
        EXPECT_EQ(getSocialHandlerString(network), "");
        int told = 0;
        const auto tell = [&](const SocialShareInfo&, int, const std::string&) { ++told; };
        SocialRequestQueue::instance()->request(SocialShareInfo(network, "text"), tell);
        SocialRequestQueue::instance()->connect(network, tell);
        EXPECT_EQ(SocialRequestQueue::instance()->current(), nullptr);
        EXPECT_EQ(told, 0);
    }
}

TEST(SocialHandler, RecordsAreMadeForTheirAction) {
    const SocialShareInfo none;
    const SocialShareInfo logout("facebook");
    const SocialShareInfo text("twitter", "hi");
    const SocialShareInfo full("facebook", "hi", "pic", "link");
    EXPECT_EQ(none.action, "");
    EXPECT_EQ(logout.action, "disconnect");
    EXPECT_EQ(text.action, "share");
    EXPECT_EQ(text.text, "hi");
    EXPECT_EQ(full.action, "share");
    EXPECT_EQ(full.picture, "pic");
    EXPECT_EQ(full.link, "link");
}

TEST(SocialHandler, TheBaseHandlerEndsWhatItCannotDo) {
    // Each ends its request at once: the queue is idle again and the
    // handler gone; only a failure tells the callback.
    for (const char* action : {"share", "connect", "opengraph", "score", "check_like", "whatever"}) {
        SCOPED_TRACE(action);
        std::vector<int> told;
        auto handler = std::make_unique<LoggedInHandler>();
        SocialShareInfo record("test_network", "x");
        record.action = action;
        handler->setRequest(record, [&](const SocialShareInfo&, int status, const std::string&) {
            told.push_back(status);
        });
        SocialRequestQueue::instance()->push(std::move(handler));
        EXPECT_EQ(SocialRequestQueue::instance()->current(), nullptr);
        EXPECT_TRUE(told.empty());
    }
    LoggedInHandler handler;
    std::string heard;
    handler.setRequest(SocialShareInfo(), [&](const SocialShareInfo&, int status, const std::string& message) {
        heard = std::to_string(status) + " " + message;
    });
    handler.finish("why");
    EXPECT_EQ(heard, "1 why");
    EXPECT_EQ(handler.userId(), "");
}

TEST(SocialHandler, ARegisteredHandlerIsMadeForItsNameAndAsked) {
    FactoryRegistry::registerClass("test_network", &createFactoryObject<LoggedInHandler>);
    // A widget or any other factory class under the name is no handler.
    FactoryRegistry::registerClass("not_a_handler", [] { return static_cast<im::FactoryObject*>(nullptr); });
    EXPECT_EQ(findSocialHandler("not_a_handler"), nullptr);

    std::unique_ptr<SocialHandler> handler(findSocialHandler("Test_Network"));
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->getNetwork(), "test_network");
    g_loggedIn = false;
    EXPECT_FALSE(isSocialNetworkConnected("test_network"));
    g_loggedIn = true;
    EXPECT_TRUE(isSocialNetworkConnected("test_network"));
}

TEST(SocialHandler, KeepsTheRequestAndItsCompletion) {
    LoggedInHandler handler;
    EXPECT_FALSE(handler.completion());
    SocialShareInfo request("facebook", "", "", "https://example.com/page");
    request.action = "check_like";
    request.tag = "shop_bonus_2";
    int heard = -1;
    std::string tag;
    handler.setRequest(request, [&](const SocialShareInfo& answered, int status, const std::string&) {
        heard = status;
        tag = answered.tag;
    });
    EXPECT_EQ(handler.request().action, "check_like");
    EXPECT_EQ(handler.request().link, "https://example.com/page");
    handler.request().value = "true";
    handler.completion()(handler.request(), 0, std::string());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(tag, "shop_bonus_2");
}
