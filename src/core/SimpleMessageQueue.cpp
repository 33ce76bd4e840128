/*
 * Keeps a deque of texts per key in one map behind m_lock. addMessage appends, popMessage takes
 * from the front, and hasMessage and clearMessages inspect or empty one list. The error statistic
 * for a replaced REACTION_RESULT is sent after the lock is released.
 */
#include "core/SimpleMessageQueue.h"

#include "core/EventManager.h"
#include "core/EventNames.h"

namespace {
const char kReactionResult[] = "REACTION_RESULT";
const char kStatError[] = "STAT_ERROR";
const std::string kStatText = "addMessage(REACTION_RESULT)";
}

void SimpleMessageQueue::addMessage(const std::string& key, const std::string& message)
{
    bool replaced = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::deque<std::string>& list = m_messages[key];
        // Clearing before the push keeps this key's list at one entry.
        if (key == kReactionResult && !list.empty()) {
            list.clear();
            replaced = true;
        }
        list.push_back(message);
    }
    // Outside the lock: a listener of the statistic may use the queue.
    if (replaced) sendStatisticEvent(kStatError, kStatText);
}

std::string SimpleMessageQueue::popMessage(const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_messages.find(key);
    if (it == m_messages.end() || it->second.empty())
        return std::string();
    std::string message = std::move(it->second.front());
    it->second.pop_front();
    // With this erase and clearMessages keeping its key, an emptied key may or may not still be in
    // the map; hasMessage counts only non-empty lists, so both read as empty.
    if (it->second.empty())
        m_messages.erase(it);
    return message;
}

void SimpleMessageQueue::clearMessages(const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_messages.find(key);
    if (it != m_messages.end())
        it->second.clear();
}

bool SimpleMessageQueue::hasMessage(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_messages.find(key);
    return it != m_messages.end() && !it->second.empty();
}
