#pragma once
// Named queues of text messages that carry results from the game logic to the
// screens that show them ("REACTION_ELEMENTS", "REACTION_RESULT", layout
// "add_message" commands). The application owns one; every Game is one.
// Any thread may post (results can arrive on worker threads); screens read on
// the main thread. One lock guards the table and is never held while the
// event bus is called.

#include <deque>
#include <map>
#include <mutex>
#include <string>

class SimpleMessageQueue {
public:
    SimpleMessageQueue() = default;
    virtual ~SimpleMessageQueue() = default;

    // Appends to the key's list. A second "REACTION_RESULT" replaces the one
    // still waiting and raises an error statistic, so at most one waits.
    void addMessage(const std::string& key, const std::string& message);
    // The oldest message of the key, removed; "" when there is none. The key
    // goes when its list empties.
    std::string popMessage(const std::string& key);
    // Empties the key's list (the key itself stays); an unknown key is ignored.
    void clearMessages(const std::string& key);
    bool hasMessage(const std::string& key) const;

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::deque<std::string>> m_messages;
};
