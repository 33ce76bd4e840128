#pragma once
// The download manager: one queued GET per distinct download on the threaded
// HTTP client, the body written through the Device, the delegates told on the
// HTTP worker thread. The list of running downloads has its own lock, never
// held while writing files or calling delegates.

#include "core/DownloadManager.h"
#include "core/ofxHttpTypes.h"
#include "utils/Mutex.h"

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class HttpListenerGate;
class ofxHttpUtils;

class CommonDownloadManager : public DownloadManager, public ofxHttpEventListener {
public:
    // Requests go to the given client, or to the process-wide one when null.
    explicit CommonDownloadManager(ofxHttpUtils* http = nullptr);

    void cancelAll() override;
    // Cancels everything; a reply already being handled is finished first,
    // and later replies for this manager are dropped.
    ~CommonDownloadManager() override;
    // Nothing to set up for this manager.
    void configure(int value) override;
    bool spareQuery() override;
    void start() override;
    bool download(const std::string& url, const std::string& localPath, DownloadManagerDelegate* delegate) override;
    bool isDownloadingInto(const std::string& localFolder) override;

    // Replies of the HTTP client. Only status 200 is a download; any other
    // status, a transport failure and a failed write are failures, and each
    // ends every task of that address. Each failure is one log line, the
    // address (without its query) and the cause the delegates are given:
    // "HTTP status 404 (Not Found)", the client's text of a transport
    // failure, or "could not write <path>" for each path not written.
    void newResponse(ofxHttpResponse& response) override;
    void newError(ofxHttpResponse& response) override;

    CommonDownloadManager(const CommonDownloadManager&) = delete;
    CommonDownloadManager& operator=(const CommonDownloadManager&) = delete;

private:

    // The address a reply answers: the client sends queued requests one at a
    // time in order, so replies come in the order of m_sent. A failed
    // request's record carries no address of its own.
    std::string replyAddress(const ofxHttpResponse& response);
    std::vector<std::unique_ptr<DownloadTask>> takeTasks(const std::string& url);
    static void logFailure(int level, const std::string& url, const std::string& cause);
    static void fail(DownloadTask& task, const std::string& url, const std::string& cause);

    ofxHttpUtils* m_http;
    // The listener the HTTP client holds: it lives for the whole process, so
    // a reply arriving after this manager is gone finds nobody instead of
    // freed memory.
    HttpListenerGate* m_gate;
    Mutex m_lock;  // guards m_tasks, m_queued and m_sent
    std::vector<std::unique_ptr<DownloadTask>> m_tasks;
    // The address and local path of each of m_tasks: a promotion answer may
    // ask for thousands of files at once, each checked against those queued.
    std::set<std::pair<std::string, std::string>> m_queued;
    std::deque<std::string> m_sent;  // addresses queued and not yet answered
};
