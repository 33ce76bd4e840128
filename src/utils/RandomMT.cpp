/*
 * Keeps one Mersenne Twister state, made on first use. seed fills the 624 words from the seed,
 * twist regenerates all of them at once, and next tempers one word per call, twisting whenever the
 * index has run past the end.
 */
#include "utils/RandomMT.h"

namespace {

const int kWords = 624;
const int kMiddle = 397;
const uint32_t kMatrixA = 0x9908b0dfu;
const uint32_t kUpperMask = 0x80000000u;
const uint32_t kLowerMask = 0x7fffffffu;
const uint32_t kDefaultSeed = 4357u;

struct MTState {
    uint32_t words[kWords];
    // Starting at kWords makes the first next after a seed twist before it reads.
    int index = kWords;

    MTState() { seed(kDefaultSeed); }

    void seed(uint32_t value) {
        words[0] = value;
        for (int i = 1; i < kWords; ++i)
            words[i] = 1812433253u * (words[i - 1] ^ (words[i - 1] >> 30)) + static_cast<uint32_t>(i);
        index = kWords;
    }

    void twist() {
        for (int i = 0; i < kWords; ++i) {
            uint32_t y = (words[i] & kUpperMask) | (words[(i + 1) % kWords] & kLowerMask);
            words[i] = words[(i + kMiddle) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
        }
        index = 0;
    }

    uint32_t next() {
        if (index >= kWords) twist();
        uint32_t y = words[index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }
};

MTState& state() {
    static MTState s;
    return s;
}

}  // namespace

void RandomMT::seed(uint32_t value) { state().seed(value == 0 ? kDefaultSeed : value); }

uint32_t RandomMT::next() { return state().next() & 0x7fffffffu; }
