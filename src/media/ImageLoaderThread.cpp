#include "media/ImageLoaderThread.h"

#include <utility>

#include "media/ImageManager.h"

ImageLoaderThread::ImageLoaderThread(ImageManager* manager) : m_manager(manager) {}

ImageLoaderThread::~ImageLoaderThread() {
    // The owner has joined the thread already; this only covers an owner that
    // forgot, before the requests and the lock go.
    stopThread();
    waitForThread(false);
}

void ImageLoaderThread::enqueue(const std::string& path, int32_t priority) {
    {
        std::lock_guard<std::mutex> lock(m_requestLock);
        LoadRequest request;
        request.path = path;
        request.priority = priority;
        m_requests.push_back(std::move(request));
    }
    m_wake.notify_one();
}

void ImageLoaderThread::stopRequested() {
    // Taken and let go so that the body is either before its check of the
    // running flag or already waiting when told.
    { std::lock_guard<std::mutex> lock(m_requestLock); }
    m_wake.notify_all();
}

size_t ImageLoaderThread::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_requestLock);
    return m_requests.size();
}

void ImageLoaderThread::threadedFunction() {
    std::unique_lock<std::mutex> lock(m_requestLock);
    while (isThreadRunning()) {
        // Stopping is checked per request too, so that shut-down does not wait
        // for a long queue; what is left is dropped with the thread object.
        while (!m_requests.empty() && isThreadRunning()) {
            LoadRequest request = std::move(m_requests.back());
            m_requests.pop_back();
            lock.unlock();
            m_manager->load(request.path, request.keepPixels, request.isFullPath, 0);
            lock.lock();
        }
        m_wake.wait(lock, [this] { return !m_requests.empty() || !isThreadRunning(); });
    }
}
