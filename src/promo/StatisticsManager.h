#pragma once
// The queue of usage statistics sent to the game server's statistics script.
// Each statistic is one signed request, sent one at a time from the frame,
// retried after failures, capped at 100 and, from the moment the window loses
// focus until it is back, kept in "statistics.xml" so that it outlives the
// process. The application creates it while loading, owns it, advances it
// every frame and deletes it at shut-down.
//
// Statistics are queued from the main thread, the loader thread and the HTTP
// worker; answers arrive on the HTTP worker. One lock guards the queue and
// the in-flight state; the frame only ever tries it, so it never waits.

#include "core/ofxHttpTypes.h"
#include "promo/StatisticsHost.h"
#include "utils/Mutex.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HttpListenerGate;
class Networking;

class StatisticsManager : public ofxHttpEventListener {
public:
    static constexpr double kDelayAfterSuccess = 300.0;
    static constexpr double kDelayAfterFailure = 15000.0;
    static constexpr size_t kMaxQueued = 100;
    static constexpr char kQueueFile[] = "statistics.xml";

    // networking signs and sends (null sends nothing); host answers what the
    // game knows (null: no language, no progress, no goods). Loads the queue
    // file of the data folder.
    StatisticsManager(Networking* networking, std::unique_ptr<StatisticsHost> host);
    // Sends and saves nothing; an answer still on its way reaches nobody.
    ~StatisticsManager() override;
    StatisticsManager(const StatisticsManager&) = delete;
    StatisticsManager& operator=(const StatisticsManager&) = delete;

    // Called once after construction.
    virtual void start() {}

    // The statistic with a percent-encoded amount, as a GET.
    void sendEvent(const std::string& event, const std::string& amount);
    // The statistic travels with the form's method (a GET when it is 0) and
    // fields; the oldest request goes when 100 are queued.
    void queueRequest(const std::string& event, const std::string& amount, HttpForm form);
    // Main thread, once a frame: counts the delay down and sends the front
    // request when it is due and nothing is in flight.
    void update(double elapsedMs);

    // HTTP worker: only the status is read.
    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;

    // Focus lost: queues the goods as "STAT_APPLICATION_CLOSE" and keeps the
    // file written after every change until stopSaving.
    void onApplicationClose();
    void stopSaving();

    // Hands the whole queue to the background writer.
    void saveQueue();
    // Appends what the file holds, in file order and without the cap; a
    // missing file is no queue, a broken one is logged and kept beside.
    void loadQueue();

    // "&udid=..." up to the device's extra pairs, as every statistic carries it.
    std::string commonParams();
    StatisticsHost* host() const { return m_host.get(); }

    // For tests and benchmarks: what is queued, front first, and the state
    // the answers leave.
    std::vector<HttpForm> queuedForms();
    bool isInFlight();
    // How many requests have been handed to the network so far.
    uint64_t sentCount();
    bool savesOnChange();
    // The lock of the queue, so a caller can show that the frame never waits.
    Mutex& queueLock() { return m_lock; }

private:
    struct Entry {
        HttpForm form;
        uint64_t sequence = 0;
    };

    void append(HttpForm form, bool capped);
    void answered(bool success);
    void countDown(double elapsedMs);
    void setDelay(double delayMs) { m_delay.store(delayMs); }

    Networking* m_networking;
    std::unique_ptr<StatisticsHost> m_host;
    // Stands in for the manager as the HTTP listener of its requests and
    // outlives it: the HTTP client may answer after the manager is gone.
    HttpListenerGate* m_gate;

    Mutex m_lock;
    std::deque<Entry> m_queue;
    uint64_t m_nextSequence = 1;
    // The request in flight by its sequence number, 0 for none: when the cap
    // drops it meanwhile, its answer removes nothing else.
    uint64_t m_inFlight = 0;
    uint64_t m_sent = 0;
    bool m_saveOnChange = false;
    // Counted down by the frame without the lock; set by the answers.
    std::atomic<double> m_delay{0.0};

    // Saves hand their snapshots over in the order they were taken, so an
    // older one never lands after a newer one.
    std::mutex m_saveLock;
    uint64_t m_snapshots = 0;
    uint64_t m_savedSnapshot = 0;
};
