#pragma once
// Base of classes that exist once per process, reached through T::instance().
// The first call allocates the object and keeps it for the rest of the process
// (it is never deleted); when allocation fails null is returned and the next
// call tries again. A T whose constructor is not public declares
// `friend class Singleton<T>;`. T's constructor must not call T::instance().
//
// isAlive() tells code that may run during exit whether the object still
// exists: the constructor sets the flag and the destructor clears it.

#include "core/Noncopyable.h"

#include <atomic>
#include <mutex>
#include <new>

template <class T>
class Singleton : private Noncopyable {
public:
    static T* instance();
    static bool isAlive() { return s_alive.load(std::memory_order_acquire); }

protected:
    Singleton() { s_alive.store(true, std::memory_order_release); }
    ~Singleton() { s_alive.store(false, std::memory_order_release); }

private:
    static inline std::atomic<T*> s_instance{nullptr};
    static inline std::atomic<bool> s_alive{false};
    static inline std::mutex s_creating;
};

template <class T>
T* Singleton<T>::instance() {
    T* object = s_instance.load(std::memory_order_acquire);
    if (object)
        return object;
    // Two threads asking first at once must not make two objects.
    std::lock_guard<std::mutex> guard(s_creating);
    object = s_instance.load(std::memory_order_relaxed);
    if (!object) {
        object = new (std::nothrow) T();
        s_instance.store(object, std::memory_order_release);
    }
    return object;
}
