/*
 * Holds the request and callback each network handler works on, with the base dispatch, the
 * reporting helpers and the lifetime token that queued replies check. Finished requests are handed
 * back to the request queue. Handlers are made by name through the factory registry, and the free
 * helpers own and delete the ones they make.
 */
#include "online/social/SocialHandler.h"

#include "core/FactoryRegistry.h"
#include "online/social/SocialRequestQueue.h"
#include "utils/ofLog.h"

#include <atomic>
#include <memory>
#include <utility>

namespace {

// Atomic so the box can be set and read from different threads without a lock.
std::atomic<SocialMessageBox> g_messageBox{nullptr};

}  // namespace

void setSocialMessageBox(SocialMessageBox show) { g_messageBox = show; }

void showSocialMessageBox(const std::string& textKey, const std::string& buttonKey) {
    // Loaded once so the null test and the call use the same function.
    SocialMessageBox show = g_messageBox;
    if (!show) {
        logMessage(OF_NOTICE, "social: no message box for \"%s\"", textKey.c_str());
        return;
    }
    show(textKey, buttonKey);
}

// A request with only a network is a disconnect; the ones with text are shares.
SocialShareInfo::SocialShareInfo(std::string network) : network(std::move(network)), action("disconnect") {}

SocialShareInfo::SocialShareInfo(std::string network, std::string text)
    : network(std::move(network)), text(std::move(text)), action("share") {}

SocialShareInfo::SocialShareInfo(std::string network, std::string text, std::string picture, std::string link)
    : network(std::move(network)), text(std::move(text)), picture(std::move(picture)), link(std::move(link)),
      action("share") {}

SocialHandler::SocialHandler(std::string network) : m_network(std::move(network)) {
    // Made now, so that taking a token later only copies it.
    (void)m_life.token();
}

// Tokens taken from m_life now report dead, so reply tasks still queued skip this handler.
SocialHandler::~SocialHandler() { m_life.markDead(); }

void SocialHandler::execute() {
    if (m_request.action == "share") {
        share();
    } else if (m_request.action == "connect") {
        connect();
    } else {
        finishRequest();
    }
}

// Status 1 is failure; success is reported through tell with 0.
void SocialHandler::finish(const std::string& message) { tell(1, message); }

void SocialHandler::tell(int status, const std::string& message) {
    // With no callback, results are silently dropped.
    if (m_callback) m_callback(m_request, status, message);
}

void SocialHandler::finishRequest() { SocialRequestQueue::instance()->onRequestFinished(this); }

void SocialHandler::setRequest(const SocialShareInfo& request, SocialRequestCallback callback) {
    m_request = request;
    m_callback = std::move(callback);
}

SocialHandler* findSocialHandler(const std::string& network) {
    if (network.empty()) return nullptr;
    // The caller owns the handler returned and deletes it, as the two functions below do through
    // unique_ptr.
    return FactoryRegistry::create<SocialHandler>(network);
}

bool isSocialNetworkConnected(const std::string& network) {
    // A new handler per query, so the answer comes from the stored settings, not from a running
    // request.
    const std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
    return handler && handler->isConnected();
}

std::string getSocialHandlerString(const std::string& network) {
    const std::unique_ptr<SocialHandler> handler(findSocialHandler(network));
    return handler ? handler->userId() : std::string();
}
