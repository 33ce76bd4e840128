/*
 * Collects tasks under a lock through post, and runs them through drain. drain swaps the whole
 * list out first, so tasks run without the lock held and anything they post waits for the next
 * drain.
 */
#include "core/MainThreadQueue.h"

#include <utility>

MainThreadQueue::MainThreadQueue() : m_owner(std::this_thread::get_id()) {}

MainThreadQueue::~MainThreadQueue() = default;

void MainThreadQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> guard(m_lock);
    m_tasks.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
    {
        // Most frames have nothing to run, and even an empty deque allocates.
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_tasks.empty()) return 0;
    }
    std::deque<Task> batch;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // The swap leaves m_tasks empty for posts arriving during the run.
        batch.swap(m_tasks);
    }
    for (Task& task : batch) task();
    return batch.size();
}
