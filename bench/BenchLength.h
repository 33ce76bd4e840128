#pragma once
// How long the benchmarks that otherwise run long take: PK_BENCH_SHORT=1
// runs each at its shortest (one iteration, the soak and the tours with the
// shortest waits) while it still walks its whole path, so that the test
// command can run every program once and see it end cleanly.

#include <cstdint>
#include <cstdlib>
#include <string>

inline bool benchShort() {
    const char* value = std::getenv("PK_BENCH_SHORT");
    return value && *value && std::string(value) != "0";
}

// The full count, or the short one under PK_BENCH_SHORT.
inline int64_t fullOrShort(int64_t full, int64_t shortest) { return benchShort() ? shortest : full; }
