#pragma once
// The kit's worker thread: a class derives from it, puts its work in
// threadedFunction (usually a loop that runs while isThreadRunning()), and
// its owner starts it, stops it and waits for it. The owner must stop and
// wait before the derived object is destroyed; the destructor here only
// joins a thread that was left running, as a last resort.

#include <atomic>
#include <mutex>
#include <thread>

class ofxThread {
public:
    ofxThread() = default;
    virtual ~ofxThread();
    ofxThread(const ofxThread&) = delete;
    ofxThread& operator=(const ofxThread&) = delete;

    // Runs threadedFunction once on a new thread. blocking chooses whether
    // lock() waits for the thread's mutex or only tries it; verbose logs the
    // start and the stop. False while a thread is already running.
    bool startThread(bool blocking = true, bool verbose = false);
    // Asks the body to end: isThreadRunning() turns false. Does not wait.
    void stopThread();
    // Waits, without a time limit, until the body has returned (stopping it
    // first unless told not to). A thread waiting for itself returns at once.
    void waitForThread(bool stop = true);
    // True from startThread until stopThread or the end of the body.
    bool isThreadRunning() const { return m_running.load(); }

    // The thread's own mutex, for data the body shares with its owner.
    // Blocking threads wait for it; others only try it and report whether
    // they got it.
    bool lock();
    void unlock();

protected:
    virtual void threadedFunction() {}
    // Called by stopThread once isThreadRunning() is false: a body that
    // waits for work wakes here to see it should end.
    virtual void stopRequested() {}

private:
    void run();

    std::thread m_thread;  // touched by the owner only
    std::atomic<std::thread::id> m_worker{};
    std::atomic<bool> m_running{false};
    std::mutex m_mutex;
    bool m_blocking = true;
    bool m_verbose = false;
};
