#pragma once
// The process-wide queue of social-network requests: one handler runs at a
// time, the others wait in the order they came. The queue owns every handler
// it was given until that handler's request ends. Requests are pushed on the
// main thread and may end on the main or the HTTP thread; handlers are
// started and deleted outside the queue's lock, because starting one may
// end it at once or push further work.

#include "core/Singleton.h"
#include "online/social/SocialHandler.h"

#include <deque>
#include <memory>
#include <mutex>
#include <string>

class SocialRequestQueue : public Singleton<SocialRequestQueue> {
public:
    // Takes the handler; it starts at once when no request runs, else it
    // waits for the ones before it. A null handler is ignored.
    void push(std::unique_ptr<SocialHandler> handler);
    // The handler's request has ended: the handler is deleted and, when no
    // request runs any more, the oldest waiting one starts. A handler the
    // queue does not hold is left alone with a log line: it was never given
    // to the queue, or its request has already ended.
    void onRequestFinished(SocialHandler* handler);
    // Queues the record with a new handler of its network, which tells the
    // callback (none is allowed). A network without a handler queues nothing
    // and tells nobody.
    void request(const SocialShareInfo& record, SocialRequestCallback callback = nullptr);
    // Queues a login to the network: a record of the network with the action
    // "connect".
    void connect(const std::string& network, SocialRequestCallback callback = nullptr);

    // The running request's handler; null while the queue is idle.
    SocialHandler* current() const;
    size_t waiting() const;

private:
    mutable std::mutex m_lock;
    std::unique_ptr<SocialHandler> m_current;
    std::deque<std::unique_ptr<SocialHandler>> m_pending;
};
