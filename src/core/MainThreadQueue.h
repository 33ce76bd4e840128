#pragma once
// Hands work from worker threads (the splash loader, the HTTP worker) to the
// main thread: workers post tasks, and the application runs them once per
// frame on the main thread, oldest first. The application owns the one queue;
// the thread that constructs it counts as the main thread.

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    MainThreadQueue();
    // Tasks still waiting are dropped without running.
    ~MainThreadQueue();
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Any thread; an empty task is ignored.
    void post(Task task);
    // Main thread: runs the tasks posted before the call, outside the lock;
    // tasks they post run at the next drain. Returns how many ran.
    size_t drain();
    // True on the thread that constructed the queue.
    bool isOwnerThread() const { return std::this_thread::get_id() == m_owner; }

private:
    std::mutex m_lock;
    std::deque<Task> m_tasks;
    const std::thread::id m_owner;
};
