/*
 * Keeps messages in first-in, first-out order under a text key. Popping the last message of a key
 * removes the key, while clearing leaves an empty list that hasMessage still reports as empty. A
 * second "REACTION_RESULT" drops the waiting one and reports a statistic first.
 */
#include "ui/SimpleMessageQueue.h"

#include "core/EventManager.h"
#include "core/EventNames.h"

namespace {
const char kReactionResult[] = "REACTION_RESULT";
const char kStatError[] = "STAT_ERROR";
const char kStatText[] = "addMessage(REACTION_RESULT)";
}

void SimpleMessageQueue::addMessage(const std::string& key, const std::string& message)
{
    // Only this key is limited to one waiting message: an older one is dropped before the new one
    // goes in.
    if (key == kReactionResult && hasMessage(key)) {
        m_messages[key].clear();
        // The statistics bridge reads the sender and the parameter as C texts.
        static const std::string statText = kStatText;
        sendEventByName(event_common_send_stat_cstring, const_cast<char*>(kStatError),
                        EventParameter::fromText(statText));
    }
    // Looked up again: a listener of the statistic may have touched the queue.
    m_messages[key].push_back(message);
}

std::string SimpleMessageQueue::popMessage(const std::string& key)
{
    auto it = m_messages.find(key);
    // A missing key and an empty list both give an empty string, which the caller cannot tell from
    // an empty message.
    if (it == m_messages.end() || it->second.empty())
        return std::string();
    std::string message = it->second.front();
    it->second.pop_front();
    // Erased here so the map does not keep a key for every queue ever drained.
    if (it->second.empty())
        m_messages.erase(it);
    return message;
}

void SimpleMessageQueue::clearMessages(const std::string& key)
{
    auto it = m_messages.find(key);
    if (it != m_messages.end())
        it->second.clear();
}

bool SimpleMessageQueue::hasMessage(const std::string& key) const
{
    auto it = m_messages.find(key);
    return it != m_messages.end() && !it->second.empty();
}
