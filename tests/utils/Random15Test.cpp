#include "utils/Random15.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

// The classic rand() generator: state = state * 214013 + 2531011, output bits
// 16 to 30. Seed 1 gives the sequence documented for it.
TEST(Random15, SeedOneGivesTheClassicSequence) {
    srand15(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int value : expected) EXPECT_EQ(rand15(), value);
}

TEST(Random15, SeedingRestartsTheSequenceAndValuesStayIn15Bits) {
    srand15(12345);
    std::vector<int> first;
    for (int i = 0; i < 1000; ++i) {
        int v = rand15();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, RAND15_MAX);
        first.push_back(v);
    }
    srand15(12345);
    for (int v : first) ASSERT_EQ(rand15(), v);
}

TEST(Random15, ThreadsDrawDistinctStepsOfOneSequence) {
    srand15(7);
    std::vector<int> reference;
    for (int i = 0; i < 4000; ++i) reference.push_back(rand15());
    srand15(7);
    std::vector<int> counts(RAND15_MAX + 1, 0);
    std::vector<std::vector<int>> drawn(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&drawn, t] {
            for (int i = 0; i < 1000; ++i) drawn[t].push_back(rand15());
        });
    for (std::thread& th : threads) th.join();
    // No step is lost or taken twice: the multiset equals the first 4000 values.
    for (const auto& values : drawn)
        for (int v : values) ++counts[v];
    for (int v : reference) --counts[v];
    for (int c : counts) ASSERT_EQ(c, 0);
}
