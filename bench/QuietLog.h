#pragma once
// Nothing below a fatal error reaches the console while a QuietLog lives:
// readers log what they refuse, and a timed loop reads thousands of times.

#include "utils/ofLog.h"

class QuietLog {
public:
    QuietLog() : m_level(getLogLevel()) { setLogLevel(OF_FATAL_ERROR); }
    ~QuietLog() { setLogLevel(m_level); }
    QuietLog(const QuietLog&) = delete;
    QuietLog& operator=(const QuietLog&) = delete;

private:
    int m_level;
};
