/*
 * Tests the two line forms the logger prints to stdout and its minimum-level filter. Each test
 * captures stdout around one logging call and matches the text with a regular expression.
 * LevelGuard puts the process-wide level back when the test ends, so a test's setLogLevel does not
 * carry into the next test.
 */
#include "kit/ofLog.h"

#include <gtest/gtest.h>
#include <regex>

namespace {

// Takes a plain function pointer, so only captureless lambdas convert to it. The result is
// everything the call wrote to stdout.
std::string capture(void (*write)()) {
    testing::internal::CaptureStdout();
    write();
    return testing::internal::GetCapturedStdout();
}

struct LevelGuard {
    // Reads the level when the guard is constructed, so the guard must be declared before the test
    // changes the level.
    int saved = getLogLevel();
    ~LevelGuard() { setLogLevel(saved); }
};

}  // namespace

TEST(ofLog, FirstWriterLineHasTimestampLevelAndText) {
    LevelGuard guard;
    setLogLevel(OF_WARNING);
    std::string out = capture([] { logMessage(OF_WARNING, "loaded %d files", 3); });
    EXPECT_TRUE(std::regex_match(
        out, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}: OF_WARNING: loaded 3 files\n)")))
        << out;
}

TEST(ofLog, MinimumLevelFilters) {
    LevelGuard guard;
    setLogLevel(OF_WARNING);
    EXPECT_EQ(capture([] { logMessage(OF_NOTICE, std::string("hidden")); }), "");
    EXPECT_NE(capture([] { logMessage(OF_ERROR, std::string("shown")); }), "");
    // At level 5 OF_FATAL_ERROR is hidden, so it ranks below 5. A message at 6 still prints, with
    // an empty level name between the two colons.
    setLogLevel(5);
    EXPECT_EQ(capture([] { logMessage(OF_FATAL_ERROR, std::string("hidden")); }), "");
    std::string above = capture([] { logMessage(6, std::string("x")); });
    EXPECT_TRUE(std::regex_search(above, std::regex(R"(\.\d{3}: : x\n$)"))) << above;
}

TEST(ofLog, SecondWriterLineForm) {
    LevelGuard guard;
    setLogLevel(OF_VERBOSE);
    std::string out = capture([] {
        logMessage("module", "InAppHandlerBonusPack::handle", OF_ERROR, "Asking for info for name %s", "pack");
        // The flush happens inside the captured call, so any part of the line still buffered is
        // counted in the capture.
        std::fflush(stdout);
    });
    EXPECT_TRUE(std::regex_match(
        out, std::regex(R"(OF_ERROR: \d\d:\d\d:\d\d\.\d{3}: InAppHandlerBonusPack::handle: Asking for info for name pack\n)")))
        << out;
}
