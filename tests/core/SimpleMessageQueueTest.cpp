/*
 * Checks the per-key message queue. Messages come out oldest first under each key, and an empty
 * string is returned both for an empty message and for no message. Clearing affects one key only.
 * The key "REACTION_RESULT" keeps only its newest entry and reports a dropped one through a
 * statistic event. A listener registered with the event manager captures those reports. One test
 * reads the queue from inside the report, and another posts from a worker thread while the main
 * thread pops.
 */
#include "core/SimpleMessageQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/Event.h"
#include "core/EventListener.h"
#include "core/EventManager.h"

namespace {

class StatListener : public EventListener {
public:
    // Registers for event_common_send_stat_cstring on construction, so any statistic sent while
    // this object exists is recorded in the two vectors.
    StatListener() { EventManager::instance()->addListener(event_common_send_stat_cstring, this); }
    bool onEvent(Event* event) override
    {
        // The sender is read as a C string; the tests expect a label such as "STAT_ERROR" there.
        senders.push_back(static_cast<const char*>(event->sender));
        const std::string* text = event->parameter.asText();
        // A parameter without text is recorded as "(no text)", so both vectors always grow
        // together.
        parameters.push_back(text ? *text : "(no text)");
        return true;
    }
    std::vector<std::string> senders;
    std::vector<std::string> parameters;
};

TEST(SimpleMessageQueue, HandsOutMessagesOldestFirstPerKey)
{
    SimpleMessageQueue queue;
    queue.addMessage("a", "1");
    queue.addMessage("b", "x");
    queue.addMessage("a", "2");
    // An empty message is still a message: hasMessage stays true until it is popped, so
    // popMessage's result alone cannot tell it apart from an empty queue.
    queue.addMessage("a", "");

    EXPECT_TRUE(queue.hasMessage("a"));
    EXPECT_EQ(queue.popMessage("a"), "1");
    EXPECT_EQ(queue.popMessage("a"), "2");
    EXPECT_TRUE(queue.hasMessage("a"));
    EXPECT_EQ(queue.popMessage("a"), "");
    EXPECT_FALSE(queue.hasMessage("a"));
    // Popping an empty or never-used key gives an empty string rather than failing.
    EXPECT_EQ(queue.popMessage("a"), "");
    EXPECT_EQ(queue.popMessage("b"), "x");
    EXPECT_EQ(queue.popMessage("never"), "");
}

TEST(SimpleMessageQueue, ClearingEmptiesOnlyThatKey)
{
    SimpleMessageQueue queue;
    queue.addMessage("intermediate_Shop", "1");
    queue.addMessage("intermediate_Shop", "2");
    queue.addMessage("other", "3");
    queue.clearMessages("intermediate_Shop");
    // Clearing a key that holds nothing leaves every other key as it was.
    queue.clearMessages("unknown");
    EXPECT_FALSE(queue.hasMessage("intermediate_Shop"));
    EXPECT_EQ(queue.popMessage("intermediate_Shop"), "");
    EXPECT_FALSE(queue.hasMessage("unknown"));
    EXPECT_EQ(queue.popMessage("other"), "3");

    // A cleared key accepts and hands out new messages as before.
    queue.addMessage("intermediate_Shop", "4");
    EXPECT_EQ(queue.popMessage("intermediate_Shop"), "4");
}

TEST(SimpleMessageQueue, KeepsOnlyTheNewestReactionResultAndReportsTheLoss)
{
    StatListener stats;
    SimpleMessageQueue queue;
    queue.addMessage("REACTION_ELEMENTS", "e1");
    queue.addMessage("REACTION_ELEMENTS", "e2");
    queue.addMessage("REACTION_RESULT", "first");
    EXPECT_TRUE(stats.senders.empty());

    // "first" is still unread, so it is dropped for "second", and exactly one STAT_ERROR statistic
    // naming addMessage(REACTION_RESULT) goes out.
    queue.addMessage("REACTION_RESULT", "second");
    ASSERT_EQ(stats.senders.size(), 1u);
    EXPECT_EQ(stats.senders[0], "STAT_ERROR");
    EXPECT_EQ(stats.parameters[0], "addMessage(REACTION_RESULT)");

    EXPECT_EQ(queue.popMessage("REACTION_RESULT"), "second");
    EXPECT_EQ(queue.popMessage("REACTION_RESULT"), "");
    // Other keys keep every message.
    EXPECT_EQ(queue.popMessage("REACTION_ELEMENTS"), "e1");
    EXPECT_EQ(queue.popMessage("REACTION_ELEMENTS"), "e2");

    // Once taken, the next result is not a loss.
    queue.addMessage("REACTION_RESULT", "third");
    EXPECT_EQ(stats.senders.size(), 1u);
}

// A statistic listener that reads the queue would block forever if the queue
// still held its lock while sending.
TEST(SimpleMessageQueue, StatisticIsSentAfterTheLockIsReleased)
{
    SimpleMessageQueue queue;
    struct Reader : StatListener {
        SimpleMessageQueue* queue = nullptr;
        std::string seen;
        bool onEvent(Event* event) override
        {
            // Popping from inside the handler would block if addMessage still held its lock;
            // reading "second" here also shows the replacement is stored before the statistic is
            // sent.
            seen = queue->popMessage("REACTION_RESULT");
            return StatListener::onEvent(event);
        }
    } reader;
    reader.queue = &queue;
    queue.addMessage("REACTION_RESULT", "first");
    queue.addMessage("REACTION_RESULT", "second");
    EXPECT_EQ(reader.seen, "second");
    EXPECT_FALSE(queue.hasMessage("REACTION_RESULT"));
}

// Posts come from a worker while the main thread reads: every message comes
// out once and in the order it was posted (run under ThreadSanitizer too).
TEST(SimpleMessageQueue, WorkerPostsWhileTheMainThreadPops)
{
    SimpleMessageQueue queue;
    // 20000 posts give the two threads many chances to interleave.
    const int count = 20000;
    std::thread worker([&queue] {
        for (int i = 0; i < count; ++i)
            queue.addMessage("REACTION_ELEMENTS", std::to_string(i));
    });
    std::vector<int> received;
    while (static_cast<int>(received.size()) < count) {
        // Yields while the worker has not caught up instead of calling popMessage on an empty key.
        if (!queue.hasMessage("REACTION_ELEMENTS")) {
            std::this_thread::yield();
            continue;
        }
        received.push_back(std::stoi(queue.popMessage("REACTION_ELEMENTS")));
    }
    worker.join();
    // Each slot must hold its own index, so no message was lost, duplicated or reordered.
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(received[i], i);
    EXPECT_FALSE(queue.hasMessage("REACTION_ELEMENTS"));
}

} // namespace
