#pragma once
// The process-wide Mersenne Twister (MT19937). Static initialisation seeds it
// with 4357; the slot machine re-seeds it. Used from the main thread only, so
// it takes no lock.

#include <cstdint>

class RandomMT {
public:
    // Seeds the generator; 0 is replaced by 4357.
    static void seed(uint32_t value);
    // The next tempered word with its top bit cleared: 0 to 2147483647.
    static uint32_t next();

private:
    RandomMT() = delete;
};
