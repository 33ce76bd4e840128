#include "core/CommonDownloadManager.h"

#include "core/Device.h"
#include "core/HttpListenerGate.h"
#include "core/HttpTransport.h"
#include "core/ofxHttpUtils.h"
#include "utils/ofLog.h"

#include <utility>

namespace {

// The local file's extension is all the address holds after its last ".":
// a query rides along with it, tokens and all, or is the whole of it when
// the query holds a "." itself. A log line names the file as the address
// without its query would have named it.
std::string pathForLog(const DownloadTask& task) {
    const std::string path = task.getLocalPath();
    // Up to the "." before the extension.
    std::string shown = path.substr(0, path.size() - task.extension().size());
    const std::string address = httpUrlForLog(task.getUrl());
    const size_t dot = address.find_last_of("./");
    if (dot != std::string::npos && address[dot] == '.')
        shown += address.substr(dot + 1);
    else
        shown.pop_back();
    return shown;
}

}  // namespace

CommonDownloadManager::CommonDownloadManager(ofxHttpUtils* http)
    : m_http(http ? http : &ofxHttpUtils::instance()), m_gate(HttpListenerGate::make(this)) {}

CommonDownloadManager::~CommonDownloadManager() {
    m_gate->close();
    cancelAll();
}

void CommonDownloadManager::cancelAll() {
    ScopedLock lock(m_lock);
    m_tasks.clear();
    m_queued.clear();
}

void CommonDownloadManager::configure(int) {}

bool CommonDownloadManager::spareQuery() { return false; }

void CommonDownloadManager::start() {}

bool CommonDownloadManager::download(const std::string& url, const std::string& localPath,
                                     DownloadManagerDelegate* delegate) {
    Device* device = getDevice();
    if (!device || !device->isNetworkAvailable()) return false;

    std::unique_ptr<DownloadTask> task(new DownloadTask(delegate, url, localPath));
    if (!task->isValid()) {
        logMessage(OF_WARNING, "DownloadManager: refused to fetch %s into \"%s\"", httpUrlForLog(url).c_str(),
                   localPath.c_str());
        return false;
    }
    std::string address = task->getUrl();
    {
        ScopedLock lock(m_lock);
        // The running download keeps its own delegates only.
        if (!m_queued.emplace(address, task->getLocalPath()).second) return false;
        m_tasks.push_back(std::move(task));
        // Under the lock, so that the order of m_sent is the client's order.
        m_sent.push_back(address);
        m_http->addUrl(address, m_gate, kHttpPictureReplyBytes);
    }
    return true;
}

bool CommonDownloadManager::isDownloadingInto(const std::string& localFolder) {
    ScopedLock lock(m_lock);
    for (const auto& task : m_tasks) {
        if (task->localFolder() == localFolder) return true;
    }
    return false;
}

std::string CommonDownloadManager::replyAddress(const ofxHttpResponse& response) {
    ScopedLock lock(m_lock);
    if (m_sent.empty()) return response.url;
    std::string address = std::move(m_sent.front());
    m_sent.pop_front();
    return address;
}

std::vector<std::unique_ptr<DownloadTask>> CommonDownloadManager::takeTasks(const std::string& url) {
    std::vector<std::unique_ptr<DownloadTask>> taken;
    ScopedLock lock(m_lock);
    for (auto it = m_tasks.begin(); it != m_tasks.end();) {
        if ((*it)->getUrl() == url) {
            m_queued.erase({url, (*it)->getLocalPath()});
            taken.push_back(std::move(*it));
            it = m_tasks.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void CommonDownloadManager::logFailure(int level, const std::string& url, const std::string& cause) {
    logMessage(level, "DownloadManager: %s failed: %s", httpUrlForLog(url).c_str(), cause.c_str());
}

void CommonDownloadManager::fail(DownloadTask& task, const std::string& url, const std::string& cause) {
    for (DownloadManagerDelegate* delegate : task.delegates()) delegate->downloadFailed(url, cause);
}

void CommonDownloadManager::newResponse(ofxHttpResponse& response) {
    std::string url = replyAddress(response);
    std::vector<std::unique_ptr<DownloadTask>> tasks = takeTasks(url);
    // An error page is not the file: it must neither be written nor keep the
    // address blocked for later requests.
    if (response.status != 200) {
        std::string cause = "HTTP status " + std::to_string(response.status);
        if (!response.reason.empty()) cause += " (" + response.reason + ")";
        // A reply nobody waits for (cancelled, or a second request of an
        // address whose first reply ended its tasks) fails no download.
        if (!tasks.empty()) logFailure(OF_WARNING, url, cause);
        for (auto& task : tasks) fail(*task, url, cause);
        return;
    }

    Device* device = getDevice();
    for (auto& task : tasks) {
        std::string path = task->getLocalPath();
        size_t slash = path.find_last_of('/');
        if (device && slash != std::string::npos && slash > 0) device->createDirectory(path.substr(0, slash));
        // The device writes beside the target and renames, so a failed write
        // leaves the old file (or none), never a partial one.
        if (!device || !device->writeDocument(path, response.body)) {
            const std::string cause = "could not write " + pathForLog(*task);
            logFailure(OF_ERROR, url, cause);
            fail(*task, url, cause);
            continue;
        }
        for (DownloadManagerDelegate* delegate : task->delegates()) delegate->downloadFinished(url, path);
    }
}

void CommonDownloadManager::newError(ofxHttpResponse& response) {
    std::string url = replyAddress(response);
    std::vector<std::unique_ptr<DownloadTask>> tasks = takeTasks(url);
    // The client's name for the step that failed; its own line just before
    // gave the system's words for it.
    const std::string cause = response.reason.empty() ? "no answer" : response.reason;
    if (!tasks.empty()) logFailure(OF_WARNING, url, cause);
    for (auto& task : tasks) fail(*task, url, cause);
}
