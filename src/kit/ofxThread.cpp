#include "kit/ofxThread.h"

#include "utils/ofLog.h"

ofxThread::~ofxThread() {
    if (m_thread.joinable()) {
        stopThread();
        waitForThread(false);
    }
}

bool ofxThread::startThread(bool blocking, bool verbose) {
    if (m_running.load()) {
        if (m_verbose) logMessage(OF_VERBOSE, "ofxThread: already running");
        return false;
    }
    // A body that ended by itself still has to be joined before the next one.
    if (m_thread.joinable()) waitForThread(false);
    m_blocking = blocking;
    m_verbose = verbose;
    m_running.store(true);
    m_thread = std::thread(&ofxThread::run, this);
    if (m_verbose) logMessage(OF_VERBOSE, "ofxThread: thread started");
    return true;
}

void ofxThread::run() {
    m_worker.store(std::this_thread::get_id());
    threadedFunction();
    m_running.store(false);
}

void ofxThread::stopThread() {
    const bool wasRunning = m_running.exchange(false);
    if (wasRunning && m_verbose) logMessage(OF_VERBOSE, "ofxThread: thread stopped");
    stopRequested();
}

void ofxThread::waitForThread(bool stop) {
    if (stop) stopThread();
    // The body itself never touches m_thread: its owner may be assigning it.
    if (m_worker.load() == std::this_thread::get_id()) return;
    if (m_thread.joinable()) m_thread.join();
}

bool ofxThread::lock() {
    if (m_blocking) {
        m_mutex.lock();
        return true;
    }
    return m_mutex.try_lock();
}

void ofxThread::unlock() { m_mutex.unlock(); }
