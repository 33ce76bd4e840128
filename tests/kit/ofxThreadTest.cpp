/*
 * Exercises the ofxThread base. startThread runs a subclass's threadedFunction on another thread,
 * isThreadRunning reports the flag that stopThread clears, and waitForThread joins. lock and
 * unlock guard a mutex that is only tried when the thread was started with false. Looper spins
 * until it is stopped and Finite returns by itself; both join in their destructors before their
 * members are destroyed.
 */
#include "kit/ofxThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Loops until stopped, counting its rounds; the owner joins it in its own
// destructor, as every owner must.
class Looper : public ofxThread {
public:
    ~Looper() override { waitForThread(); }
    std::atomic<int> rounds{0};
    std::atomic<bool> ranElsewhere{false};
    // Captured on the constructing thread, so the body can tell whether it runs on a different
    // one.
    std::thread::id owner = std::this_thread::get_id();

protected:
    void threadedFunction() override {
        ranElsewhere = std::this_thread::get_id() != owner;
        while (isThreadRunning()) {
            ++rounds;
            std::this_thread::yield();
        }
    }
};

// Ends by itself after a fixed amount of work.
class Finite : public ofxThread {
public:
    ~Finite() override { waitForThread(); }
    std::atomic<int> runs{0};
    // Not atomic, because the test reads it only after a join. It is never reset, so a second run
    // doubles it.
    int sum = 0;

protected:
    void threadedFunction() override {
        for (int i = 1; i <= 100000; ++i) sum += i % 7;
        waitForThread(false);  // waiting for itself must not hang
        ++runs;
    }
};

TEST(ofxThread, RunsTheBodyElsewhereUntilStoppedAndJoined) {
    Looper looper;
    EXPECT_FALSE(looper.isThreadRunning());
    ASSERT_TRUE(looper.startThread());
    EXPECT_TRUE(looper.isThreadRunning());
    EXPECT_FALSE(looper.startThread()) << "a running thread is not started twice";
    while (looper.rounds < 100) std::this_thread::yield();
    looper.stopThread();
    EXPECT_FALSE(looper.isThreadRunning());
    looper.waitForThread();
    const int rounds = looper.rounds;
    EXPECT_TRUE(looper.ranElsewhere);
    std::this_thread::yield();
    EXPECT_EQ(looper.rounds, rounds) << "nothing runs after the wait";
}

TEST(ofxThread, ABodyThatEndsByItselfIsWaitedForAndCanRunAgain) {
    Finite finite;
    ASSERT_TRUE(finite.startThread());
    finite.waitForThread(false);
    EXPECT_EQ(finite.runs, 1);
    EXPECT_FALSE(finite.isThreadRunning());
    const int first = finite.sum;
    ASSERT_TRUE(finite.startThread());
    finite.waitForThread(false);
    EXPECT_EQ(finite.runs, 2);
    EXPECT_EQ(finite.sum, 2 * first);
}

TEST(ofxThread, NonBlockingThreadsOnlyTryTheLock) {
    Looper blocking;
    EXPECT_TRUE(blocking.lock());
    blocking.unlock();

    Looper trying;
    ASSERT_TRUE(trying.startThread(false));
    ASSERT_TRUE(trying.lock());
    std::atomic<bool> got{true};
    std::thread other([&] {
        got = trying.lock();
        if (got) trying.unlock();
    });
    other.join();
    EXPECT_FALSE(got);
    trying.unlock();
    // No stopThread comes first, so the Looper body can leave its loop only if this call clears
    // the running flag.
    trying.waitForThread();
}

}  // namespace
