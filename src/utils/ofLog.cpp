/*
 * Writes log lines to standard output in two layouts, dropping any line whose level is below a
 * process-wide minimum. The minimum is an atomic, so any thread may set it or log. Each line is
 * printed while holding stdout's own lock, so lines from different threads do not interleave.
 */
#include "utils/ofLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "utils/ofUtils.h"

namespace {

// With OF_WARNING as the starting minimum, verbose and notice lines are dropped until setLogLevel
// lowers it.
std::atomic<int> g_minimumLevel{OF_WARNING};

const char* const kLevelNames[] = {"OF_VERBOSE", "OF_NOTICE", "OF_WARNING", "OF_ERROR",
                                   "OF_FATAL_ERROR"};

// stdout's own lock keeps the pieces of one line together when several
// threads log at once.
struct StdoutLock {
    StdoutLock() { flockfile(stdout); }
    ~StdoutLock() { funlockfile(stdout); }
};

}  // namespace

const char* ofLogLevelName(int level) {
    // Negative levels and levels past OF_FATAL_ERROR both give "".
    if (level >= 0 && level <= OF_FATAL_ERROR) return kLevelNames[level];
    return "";
}

void setLogLevel(int level) {
    g_minimumLevel = level;
}

int getLogLevel() { return g_minimumLevel; }

void logMessage(int level, const char* format, ...) {
    // The level is checked before the clock is read, so a dropped line costs only an atomic load.
    if (level < g_minimumLevel) return;
    char stamp[32];
    ofGetTimestampText(stamp, sizeof stamp);
    StdoutLock lock;
    std::printf("%s: %s: ", stamp, ofLogLevelName(level));
    if (format) {
        va_list args;
        va_start(args, format);
        std::vprintf(format, args);
        va_end(args);
    }
    std::printf("\n");
    std::fflush(stdout);
}

void logMessage(int level, const std::string& text) {
    if (level < g_minimumLevel) return;
    char stamp[32];
    ofGetTimestampText(stamp, sizeof stamp);
    StdoutLock lock;
    std::printf("%s: %s: %s\n", stamp, ofLogLevelName(level), text.c_str());
    std::fflush(stdout);
}

void logMessage(const char* /*module*/, const char* function, int level, const char* format, ...) {
    if (level < g_minimumLevel) return;
    // The message is formatted into 4096 bytes including the terminator, and vsnprintf truncates
    // anything longer. The zero fill leaves the message empty when format is null.
    char message[4096] = {0};
    if (format) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    std::tm t{};
    int milliseconds = 0;
    ofGetLocalTimeMillis(t, milliseconds);
    const char* name = ofLogLevelName(level);
    StdoutLock lock;
    // An empty level name also drops its ": " separator, so such a line starts with the time.
    std::printf("%s%s%02d:%02d:%02d.%03d: %s: %s\n", name, *name ? ": " : "", t.tm_hour, t.tm_min, t.tm_sec,
                milliseconds, function ? function : "", message);
}
