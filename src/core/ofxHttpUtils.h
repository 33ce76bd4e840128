#pragma once
// The one HTTP client of the process. Callers queue request records (a
// URL-encoded form POST, or a GET through HttpTransport): the records of one
// listener go out one at a time in order, and those of different listeners
// side by side (a few at once, each on a helper thread), so that one slow
// peer holds back only its own caller. Callers also start immediate
// requests, which run on the worker's event loop. Every reply is capped
// (HttpForm::maxReplyBytes, the immediate request's cap) and every exchange
// bounded in time (HttpTimeouts). Every result reaches the named listener on
// the worker thread. The process-wide client is instance(); tests make their
// own.

#include "core/ofxHttpTypes.h"
#include "utils/Mutex.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>

struct event_base;
struct evdns_base;
struct evhttp_request;

class ofxHttpUtils {
public:
    // Made on first use; its worker is stopped and joined at exit.
    static ofxHttpUtils& instance();

    // Starts the worker at once.
    explicit ofxHttpUtils(const HttpTimeouts& timeouts = HttpTimeouts());
    ~ofxHttpUtils();
    ofxHttpUtils(const ofxHttpUtils&) = delete;
    ofxHttpUtils& operator=(const ofxHttpUtils&) = delete;

    // Queues a copy. Safe from any thread, listeners' callbacks included.
    void addForm(const HttpForm& form);
    // Queues a GET of exactly this address.
    void addUrl(const std::string& url, ofxHttpEventListener* listener,
                size_t maxReplyBytes = kHttpDefaultReplyBytes);

    // Starts a request on the event loop: method code 1, 2, 8 or 16, host as
    // "name" or "name:port", scheme "http" (also when empty) or "https", with
    // or without "://". Sends "Host" and "Content-Type: text/plain" unless the
    // map holds those exact keys, then the map's headers. Returns 0 when
    // started and -1 for a bad method, host or scheme; a request that fails
    // in any way, including that, reaches newError with status 418. Any 2xx
    // reply reaches newResponse, every other one newError, body whole. A
    // reply past maxReplyBytes, or one not whole within the whole-exchange
    // time, is cut off and ends like a request without an answer.
    int sendLibeventRequest(int method, const std::string& host, const std::string& uri,
                            const std::map<std::string, std::string>& headers,
                            const std::string& body, ofxHttpEventListener* listener,
                            const std::string& scheme = "http", size_t maxReplyBytes = kHttpDefaultReplyBytes);

    void setVerbose(bool verbose);

    // For tests and benchmarks: no queued record waits or is in flight, and
    // every answer of one has been handed to its listener.
    bool queueIsIdle() const { return m_queuedOrInFlight.load() == 0; }

    // Stops the worker and waits for it. Queued requests in flight are
    // finished (bounded by their time-outs); records still queued and immediate
    // requests not yet answered are dropped without a call. Called by the
    // destructor; from a listener it only asks the worker to stop.
    void stop();

    // How many queued records may be in flight at once (each of another
    // listener).
    static constexpr size_t kMostInFlight = 4;

private:
    struct Immediate;
    // A queued record on its way: sent on a helper thread, answered on the
    // worker.
    struct InFlight {
        HttpForm form;
        std::thread thread;
        bool answered = false;  // guarded by m_queueLock from the helper's end
        ofxHttpResponse response;
        bool isResponse = false;
    };

    void threadedFunction();
    void runEventLoop();
    void reapImmediates();
    // Starts every queued record whose listener has none in flight, in queue
    // order, up to kMostInFlight; then hands the finished ones' results to
    // their listeners. Worker only.
    void startQueued();
    void deliverFinished(bool waitForAll);
    // The exchange of one record, on its helper thread; true with a reply.
    bool sendForm(const HttpForm& form, ofxHttpResponse& response);
    bool postForm(const HttpForm& form, ofxHttpResponse& response);
    void wakeWorker();
    // Ends a loop run that waits for an immediate answer, so the worker
    // turns to the queue.
    void breakEventLoop();

    static void onStart(int fd, short what, void* arg);
    static void onReply(evhttp_request* request, void* arg);
    static void onTlsDone(int fd, short what, void* arg);
    static void onDeadline(int fd, short what, void* arg);
    static void onRequestError(int error, void* arg);
    static void onBreak(int fd, short what, void* arg);
    void startImmediate(Immediate& request);
    // A null reply means no answer: the listener gets the 418 result.
    void finishImmediate(Immediate& request, ofxHttpResponse* reply, const char* why = nullptr);

    const HttpTimeouts m_timeouts;
    std::atomic<bool> m_verbose{false};

    Mutex m_queueLock;  // guards m_queue, m_poked and the records' answered flags
    std::condition_variable_any m_wake;
    std::deque<HttpForm> m_queue;
    bool m_poked = false;
    // Worker only.
    std::list<std::unique_ptr<InFlight>> m_inFlight;
    std::atomic<size_t> m_queuedOrInFlight{0};

    // Made by the constructor; used only on the worker once it runs, apart
    // from the thread-safe hand-over of immediate requests.
    event_base* m_base = nullptr;
    evdns_base* m_dns = nullptr;

    Mutex m_immediateLock;  // guards the list, not the requests in it
    std::list<std::unique_ptr<Immediate>> m_immediates;

    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
