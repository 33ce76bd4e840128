#pragma once
// The console log of the application kit: five levels, one process-wide
// minimum level, and two line writers. Lines go to standard output.

#include <string>

enum ofLogLevel {
    OF_VERBOSE = 0,
    OF_NOTICE = 1,
    OF_WARNING = 2,
    OF_ERROR = 3,
    OF_FATAL_ERROR = 4,
};

// First writer: "YYYY-MM-DD hh:mm:ss.mmm: LEVEL: text", flushed.
void logMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logMessage(int level, const std::string& text);

// Second writer, used by the purchase handlers: "LEVEL: hh:mm:ss.mmm: function: text".
void logMessage(const char* module, const char* function, int level, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

void setLogLevel(int level);
int getLogLevel();

// The name written for a level ("OF_WARNING"); empty above OF_FATAL_ERROR.
const char* ofLogLevelName(int level);
