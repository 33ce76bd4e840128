#pragma once
// The client of the analytics service's REST interface: an init request at
// every run, a user event at every launch, a design event for the first start
// and for every discovered element, and a session end when the player leaves
// through the main menu. Requests are JSON bodies signed with an HMAC of the
// exact bytes sent, queued in memory and sent one at a time from the frame;
// a refused one is retried every 15 s and holds the later ones back. The
// application creates it while loading, owns it, advances it every frame and
// deletes it at shut-down.
//
// Events queue requests on the thread that raises them (the loader thread for
// the launch); answers arrive on the HTTP worker. One lock guards the queue,
// the in-flight flag and the server's clock offset; the frame only tries it.

#include "core/EventListener.h"
#include "core/ofxHttpTypes.h"
#include "utils/Mutex.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

class HttpListenerGate;
class ofxHttpUtils;

class GameAnalytics : public ofxHttpEventListener, public EventListener {
public:
    static constexpr double kDelayAfterSuccess = 300.0;
    static constexpr double kDelayAfterFailure = 15000.0;
    static constexpr char kSdkVersion[] = "rest api v2";
    // Past this many waiting requests the oldest event that is not in flight
    // gives way: with no host set (or a host that never answers) nothing
    // leaves the queue for the whole session.
    static constexpr size_t kMaxQueued = 100;

    // The keys and hosts come from the settings when start() runs; http is
    // the process-wide client unless a test gives its own.
    explicit GameAnalytics(ofxHttpUtils* http = nullptr);
    // Leaves the bus first; an answer still on its way reaches nobody.
    ~GameAnalytics() override;
    GameAnalytics(const GameAnalytics&) = delete;
    GameAnalytics& operator=(const GameAnalytics&) = delete;

    // Once, after construction: a new session id, the listeners, the run
    // counter and the init request, which is therefore first in the queue.
    void start();
    // Main thread, once a frame: counts the delay down and, when the lock is
    // free, sends the front request once it is due and nothing is in flight.
    virtual void update(double elapsedMs);
    virtual void queueRequest(const std::string& path, const std::string& body);

    // HTTP worker.
    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;

    bool onEvent(Event* event) override;

    // The events path of the configured game key ("/v2/<key>/events").
    const std::string& eventsPath() const { return m_eventsPath; }
    // The body that goes on the wire for a queued pair: an events body gains
    // "client_ts" in its first element; any other body is sent as queued.
    std::string bodyToSend(const std::string& path, const std::string& body);
    // The request's headers for that body, signature included.
    std::map<std::string, std::string> headersFor(const std::string& body) const;

    // For tests and benchmarks: the queue front first, and the state the
    // answers leave.
    std::vector<std::pair<std::string, std::string>> queued();
    bool isInFlight();
    double delay() const { return m_delay.load(); }
    int32_t serverOffset();
    // The lock of the queue, so a caller can show that the frame never waits.
    Mutex& queueLock() { return m_lock; }

private:
    void sendInit();
    void onLaunch();
    void onExit();
    void onElementDiscovered();
    void designEvent(const std::string& eventId, int32_t value);
    // The annotations every event carries, as the members of a JSON object
    // written compactly, without its braces.
    std::string defaultAnnotations();
    std::string userId();
    std::string sessionId();
    void resetSessionId();
    void queueEvent(const std::string& members);
    void countDown(double elapsedMs);
    // "host[:port]" of the endpoint in use; empty when no usable one is set.
    std::string endpointHost();

    ofxHttpUtils* m_http;
    HttpListenerGate* m_gate;
    std::string m_gameKey;
    std::string m_secretKey;
    std::string m_sandboxKey;
    std::string m_host;
    std::string m_sandboxHost;
    std::string m_eventsPath;
    bool m_hostLogged = false;

    Mutex m_lock;
    std::deque<std::pair<std::string, std::string>> m_queue;
    bool m_inFlight = false;
    int32_t m_serverOffset = 0;
    // Counted down by the frame without the lock; set by the answers.
    std::atomic<double> m_delay{0.0};
    int32_t m_sessionStart = 0;
};
