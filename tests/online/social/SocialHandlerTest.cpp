// Finding a network's handler through the object factory: the networks of
// this build have none and answer as not connected; a handler registered
// under a name is made for it (letter case ignored) and asked; a request
// handed to a handler is kept with its completion.

#include "online/social/SocialHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/FactoryRegistry.h"

namespace {

bool g_loggedIn = false;

class LoggedInHandler : public SocialHandler {
public:
    LoggedInHandler() : SocialHandler("test_network") {}
    bool isConnected() override { return g_loggedIn; }
};

}  // namespace

TEST(SocialHandler, TheNetworksOfThisBuildHaveNoHandlerAndAreNotConnected) {
    for (const char* network : {"facebook", "twitter", "googleplus", "ms_share", ""}) {
        SCOPED_TRACE(network);
        EXPECT_EQ(findSocialHandler(network), nullptr);
        EXPECT_FALSE(isSocialNetworkConnected(network));
    }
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
    SocialShareInfo request{"facebook", "", "", "https://example.com/page", "check_like", "", "shop_bonus_2"};
    int heard = -1;
    std::string tag;
    handler.setRequest(request, [&](const SocialShareInfo& answered, int error) {
        heard = error;
        tag = answered.tag;
    });
    EXPECT_EQ(handler.request().action, "check_like");
    EXPECT_EQ(handler.request().link, "https://example.com/page");
    handler.request().answer = "true";
    handler.completion()(handler.request(), 0);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(tag, "shop_bonus_2");
}
