#pragma once
// Lets work that runs later (a report posted to the main thread) find out
// whether the object that handed it over still lives. The owner keeps the
// token as a member; a copy is a new owner and gets a token of its own. The
// check and the owner's death must happen on the same thread.

#include <functional>
#include <memory>
#include <utility>

class LivenessToken {
public:
    LivenessToken() : m_alive(std::make_shared<char>()) {}
    LivenessToken(const LivenessToken&) : LivenessToken() {}
    LivenessToken& operator=(const LivenessToken&) { return *this; }

    // The action, made to do nothing once the owner is gone.
    std::function<void()> guard(std::function<void()> action) const
    {
        std::weak_ptr<char> alive = m_alive;
        return [alive, action = std::move(action)] {
            if (!alive.expired())
                action();
        };
    }

private:
    std::shared_ptr<char> m_alive;
};
