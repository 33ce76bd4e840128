#pragma once
// The critical section and its block guard. Sections are re-entrant, like the
// platform's, because several owners (the settings store, the sound player)
// call back into themselves while holding their lock.

#include <mutex>

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() { m_section.lock(); }
    void unlock() { m_section.unlock(); }
    bool tryLock() { return m_section.try_lock(); }

private:
    std::recursive_mutex m_section;
};

// Enters the section when made and leaves it when the block ends, also when an
// exception passes through.
class ScopedLock {
public:
    explicit ScopedLock(Mutex& mutex) : m_mutex(&mutex) { m_mutex->lock(); }
    explicit ScopedLock(Mutex* mutex) : m_mutex(mutex) { if (m_mutex) m_mutex->lock(); }
    // Leaves a section the caller has already entered (a tryLock that held).
    ScopedLock(Mutex& mutex, std::adopt_lock_t) : m_mutex(&mutex) {}
    ~ScopedLock() { if (m_mutex) m_mutex->unlock(); }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Mutex* m_mutex;
};
