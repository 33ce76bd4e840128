// The social request queue runs one handler at a time in the order they
// came, deletes each when its request ends, starts the next outside its
// lock (so a request may end inside its own start), and leaves alone a
// handler it does not hold.

#include "online/social/SocialRequestQueue.h"

#include "ScriptedSocialHandler.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Ends = ScriptedSocialHandler::Ends;
using Entries = std::vector<std::string>;

class SocialRequestQueueTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The queue lives for the process: every test leaves it idle.
        while (SocialHandler* running = queue->current()) queue->onRequestFinished(running);
        EXPECT_EQ(queue->waiting(), 0u);
    }

    SocialRequestQueue* queue = SocialRequestQueue::instance();
    SocialJournal journal;
};

TEST_F(SocialRequestQueueTest, RequestsRunOneAtATimeInTheOrderTheyCame) {
    auto first = scriptedHandler("a", journal);
    SocialHandler* a = first.get();
    queue->push(std::move(first));
    queue->push(scriptedHandler("b", journal));
    queue->push(scriptedHandler("c", journal));
    EXPECT_EQ(journal.entries(), Entries{"execute a"});
    EXPECT_EQ(queue->current(), a);
    EXPECT_EQ(queue->waiting(), 2u);

    a->finishRequest();
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "deleted a", "execute b"}));
    queue->onRequestFinished(queue->current());
    queue->onRequestFinished(queue->current());
    EXPECT_EQ(journal.entries(),
              (Entries{"execute a", "deleted a", "execute b", "deleted b", "execute c", "deleted c"}));
    EXPECT_EQ(queue->current(), nullptr);
}

TEST_F(SocialRequestQueueTest, ARequestEndingInsideItsStartLetsTheNextStartAtOnce) {
    auto first = scriptedHandler("a", journal);
    SocialHandler* a = first.get();
    queue->push(std::move(first));
    queue->push(scriptedHandler("quick", journal, Ends::WhenStarted));
    queue->push(scriptedHandler("c", journal));

    a->finishRequest();
    EXPECT_EQ(journal.entries(),
              (Entries{"execute a", "deleted a", "execute quick", "deleted quick", "execute c"}));
    ASSERT_NE(queue->current(), nullptr);
    EXPECT_EQ(queue->waiting(), 0u);

    // Pushed onto an idle queue, a request that ends at once leaves it idle.
    queue->onRequestFinished(queue->current());
    journal.clear();
    queue->push(scriptedHandler("alone", journal, Ends::WhenStarted));
    EXPECT_EQ(journal.entries(), (Entries{"execute alone", "deleted alone"}));
    EXPECT_EQ(queue->current(), nullptr);
}

TEST_F(SocialRequestQueueTest, AWaitingRequestThatEndsLeavesTheRunningOneAlone) {
    auto first = scriptedHandler("a", journal);
    SocialHandler* a = first.get();
    auto second = scriptedHandler("b", journal);
    SocialHandler* b = second.get();
    queue->push(std::move(first));
    queue->push(std::move(second));
    queue->push(scriptedHandler("c", journal));

    queue->onRequestFinished(b);
    EXPECT_EQ(journal.entries(), (Entries{"execute a", "deleted b"}));
    EXPECT_EQ(queue->current(), a);
    EXPECT_EQ(queue->waiting(), 1u);
}

TEST_F(SocialRequestQueueTest, AHandlerItDoesNotHoldIsLoggedAndNotDeleted) {
    queue->push(scriptedHandler("a", journal));
    ScriptedSocialHandler outside("outside", journal);
    testing::internal::CaptureStdout();
    queue->onRequestFinished(&outside);
    std::fflush(stdout);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("SocialRequestQueue: a request ended that the queue does not hold"), std::string::npos)
        << log;
    EXPECT_EQ(journal.entries(), Entries{"execute a"});
    EXPECT_NE(queue->current(), nullptr);

    queue->onRequestFinished(nullptr);
    queue->push(nullptr);
    EXPECT_EQ(queue->waiting(), 0u);
}

}  // namespace
