/*
 * Each call advances the shared 32-bit state by compare-and-swap, so concurrent callers get
 * distinct steps, and returns bits 16 to 30 of the new state.
 */
#include "utils/Random15.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<uint32_t> g_state{1u};

uint32_t step(uint32_t s) { return s * 214013u + 2531011u; }

}  // namespace

int rand15() {
    uint32_t current = g_state.load(std::memory_order_relaxed);
    while (!g_state.compare_exchange_weak(current, step(current), std::memory_order_relaxed)) {
    }
    return static_cast<int>((step(current) >> 16) & 0x7fffu);
}

void srand15(unsigned seed) { g_state.store(seed, std::memory_order_relaxed); }
