/*
 * Runs social handlers one at a time. push either starts a handler or parks it. onRequestFinished,
 * reached once per request through the handler's finishRequest, deletes the handler and promotes
 * the oldest waiting one. Every start and every delete happens after the lock is released.
 */
#include "online/social/SocialRequestQueue.h"

#include "utils/ofLog.h"
#include "online/social/SocialHandler.h"

#include <utility>

void SocialRequestQueue::push(std::unique_ptr<SocialHandler> handler) {
    if (!handler) return;
    SocialHandler* start = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_current) {
            m_pending.push_back(std::move(handler));
        } else {
            m_current = std::move(handler);
            start = m_current.get();
        }
    }
    // This runs outside the lock because execute may end the request at once, and
    // onRequestFinished then takes this std::mutex, which one thread cannot lock twice.
    if (start) start->execute();
}

void SocialRequestQueue::onRequestFinished(SocialHandler* handler) {
    if (!handler) return;
    std::unique_ptr<SocialHandler> finished;
    SocialHandler* start = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A waiting handler can end before it ever starts; it is then taken out of the queue and
        // never runs.
        if (m_current.get() == handler) {
            finished = std::move(m_current);
        } else {
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                if (it->get() != handler) continue;
                finished = std::move(*it);
                m_pending.erase(it);
                break;
            }
        }
        // Only the end of the running request frees the slot; when a waiting one ended, the
        // running handler keeps the slot.
        if (!m_current && !m_pending.empty()) {
            m_current = std::move(m_pending.front());
            m_pending.pop_front();
            start = m_current.get();
        }
    }
    if (!finished) {
        logMessage(OF_WARNING, "SocialRequestQueue: a request ended that the queue does not hold; ignored");
    }
    // The finished handler goes before the next one starts, as the next one
    // may end at once and find the queue idle again.
    finished.reset();
    if (start) start->execute();
}

void SocialRequestQueue::request(const SocialShareInfo& record, SocialRequestCallback callback) {
    // findSocialHandler hands over ownership, so the handler is wrapped at once.
    std::unique_ptr<SocialHandler> handler(findSocialHandler(record.network));
    // A network without a handler in this build: nobody is told.
    if (!handler) return;
    handler->setRequest(record, std::move(callback));
    push(std::move(handler));
}

void SocialRequestQueue::connect(const std::string& network, SocialRequestCallback callback) {
    SocialShareInfo record;
    record.network = network;
    record.action = "connect";
    request(record, std::move(callback));
}

SocialHandler* SocialRequestQueue::current() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_current.get();
}

size_t SocialRequestQueue::waiting() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pending.size();
}
