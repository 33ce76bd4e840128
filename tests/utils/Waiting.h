#pragma once
// Waits on an event of another thread, a window, a child process or the
// network: the test polls for the event itself, up to a limit. Limits are
// written for a plain build; a sanitizer build runs the same work several
// times slower (and a whole-suite run on a busy machine slower again), so
// every limit is scaled by this build's factor, and a wait that starts while
// the machine is busier than its cores is given as much longer again. A
// generous limit costs nothing when the event comes early.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace waiting {

#if defined(__SANITIZE_THREAD__)
#define PK_WAIT_SANITIZED_THREAD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PK_WAIT_SANITIZED_THREAD 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PK_WAIT_SANITIZED_ADDRESS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PK_WAIT_SANITIZED_ADDRESS 1
#endif
#endif

// How many times longer than in a plain build a wait may take here.
#if defined(PK_WAIT_SANITIZED_THREAD)
constexpr int kScale = 5;
#elif defined(PK_WAIT_SANITIZED_ADDRESS)
constexpr int kScale = 3;
#else
constexpr int kScale = 1;
#endif

// The limit in this build of a wait written for a plain build.
template <class Rep, class Period>
constexpr std::chrono::duration<Rep, Period> scaled(std::chrono::duration<Rep, Period> plain) {
    return plain * kScale;
}
constexpr int scaledMs(int plainMs) { return plainMs * kScale; }

// How many times busier than its cores the machine was over the last
// minute, between 1 and 4 (beyond that a stuck wait would outlast the test
// command's time for one test).
inline double busyFactor() {
    double load = 0;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1) load = 0;
        std::fclose(file);
    }
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return cores > 0 ? std::min(4.0, std::max(1.0, load / static_cast<double>(cores))) : 1.0;
}

// The moment a wait written for a plain build gives up, from now.
template <class Rep, class Period>
std::chrono::steady_clock::time_point deadline(std::chrono::duration<Rep, Period> plain) {
    return std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  scaled(plain) * busyFactor());
}

// Polls the condition until it holds, for at most the scaled limit; true
// when it held. The condition is looked at once more after the limit, so an
// event that comes just then still counts. A condition may do a step of work
// of its own (run the main thread's tasks, a frame) before it answers.
template <class Condition, class Rep, class Period>
bool waitUntil(Condition&& condition, std::chrono::duration<Rep, Period> plainLimit,
               std::chrono::milliseconds poll = std::chrono::milliseconds(5)) {
    const auto end = deadline(plainLimit);
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(poll);
    }
    return condition();
}

}  // namespace waiting
