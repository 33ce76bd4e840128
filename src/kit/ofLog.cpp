/*
 * Writes log lines to stdout, each with a level name and a local timestamp, and drops levels below
 * a process-wide minimum. The two short overloads flush after every line. The third one formats
 * into a fixed buffer and prints a shorter time of day.
 */
#include "kit/ofLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <sys/time.h>

namespace {

// Atomic, so any thread may change or read the threshold.
std::atomic<int> g_minimumLevel{OF_WARNING};

const char* const kLevelNames[] = {"OF_VERBOSE", "OF_NOTICE", "OF_WARNING", "OF_ERROR",
                                   "OF_FATAL_ERROR"};

// Milliseconds since boot, 32 bits like the platform timer the format was made for.
unsigned systemMillis() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Kept in 32 bits, so the count wraps after about 49.7 days. Only its remainder modulo 1000 is
    // used.
    return static_cast<unsigned>(static_cast<unsigned long long>(ts.tv_sec) * 1000ULL +
                                 static_cast<unsigned long long>(ts.tv_nsec / 1000000));
}

void localNow(std::tm& out) {
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &out);
}

void writeTimestamp(char* buffer, int size) {
    std::tm t{};
    localNow(t);
    // The milliseconds come from the monotonic clock, not from the wall-clock second printed
    // before them. The stamp is 23 characters and fits the 32-byte buffer.
    std::snprintf(buffer, static_cast<size_t>(size), "%04d-%02d-%02d %02d:%02d:%02d.%03ld",
                  t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<long>(systemMillis() % 1000));
}

}  // namespace

const char* ofLogLevelName(int level) {
    // A level outside the table gets an empty name.
    if (level >= 0 && level <= OF_FATAL_ERROR) return kLevelNames[level];
    return "";
}

void setLogLevel(int level) { g_minimumLevel = level; }
int getLogLevel() { return g_minimumLevel; }

void logMessage(int level, const char* format, ...) {
    if (level < g_minimumLevel) return;
    char stamp[32];
    writeTimestamp(stamp, sizeof stamp);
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
    writeTimestamp(stamp, sizeof stamp);
    std::printf("%s: %s: %s\n", stamp, ofLogLevelName(level), text.c_str());
    std::fflush(stdout);
}

void logMessage(const char* /*module*/, const char* function, int level, const char* format, ...) {
    if (level < g_minimumLevel) return;
    char message[4096] = {0};
    if (format) {
        va_list args;
        va_start(args, format);
        // Longer messages are cut at 4095 characters.
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
    }
    std::tm t{};
    localNow(t);
    const char* name = ofLogLevelName(level);
    // The ": " separator is left out when the level has no name. This overload does not flush
    // stdout.
    std::printf("%s%s%02d:%02d:%02d.%03lu: %s: %s\n", name, *name ? ": " : "", t.tm_hour, t.tm_min,
                t.tm_sec, static_cast<unsigned long>(systemMillis() % 1000),
                function ? function : "", message);
}
