#include "online/social/SocialHandler.h"

#include "core/FactoryRegistry.h"
#include "online/social/SocialRequestQueue.h"

#include <memory>
#include <utility>

SocialHandler::SocialHandler(std::string network) : m_network(std::move(network)) {
    // Made now, so that taking a token later only copies it.
    (void)m_life.token();
}

SocialHandler::~SocialHandler() { m_life.markDead(); }

void SocialHandler::execute() { finishRequest(); }

void SocialHandler::finishRequest() { SocialRequestQueue::instance()->onRequestFinished(this); }

void SocialHandler::setRequest(const SocialShareInfo& request, SocialCompletion completion) {
    m_request = request;
    m_completion = std::move(completion);
}

SocialHandler* findSocialHandler(const std::string& network) {
    if (network.empty()) return nullptr;
    return FactoryRegistry::create<SocialHandler>(network);
}

bool isSocialNetworkConnected(const std::string& network) {
    const std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
    return handler && handler->isConnected();
}
