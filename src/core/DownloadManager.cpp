#include "core/DownloadManager.h"

#include "core/AppServices.h"
#include "core/MemoryZip.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<DownloadManager*> g_manager{nullptr};

} // namespace

DownloadTask::DownloadTask(DownloadManagerDelegate* delegate, const std::string& url, const std::string& localPath) {
    size_t slash = url.find_last_of('/');
    m_remoteFolder = slash == std::string::npos ? std::string() : url.substr(0, slash + 1);
    std::string fileName = slash == std::string::npos ? url : url.substr(slash + 1);
    size_t dot = url.find_last_of('.');
    m_extension = dot == std::string::npos ? std::string() : url.substr(dot + 1);
    size_t nameDot = fileName.find_last_of('.');
    m_remoteName = nameDot == std::string::npos ? fileName : fileName.substr(0, nameDot);

    size_t localSlash = localPath.find_last_of('/');
    m_localFolder = localSlash == std::string::npos ? std::string() : localPath.substr(0, localSlash + 1);
    std::string localFile = localSlash == std::string::npos ? localPath : localPath.substr(localSlash + 1);
    size_t localDot = localFile.find_last_of('.');
    m_localName = localDot == std::string::npos ? localFile : localFile.substr(0, localDot);

    // The data folder is fixed when the download is asked for, so a reply
    // lands where the caller expected even if the folder changes meanwhile.
    AppServices* services = appServices();
    m_hasServices = services != nullptr;
    std::string relative = m_localFolder + m_localName + "." + m_extension;
    m_localPath = services ? services->dataPath(relative) : relative;

    addDelegate(delegate);
}

std::string DownloadTask::getUrl() const { return m_remoteFolder + m_remoteName + "." + m_extension; }

bool DownloadTask::isValid() const {
    if (m_remoteFolder.empty() || m_remoteName.empty() || m_extension.empty() || m_localName.empty()) return false;
    // The extension comes from the address and the local path from promotion
    // data: either could carry "../" or an absolute path otherwise. An
    // extension is one name part; a "/" in it means the file name had none.
    if (m_extension.find('/') != std::string::npos) return false;
    return m_hasServices && MemoryZip::isPlainEntryName(m_localFolder + m_localName + "." + m_extension);
}

void DownloadTask::addDelegate(DownloadManagerDelegate* delegate) {
    if (!delegate) return;
    if (std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end()) return;
    m_delegates.push_back(delegate);
}

DownloadManager* getDownloadManager() { return g_manager.load(std::memory_order_acquire); }

void installDownloadManager(std::unique_ptr<DownloadManager> manager) {
    // The old manager goes first, so two never run side by side.
    delete g_manager.exchange(nullptr, std::memory_order_acq_rel);
    g_manager.store(manager.release(), std::memory_order_release);
}
