/*
 * Tests the logger's two writers by capturing what they print to stdout. The level-and-printf
 * writer prints a full date stamp, the level name and the text. The module/function writer prints
 * the level name, a time of day and the function name. The minimum log level is global, so every
 * test that changes it holds a LevelGuard that puts the saved level back when the test ends. One
 * test swaps in fixed timer and wall-clock sources and clears both before it returns.
 */
#include "utils/ofLog.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "utils/ofUtils.h"

namespace {

// Runs the writer between gtest's stdout capture calls and returns everything it printed as one
// string.
template <typename F>
std::string capture(F write) {
    testing::internal::CaptureStdout();
    write();
    // The flush pushes any output still held in the C stdio buffer into the capture before it is
    // read back; without it a line could be missed.
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The default member initializer reads the level when the guard is declared, and the destructor
// restores it even when a failed ASSERT leaves the test early.
struct LevelGuard {
    int saved = getLogLevel();
    ~LevelGuard() { setLogLevel(saved); }
};

// Pins the system timer to a fixed value unrelated to the wall-clock cases, so the stamps can only
// agree with the cases if they come from the wall clock.
uint32_t fixedClock() { return 4000123456u; }

// Matches a "YYYY-MM-DD hh:mm:ss.mmm" date stamp; the raw string passes the backslashes straight
// to std::regex.
const char* const kStamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})";

}  // namespace

// This holds only while every test that changes the level restores it through LevelGuard.
TEST(ofLog, StartsAtWarningLevel) { EXPECT_EQ(getLogLevel(), OF_WARNING); }

TEST(ofLog, FirstWriterLineHasTimestampLevelAndText) {
    LevelGuard guard;
    setLogLevel(OF_WARNING);
    // regex_match must cover the whole capture, so exactly one line with a single trailing newline
    // is allowed.
    std::string out = capture([] { logMessage(OF_WARNING, "loaded %d files", 3); });
    EXPECT_TRUE(std::regex_match(out, std::regex(std::string(kStamp) + R"(: OF_WARNING: loaded 3 files\n)")))
        << out;
    // The std::string overload prints its text as it is: "100%" and "%s" reach the output
    // unchanged instead of being read as conversions.
    out = capture([] { logMessage(OF_FATAL_ERROR, std::string("100% %s kept")); });
    EXPECT_TRUE(std::regex_match(out, std::regex(std::string(kStamp) + R"(: OF_FATAL_ERROR: 100% %s kept\n)")))
        << out;
}

TEST(ofLog, BothWritersStampSecondsAndMillisecondsFromOneClock) {
    LevelGuard guard;
    setLogLevel(OF_VERBOSE);
    // A system timer far from the calendar's milliseconds must not show.
    ofSetTimeSource(fixedClock);
    struct Case {
        int64_t wall;
        const char* stamp;  // seconds and milliseconds
    };
    // Across a second boundary the seconds and the milliseconds turn together,
    // so a later line never carries an earlier stamp.
    static const Case cases[] = {{1700000039999, "59.999"}, {1700000040000, "00.000"}, {1700000040001, "00.001"}};
    // Static storage lets the lambda below read the value without a capture; the loop changes it
    // before each pair of lines.
    static int64_t wall = 0;
    ofSetWallClockSource([] { return wall; });
    // Worked case: 1700000040000 ms is 1700000040 s, a whole number of minutes, so it must print
    // ":00.000", while one millisecond earlier prints ":59.999".
    for (const Case& c : cases) {
        wall = c.wall;
        const std::string first = capture([] { logMessage(OF_VERBOSE, std::string("a")); });
        // The module/function writer has no date, only "hh:mm:ss.mmm", placed after the level
        // name.
        const std::string second = capture([] { logMessage("m", "f", OF_NOTICE, "b"); });
        EXPECT_TRUE(std::regex_match(first, std::regex(std::string(R"(\d{4}-\d\d-\d\d \d\d:\d\d:)") + c.stamp +
                                                       R"(: OF_VERBOSE: a\n)")))
            << first;
        EXPECT_TRUE(std::regex_match(second, std::regex(std::string(R"(OF_NOTICE: \d\d:\d\d:)") + c.stamp +
                                                        R"(: f: b\n)")))
            << second;
    }
    // Both sources are cleared so later tests do not read the fixed values.
    ofSetWallClockSource(nullptr);
    ofSetTimeSource(nullptr);
}

TEST(ofLog, MinimumLevelFilters) {
    LevelGuard guard;
    setLogLevel(OF_WARNING);
    EXPECT_EQ(capture([] { logMessage(OF_NOTICE, std::string("hidden")); }), "");
    EXPECT_EQ(capture([] { logMessage("m", "f", OF_NOTICE, "hidden"); }), "");
    EXPECT_NE(capture([] { logMessage(OF_ERROR, std::string("shown")); }), "");
    // A minimum of 5 hides every level from OF_VERBOSE through OF_FATAL_ERROR in both writers.
    setLogLevel(5);
    for (int level = OF_VERBOSE; level <= OF_FATAL_ERROR; ++level) {
        EXPECT_EQ(capture([level] { logMessage(level, "hidden %d", level); }), "");
        EXPECT_EQ(capture([level] { logMessage("m", "f", level, "hidden"); }), "");
    }
    // Level 6 passes the filter but has no name, so the level field prints empty and leaves ": :
    // x".
    std::string above = capture([] { logMessage(6, std::string("x")); });
    EXPECT_TRUE(std::regex_match(above, std::regex(std::string(kStamp) + R"(: : x\n)"))) << above;
    // For an unnamed level the second writer drops the "NAME: " prefix and starts with the time.
    std::string second = capture([] { logMessage("m", "f", 6, "y"); });
    EXPECT_TRUE(std::regex_match(second, std::regex(R"(\d\d:\d\d:\d\d\.\d{3}: f: y\n)"))) << second;
}

TEST(ofLog, SecondWriterLineFormAndCut) {
    LevelGuard guard;
    setLogLevel(OF_VERBOSE);
    std::string out = capture([] {
        logMessage("module", "InAppHandlerBonusPack::handle", OF_ERROR, "Asking for info for name %s", "pack");
    });
    // The function name is printed as given, including its "::" scope.
    EXPECT_TRUE(std::regex_match(
        out, std::regex(R"(OF_ERROR: \d\d:\d\d:\d\d\.\d{3}: InAppHandlerBonusPack::handle: Asking for info for name pack\n)")))
        << out;
    std::string big(5000, 'z');
    out = capture([&big] { logMessage("m", "f", OF_ERROR, "%s", big.c_str()); });
    // A 5000-character message keeps exactly 4095 characters, and the newline still ends the line
    // after the cut.
    EXPECT_NE(out.find(": f: " + std::string(4095, 'z') + "\n"), std::string::npos);
    EXPECT_EQ(out.find(std::string(4096, 'z')), std::string::npos);
}

TEST(ofLog, LinesFromSeveralThreadsStayWhole) {
    LevelGuard guard;
    setLogLevel(OF_VERBOSE);
    // Four threads each write 200 lines, so 800 lines are expected.
    std::string out = capture([] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < 200; ++i) logMessage(OF_NOTICE, "thread %d line %d", t, i);
            });
        for (std::thread& th : threads) th.join();
    });
    std::istringstream lines(out);
    // There is no trailing "\n" here because getline strips it; a line split or mixed with another
    // thread's output fails the full match.
    std::regex form(std::string(kStamp) + R"(: OF_NOTICE: thread \d line \d+)");
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count)
        ASSERT_TRUE(std::regex_match(line, form)) << line;
    EXPECT_EQ(count, 800);
}
