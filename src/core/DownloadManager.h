#pragma once
// Fetches remote files (promotion content and pictures) into the player's data
// folder and tells delegates when each one has arrived or failed. The
// application makes one manager at start-up and installs it with
// installDownloadManager; CommonDownloadManager is the implementation.
// Delegates are called on the HTTP worker thread.

#include <memory>
#include <string>
#include <vector>

// Told about one download. A delegate must outlive the downloads it asked for,
// or the manager's cancelAll must run first.
class DownloadManagerDelegate {
public:
    virtual ~DownloadManagerDelegate() = default;
    virtual void downloadFinished(const std::string& url, const std::string& localPath) = 0;
    virtual void downloadFailed(const std::string& url, const std::string& reason) = 0;
};

// One download: the address split into folder, name and extension, and the
// local path split into folder and name. The local file always takes the
// remote file's extension.
class DownloadTask {
public:
    // Splits both texts and adds the delegate when it is not null. The local
    // path is relative to the data folder of the application at this moment.
    DownloadTask(DownloadManagerDelegate* delegate, const std::string& url, const std::string& localPath);

    // Remote folder + name + "." + extension: the address as passed.
    std::string getUrl() const;
    // The data folder joined with local folder + local name + "." + extension.
    std::string getLocalPath() const { return m_localPath; }
    // Folder, name and extension all present, and the local part (local
    // folder + name + "." + extension) a plain relative path: nothing from a
    // server or a data file may write outside the data folder.
    bool isValid() const;

    void addDelegate(DownloadManagerDelegate* delegate);
    const std::vector<DownloadManagerDelegate*>& delegates() const { return m_delegates; }

    const std::string& remoteFolder() const { return m_remoteFolder; }
    const std::string& remoteName() const { return m_remoteName; }
    const std::string& extension() const { return m_extension; }
    const std::string& localFolder() const { return m_localFolder; }
    const std::string& localName() const { return m_localName; }

private:
    std::vector<DownloadManagerDelegate*> m_delegates;
    std::string m_remoteFolder;
    std::string m_remoteName;
    std::string m_extension;
    std::string m_localFolder;
    std::string m_localName;
    std::string m_localPath;
    bool m_hasServices = false;
};

class DownloadManager {
public:
    // Forgets every queued download without telling anyone; replies that
    // arrive later for them are ignored.
    virtual void cancelAll() = 0;
    virtual ~DownloadManager() = default;
    virtual void configure(int value) = 0;
    // Always false.
    virtual bool spareQuery() = 0;
    virtual void start() = 0;
    // Queues a GET of url whose body goes to the local path (relative to the
    // data folder, its extension replaced by the address's). False, with
    // nothing queued, without network, for an address or path that does not
    // split into the needed parts or would leave the data folder, and while
    // the same address is already being fetched into the same path.
    virtual bool download(const std::string& url, const std::string& localPath,
                          DownloadManagerDelegate* delegate) = 0;
    // True while a queued download goes into this local folder (the part of
    // the local path up to and including its last "/").
    virtual bool isDownloadingInto(const std::string& localFolder) = 0;
};

// The process-wide manager; null until one is installed. Installing deletes
// the earlier manager first, then stores the new one; nullptr only removes.
DownloadManager* getDownloadManager();
void installDownloadManager(std::unique_ptr<DownloadManager> manager);
