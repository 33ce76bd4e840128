/*
 * Checks that tasks posted to a MainThreadQueue from any thread run only when the owner thread
 * calls drain. drain returns how many tasks it ran, runs them in posting order, and leaves tasks
 * posted during a drain for the next one.
 */
#include "core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(MainThreadQueue, RunsTasksOfWorkersOnTheMainThreadInOrder)
{
    MainThreadQueue queue;
    // The thread that builds the queue is its owner.
    EXPECT_TRUE(queue.isOwnerThread());
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::atomic<bool> workerIsOwner{true};
    std::thread worker([&] {
        workerIsOwner = queue.isOwnerThread();
        for (int i = 0; i < 100; ++i) {
            queue.post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
        // A null task is not counted: drain reports 100 for the 100 real tasks.
        queue.post(nullptr);
    });
    worker.join();
    EXPECT_FALSE(workerIsOwner);
    EXPECT_EQ(queue.drain(), 100u);
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    for (const std::thread::id& id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainThreadQueue, TasksPostedWhileDrainingWaitForTheNextDrain)
{
    MainThreadQueue queue;
    int runs = 0;
    queue.post([&] {
        ++runs;
        queue.post([&] { ++runs; });
    });
    // The task posted from inside a running task is not run by the same drain.
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, DrainsWhileWorkersKeepPosting)
{
    MainThreadQueue queue;
    std::atomic<int> ran{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&] {
            for (int i = 0; i < 500; ++i)
                queue.post([&] { ++ran; });
        });
    }
    size_t drained = 0;
    // The main thread drains while workers are still posting, until all 4 × 500 = 2000 tasks have
    // been counted.
    while (drained < 2000)
        drained += queue.drain();
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(ran.load(), 2000);
}
