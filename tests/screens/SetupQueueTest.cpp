#include "screens/SetupQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace {

// An owner whose steps write their letter and move a fake clock on by
// stepMs, so a test says exactly how long each step takes.
class Owner : public SetupQueue<Owner> {
public:
    Owner() { setClock([this] { return clockMs; }); }

    void a() { take('a'); }
    void b() { take('b'); }
    void c() { take('c'); }
    void d() { take('d'); }
    // Adds two more steps from inside a running step.
    void addsTwo()
    {
        take('x');
        addStep(&Owner::a);
        addStep(&Owner::b);
    }
    void probe()
    {
        take('p');
        doneWhileRunning = isDone();
    }

    uint32_t clockMs = 0;
    uint32_t stepMs = 0;
    std::string ran;
    bool doneWhileRunning = true;
    int* counter = nullptr;  // counts runs outside the owner's lifetime

private:
    void take(char letter)
    {
        ran += letter;
        clockMs += stepMs;
        if (counter)
            ++*counter;
    }
};

TEST(SetupQueue, EmptyQueueRunsNothingAndAnswersFalse)
{
    Owner owner;
    EXPECT_TRUE(owner.isDone());
    EXPECT_FALSE(owner.immediate.load());
    EXPECT_FALSE(owner.runPending(0));
    EXPECT_FALSE(owner.runPending(kSetupStepBudgetMs));
    EXPECT_TRUE(owner.isDone());
    EXPECT_EQ(owner.ran, "");
}

TEST(SetupQueue, BudgetStopsBeforeTheStepThatWouldStartTooLate)
{
    struct Case {
        uint32_t budgetMs;
        uint32_t stepMs;
        int queued;
        uint32_t clockStart;
        std::string ran;
        bool more;
    };
    const Case cases[] = {
        {kSetupStepBudgetMs, 10, 5, 0, "ab", true},  // the second starts at 10, below 14
        {14, 10, 2, 0, "ab", false},
        {0, 10, 5, 0, "abcda", false},               // 0 means no limit
        {14, 30, 3, 0, "a", true},                   // the first step always runs, and overruns
        {15, 7, 5, 0, "abc", true},                  // starts at 0, 7 and 14
        {14, 7, 5, 0, "ab", true},                   // 14 elapsed is not below 14
        {14, 0, 4, 0, "abcd", false},                // steps that take no time
        {1, 1, 3, 0, "a", true},
        {14, 10, 5, 0xFFFFFFF8u, "ab", true},        // the clock wraps during the call
    };
    EXPECT_EQ(kSetupStepBudgetMs, 14u);
    for (const Case& c : cases) {
        SCOPED_TRACE("budget " + std::to_string(c.budgetMs) + ", steps of " + std::to_string(c.stepMs) +
                     " ms, clock from " + std::to_string(c.clockStart));
        Owner owner;
        owner.clockMs = c.clockStart;
        owner.stepMs = c.stepMs;
        Owner::Step letters[] = {&Owner::a, &Owner::b, &Owner::c, &Owner::d};
        for (int i = 0; i < c.queued; ++i)
            owner.addStep(letters[i % 4]);
        EXPECT_EQ(owner.runPending(c.budgetMs), c.more);
        EXPECT_EQ(owner.ran, c.ran);
        EXPECT_EQ(owner.isDone(), !c.more);
    }
}

TEST(SetupQueue, LaterCallsGoOnInTheOrderStepsWereAdded)
{
    Owner owner;
    owner.stepMs = 10;
    owner.addStep(&Owner::c);
    owner.addStep(&Owner::addsTwo);
    owner.addStep(&Owner::d);
    owner.addStep(&Owner::b);
    // Frame by frame: two steps of 10 ms fit a budget of 14.
    EXPECT_TRUE(owner.runPending(14));
    EXPECT_EQ(owner.ran, "cx");
    EXPECT_TRUE(owner.runPending(14));
    EXPECT_EQ(owner.ran, "cxdb");
    EXPECT_FALSE(owner.runPending(14));
    EXPECT_EQ(owner.ran, "cxdbab");
}

TEST(SetupQueue, UnlimitedRunAlsoRunsStepsThatStepsAdd)
{
    Owner owner;
    owner.stepMs = 100;
    owner.addStep(&Owner::addsTwo);
    owner.addStep(&Owner::c);
    owner.addStep(&Owner::addsTwo);
    EXPECT_FALSE(owner.runPending(0));
    EXPECT_EQ(owner.ran, "xcxabab");
    EXPECT_TRUE(owner.isDone());
}

TEST(SetupQueue, IsDoneIsFalseWhileTheLastStepRuns)
{
    Owner owner;
    owner.addStep(&Owner::probe);
    EXPECT_FALSE(owner.isDone());
    EXPECT_FALSE(owner.runPending(0));
    EXPECT_EQ(owner.ran, "p");
    EXPECT_FALSE(owner.doneWhileRunning);
    EXPECT_TRUE(owner.isDone());
}

TEST(SetupQueue, ImmediateRunsTheStepBeforeAddStepReturns)
{
    Owner owner;
    owner.addStep(&Owner::b);
    owner.addStep(&Owner::c);
    // Switching to immediate neither runs nor drops what is queued.
    owner.immediate = true;
    EXPECT_EQ(owner.ran, "");
    owner.addStep(&Owner::a);
    EXPECT_EQ(owner.ran, "a");
    owner.addStep(&Owner::probe);
    EXPECT_EQ(owner.ran, "ap");
    EXPECT_FALSE(owner.doneWhileRunning);  // b and c are still queued
    owner.immediate = false;
    EXPECT_FALSE(owner.runPending(0));
    EXPECT_EQ(owner.ran, "apbc");

    owner.immediate = true;
    owner.addStep(&Owner::probe);
    EXPECT_TRUE(owner.doneWhileRunning);  // nothing was queued for it
    EXPECT_TRUE(owner.isDone());
    EXPECT_FALSE(owner.runPending(0));
    EXPECT_EQ(owner.ran, "apbcp");
}

TEST(SetupQueue, NullStepIsIgnored)
{
    Owner owner;
    owner.addStep(nullptr);
    EXPECT_TRUE(owner.isDone());
    owner.immediate = true;
    owner.addStep(nullptr);
    EXPECT_FALSE(owner.runPending(0));
    EXPECT_EQ(owner.ran, "");
}

TEST(SetupQueue, DestroyingTheOwnerDropsQueuedStepsWithoutRunningThem)
{
    int runs = 0;
    {
        Owner owner;
        owner.counter = &runs;
        owner.stepMs = 10;
        owner.addStep(&Owner::a);
        owner.addStep(&Owner::b);
        owner.addStep(&Owner::c);
        EXPECT_TRUE(owner.runPending(1));
    }
    EXPECT_EQ(runs, 1);
}

// A loader thread adds steps while the main thread runs them frame by frame,
// as the application's loading does; the thread sanitizer build checks it.
TEST(SetupQueue, ProducerThreadAddsWhileTheMainThreadRuns)
{
    Owner owner;
    owner.stepMs = 1;
    const int kSteps = 3000;
    std::string added;  // written by the producer only, read after the join
    std::atomic<bool> producerDone{false};
    std::thread producer([&] {
        const Owner::Step letters[] = {&Owner::a, &Owner::b, &Owner::c, &Owner::d};
        uint32_t seed = 12345;
        for (int i = 0; i < kSteps; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int pick = static_cast<int>((seed >> 16) % 4);
            owner.addStep(letters[pick]);
            added += static_cast<char>('a' + pick);
            // Halfway, wait until the main thread has caught up, so the
            // second half is surely added while steps run.
            if (i == kSteps / 2)
                while (!owner.isDone())
                    std::this_thread::yield();
        }
        producerDone = true;
    });
    int frames = 0;
    while (!producerDone.load() || !owner.isDone()) {
        owner.runPending(14);
        ++frames;
        std::this_thread::yield();
    }
    producer.join();
    EXPECT_GT(frames, 0);
    EXPECT_FALSE(owner.runPending(0));
    ASSERT_EQ(owner.ran.size(), static_cast<size_t>(kSteps));
    EXPECT_EQ(owner.ran, added);
}

} // namespace
