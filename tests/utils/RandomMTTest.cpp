/*
 * Checks RandomMT's shared generator against std::mt19937 with bit 31 masked off for several
 * seeds, and that seeding with 0 gives the same stream as seeding with 4357.
 */
#include "utils/RandomMT.h"

#include <gtest/gtest.h>

#include <random>

TEST(RandomMT, MatchesStdMt19937WithTheTopBitCleared) {
    for (uint32_t seed : {1u, 5489u, 4357u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
        RandomMT::seed(seed);
        std::mt19937 oracle(seed);
        // Past two regenerations of the 624-word state.
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(RandomMT::next(), oracle() & 0x7FFFFFFFu) << seed << " #" << i;
    }
}

TEST(RandomMT, SeedZeroActsAs4357) {
    RandomMT::seed(0);
    EXPECT_EQ(RandomMT::next(), 2146374468u);
    uint32_t fromZero = RandomMT::next();
    RandomMT::seed(4357);
    EXPECT_EQ(RandomMT::next(), 2146374468u);
    EXPECT_EQ(RandomMT::next(), fromZero);
}
