#include "core/CommonDownloadManager.h"

#include "core/Device.h"
#include "core/HttpListenerGate.h"
#include "core/HttpTransport.h"
#include "core/ofxHttpUtils.h"
#include "utils/ofLog.h"

#include <utility>

CommonDownloadManager::CommonDownloadManager(ofxHttpUtils* http)
    : m_http(http ? http : &ofxHttpUtils::instance()), m_gate(HttpListenerGate::make(this)) {}

CommonDownloadManager::~CommonDownloadManager() {
    m_gate->close();
    cancelAll();
}

void CommonDownloadManager::cancelAll() {
    ScopedLock lock(m_lock);
    m_tasks.clear();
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
        for (const auto& queued : m_tasks) {
            // The running download keeps its own delegates only.
            if (queued->getUrl() == address && queued->getLocalPath() == task->getLocalPath()) return false;
        }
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
            taken.push_back(std::move(*it));
            it = m_tasks.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void CommonDownloadManager::fail(DownloadTask& task, const std::string& url, const std::string& reason) {
    for (DownloadManagerDelegate* delegate : task.delegates()) delegate->downloadFailed(url, reason);
}

void CommonDownloadManager::newResponse(ofxHttpResponse& response) {
    std::string url = replyAddress(response);
    // An error page is not the file: it must neither be written nor keep the
    // address blocked for later requests.
    if (response.status != 200) {
        std::string reason = response.reason.empty() ? "HTTP status " + std::to_string(response.status)
                                                     : response.reason;
        logMessage(OF_WARNING, "DownloadManager: %s answered %d", httpUrlForLog(url).c_str(), response.status);
        for (auto& task : takeTasks(url)) fail(*task, url, reason);
        return;
    }

    Device* device = getDevice();
    for (auto& task : takeTasks(url)) {
        std::string path = task->getLocalPath();
        size_t slash = path.find_last_of('/');
        if (device && slash != std::string::npos && slash > 0) device->createDirectory(path.substr(0, slash));
        // The device writes beside the target and renames, so a failed write
        // leaves the old file (or none), never a partial one.
        if (!device || !device->writeDocument(path, response.body)) {
            logMessage(OF_ERROR, "DownloadManager: could not write %s", path.c_str());
            fail(*task, url, "could not write " + path);
            continue;
        }
        for (DownloadManagerDelegate* delegate : task->delegates()) delegate->downloadFinished(url, path);
    }
}

void CommonDownloadManager::newError(ofxHttpResponse& response) {
    std::string url = replyAddress(response);
    for (auto& task : takeTasks(url)) fail(*task, url, response.reason);
}
