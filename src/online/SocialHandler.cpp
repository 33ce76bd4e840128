#include "online/SocialHandler.h"

#include "online/SocialRequestQueue.h"

#include <utility>

SocialHandler::SocialHandler(std::string network) : m_network(std::move(network)) {
    // Made now, so that taking a token later only copies it.
    (void)m_life.token();
}

SocialHandler::~SocialHandler() { m_life.markDead(); }

void SocialHandler::execute() { finishRequest(); }

void SocialHandler::finishRequest() { SocialRequestQueue::instance()->onRequestFinished(this); }
