#pragma once
// Stops another thread at its next log line, without a hook in the code under
// test: a thread of its own holds standard output's lock (which every log
// line takes) until released. The image loader logs "no file ..." at
// OF_VERBOSE while it decodes a missing file, so with that level on, a
// loader decoding a missing picture waits inside the decode, its cache entry
// in the loading state, for as long as the hold lasts.
//
// While held, the test's own thread must not print either (gtest's messages
// included), so the hold lets go by itself after a few seconds in case an
// assertion fails meanwhile; releaseIn lets it go later without waiting, so
// that the test's thread can meanwhile block on the stopped one.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include "../utils/Waiting.h"

class StdoutHold {
public:
    StdoutHold() {
        std::fflush(stdout);
        m_thread = std::thread([this] {
            flockfile(stdout);
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held = true;
            m_changed.notify_all();
            while (!m_released && std::chrono::steady_clock::now() < m_deadline)
                m_changed.wait_until(lock, m_deadline);
            funlockfile(stdout);
        });
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_held; });
    }
    ~StdoutHold() { release(); }
    StdoutHold(const StdoutHold&) = delete;
    StdoutHold& operator=(const StdoutHold&) = delete;

    void releaseIn(std::chrono::milliseconds delay) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_deadline = std::chrono::steady_clock::now() + delay;
        }
        m_changed.notify_all();
    }

    void release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    std::chrono::steady_clock::time_point m_deadline = waiting::deadline(std::chrono::seconds(5));
    std::thread m_thread;
};
