#pragma once
// How long the benchmarks that otherwise run long take: PK_BENCH_SHORT=1
// runs each at its shortest (one iteration, the soak and the tours with the
// shortest waits) while it still walks its whole path, so that the test
// command can run every program once and see it end cleanly.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

inline bool benchShort() {
    const char* value = std::getenv("PK_BENCH_SHORT");
    return value && *value && std::string(value) != "0";
}

// The full count (or time), or the short one under PK_BENCH_SHORT.
template <class T>
T fullOrShort(T full, T shortest) {
    return benchShort() ? shortest : full;
}

// For ->Apply(): under PK_BENCH_SHORT the benchmark runs one iteration, for
// one whose iterations each pay for a long set-up outside the timing.
inline void onceWhenShort(benchmark::internal::Benchmark* benchmark) {
    if (benchShort()) benchmark->Iterations(1);
}
