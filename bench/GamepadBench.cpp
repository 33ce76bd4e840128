/*
 * Measures the gamepad layer's poll and every reader against a scripted pad source, and reports
 * heap allocations per iteration next to the time. Each benchmark installs a fresh SweepingPads
 * source, calls GamepadInit and polls before timing starts, so setup work stays outside the loop.
 * The allocation count is read just before the loop and the difference is averaged over
 * iterations.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/win/gamepad/Gamepad.h"
#include "platform/win/gamepad/PadSource.h"

// Counts heap allocations, so the figures show that a poll and the readers
// allocate nothing.
#include "AllocationCounter.h"

namespace {

// Four pads whose sticks sweep round and whose buttons and triggers change
// every poll, so every branch of the update runs.
class SweepingPads : public PadSource {
public:
    bool getState(int pad, PadState& state) override {
        // m_step is shared by all pads and grows on every call, so the four pads of one poll each
        // get a different step; the casts wrap, e.g. step 3 on pad 1 gives buttons 0x3333 + 1 =
        // 0x3334 and thumbLX 2991.
        const int step = ++m_step;
        state.buttons = uint16_t(step * 0x1111 + pad);
        state.leftTrigger = uint8_t(step * 7);
        state.rightTrigger = uint8_t(step * 13);
        state.thumbLX = int16_t(step * 997);
        state.thumbLY = int16_t(step * 1499);
        state.thumbRX = int16_t(-step * 1231);
        state.thumbRY = int16_t(step * 631);
        // Every pad always reports connected.
        return true;
    }
    void setRumble(int, uint16_t, uint16_t) override {}

private:
    int m_step = 0;
};

// kAvgIterations divides the allocations made since before by the iteration count.
void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocations"] =
        benchmark::Counter(double(g_allocations - before), benchmark::Counter::kAvgIterations);
}

void updateFourPads(benchmark::State& state) {
    installPadSource(std::make_unique<SweepingPads>());
    GamepadInit();
    GamepadUpdate();
    const long before = g_allocations;
    for (auto _ : state) GamepadUpdate();
    reportAllocations(state, before);
    // One item is one pad updated.
    state.SetItemsProcessed(int64_t(state.iterations()) * PadSource::kPadCount);
}
BENCHMARK(updateFourPads);

// Every reader once for every pad, stick and trigger, and three buttons.
void readAll(benchmark::State& state) {
    installPadSource(std::make_unique<SweepingPads>());
    GamepadInit();
    GamepadUpdate();
    GamepadUpdate();
    const long before = g_allocations;
    for (auto _ : state) {
        int sum = 0;
        float fsum = 0;
        for (int pad = 0; pad < PadSource::kPadCount; ++pad) {
            sum += GamepadIsConnected(pad) + GamepadButtonDown(pad, 12) + GamepadButtonTriggered(pad, 13) +
                   GamepadButtonReleased(pad, 14);
            // i selects the first or second stick and trigger.
            for (int i = 0; i < 2; ++i) {
                int x, y;
                float nx, ny;
                GamepadStickXY(pad, i, &x, &y);
                GamepadStickNormXY(pad, i, &nx, &ny);
                sum += x + y + GamepadTriggerValue(pad, i) + GamepadTriggerDown(pad, i) +
                       GamepadTriggerTriggered(pad, i) + GamepadTriggerReleased(pad, i) + GamepadStickDir(pad, i) +
                       GamepadStickDirTriggered(pad, i, 1);
                fsum += nx + ny + GamepadTriggerLength(pad, i) + GamepadStickLength(pad, i) +
                        GamepadStickAngle(pad, i);
            }
        }
        // Keeps the reads from being optimized away as unused.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(fsum);
    }
    reportAllocations(state, before);
    // 26 reads per pad: four from the connection and button checks, plus eleven for each of the
    // two sticks and triggers.
    state.SetItemsProcessed(int64_t(state.iterations()) * PadSource::kPadCount * 26);
}
BENCHMARK(readAll);

}  // namespace
