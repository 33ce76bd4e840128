#pragma once
// How something that points at an object it does not own (an effector at its
// widget, a timer, the screen switcher's queues, a write report posted back to
// the main thread) learns that the object is gone. The object keeps a LivenessFlag and marks it dead as its destruction
// begins; holders keep a LivenessToken taken from it and check it before each
// use. Checking reads one shared bool; the control block is made only when
// the first token is asked for. Main thread only, like the objects.

#include <functional>
#include <memory>
#include <utility>

class LivenessToken {
public:
    // A token of nothing, which is never alive.
    LivenessToken() = default;

    bool isAlive() const { return m_alive && *m_alive; }

private:
    friend class LivenessFlag;
    explicit LivenessToken(std::shared_ptr<const bool> alive) : m_alive(std::move(alive)) {}

    std::shared_ptr<const bool> m_alive;
};

class LivenessFlag {
public:
    LivenessFlag() = default;
    // A copy belongs to another object, whose tokens are its own.
    LivenessFlag(const LivenessFlag&) {}
    LivenessFlag& operator=(const LivenessFlag&) { return *this; }
    ~LivenessFlag() { markDead(); }

    LivenessToken token() const {
        if (!m_alive) m_alive = std::make_shared<bool>(!m_dead);
        return LivenessToken(m_alive);
    }
    // The action, made to do nothing once the object is gone.
    std::function<void()> guard(std::function<void()> action) const {
        return [alive = token(), action = std::move(action)] {
            if (alive.isAlive()) action();
        };
    }
    // Every token, taken before or after, reports the object gone.
    void markDead() {
        m_dead = true;
        if (m_alive) *m_alive = false;
    }

private:
    mutable std::shared_ptr<bool> m_alive;
    bool m_dead = false;
};
