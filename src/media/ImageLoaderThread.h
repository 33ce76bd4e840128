#pragma once
// The image cache's background decoder: screens queue the pictures they will
// need, and this thread decodes them into the cache, newest request first,
// so that the screen prepared last is ready first. It never touches the
// graphics layer; the first acquire on the main thread makes the texture.
// The ImageManager owns it, starts it when it is made and stops and joins it
// before it goes.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "kit/ofxThread.h"

class ImageManager;

// One queued picture. The priority is the caller's and is kept, not used.
struct LoadRequest {
    std::string path;
    bool keepPixels = false;
    bool isFullPath = false;
    int32_t priority = 0;
};

class ImageLoaderThread : public ofxThread {
public:
    explicit ImageLoaderThread(ImageManager* manager);
    ~ImageLoaderThread() override;

    // Queues a relative picture path. Takes only the request lock.
    void enqueue(const std::string& path, int32_t priority);
    // Requests not yet taken.
    size_t pendingCount() const;

protected:
    // Serves the newest request until none is left, then waits for the next
    // one or the stop; the request lock is let go before each decode.
    void threadedFunction() override;
    void stopRequested() override;

private:
    ImageManager* m_manager;
    mutable std::mutex m_requestLock;
    std::condition_variable m_wake;
    std::vector<LoadRequest> m_requests;
};
