/*
 * Tests the printf-style formatter against the C library's vsnprintf, and covers the cases where
 * it keeps its own rules. It also checks truncation reporting, the 9998-character cut of the
 * va_list form, number/text parsing, point parsing and string splitting. Further tests cover
 * elapsed time across a 32-bit timer wrap, random bounds and data-path resolution. The time source
 * and the data-path switches are global: the time test sets the source and clears it again, and
 * the path test walks both switch states in order inside its own working folder.
 */
#include "utils/ofUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

// The formatter is checked against the C library's snprintf as the oracle.
// The formats are not literals, so the compiler cannot check them here.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
// Some cases test the formatter's own conversions (%D, unknown letters) on purpose.
#pragma GCC diagnostic ignored "-Wformat"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
#pragma GCC diagnostic ignored "-Wformat-overflow"

namespace {

// vsnprintf always terminates within the 512-byte buffer; the longest case here, 1e300 under "%f",
// is about 310 characters and fits.
std::string oracle(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

TEST(ofUtils, FloatConversionsMatchTheCLibraryAndConsumeTheirArgument) {
    const char* formats[] = {"%f", "%.2f", "%10.3f", "%-10.1f|", "%+f", "% f", "%010.2f", "%#.0f",
                             "%e", "%.3e", "%E", "%12.4E", "%g", "%.10g", "%G", "%#g", "%F",
                             "%a", "%A", "%.0f", "%5.f"};
    // The values cover signed zero, both infinities, NaN, huge and tiny magnitudes, and the
    // halfway values 0.5, 1.5 and 2.5, which test rounding under "%.0f" and "%#.0f".
    const double values[] = {0.0, -0.0, 1.0 / 3.0, -2.5, 123456789.125, 1e-7, 1e300, -1e-300,
                             HUGE_VAL, -HUGE_VAL, NAN, 0.5, 1.5, 2.5};
    for (const char* conversion : formats) {
        // A float followed by a string: a misread argument list crashes or shows here.
        std::string format = std::string("<") + conversion + "><%s>";
        for (double v : values) {
            EXPECT_EQ(ofVAArgsToString(format.c_str(), v, "tail"), oracle(format.c_str(), v, "tail"))
                << format << " with " << v;
        }
    }
    // The star width and precision are taken from two int arguments before the double, and the
    // string after them must still be read correctly.
    EXPECT_EQ(ofVAArgsToString("%*.*f|%s", 9, 2, 3.14159, "x"), oracle("%*.*f|%s", 9, 2, 3.14159, "x"));
    // "%Lf" must read a long double, which is a different argument type from double.
    EXPECT_EQ(ofVAArgsToString("%Lf %s", 1.25L, "y"), oracle("%Lf %s", 1.25L, "y"));
}

TEST(ofUtils, IntegerStringAndCharConversionsMatchTheCLibrary) {
    struct Case {
        const char* format;
        long long value;
    };
    const Case ints[] = {
        {"%d", 0},        {"%d", -42},     {"%5d", 42},      {"%-5d|", 42},     {"%05d", -42},
        {"%+d", 7},       {"% d", 7},      {"%.3d", 5},      {"%8.3d", -5},     {"%.0d", 0},
        {"%i", INT_MIN},  {"%u", 4000000000LL}, {"%x", 255},  {"%X", 255},      {"%#x", 255},
        {"%#X", 0},       {"%#o", 8},      {"%o", 0},        {"%#.0o", 0},      {"%08.3x", 10},
        {"%-#8x|", 10},   {"%+05d", 3},    {"%c", 'A'},      {"%3c|", 'z'},     {"%-3c|", 'z'},
        {"%%%d%%", 50},   {"%'d", 1234567},
    };
    for (const Case& c : ints) {
        // Each value is narrowed to int because these conversions read an int; 4000000000 becomes
        // a negative int whose bits "%u" prints back as 4000000000.
        int v = static_cast<int>(c.value);
        EXPECT_EQ(ofVAArgsToString(c.format, v), oracle(c.format, v)) << c.format;
    }
    const char* longFormats[] = {"%ld", "%lu", "%lx", "%lld", "%llu", "%20lld", "%-20lX|"};
    for (const char* f : longFormats) {
        EXPECT_EQ(ofVAArgsToString(f, LLONG_MIN + 1), oracle(f, LLONG_MIN + 1)) << f;
        EXPECT_EQ(ofVAArgsToString(f, 1234567890123LL), oracle(f, 1234567890123LL)) << f;
    }
    // The length modifiers narrow the promoted int: "%hd" prints 70000 as 4464 and "%hhu" prints
    // 300 as 44, as the oracle does.
    EXPECT_EQ(ofVAArgsToString("%hd %hhu %zu %jd", 70000, 300, size_t(9), intmax_t(-3)),
              oracle("%hd %hhu %zu %jd", 70000, 300, size_t(9), intmax_t(-3)));
    const char* strings[] = {"%s", "%10s|", "%-10s|", "%.3s", "%7.2s|", "%*s|"};
    for (const char* f : strings) {
        // A negative star width means left-justify, here padding "ab" to width 6.
        if (std::string(f) == "%*s|") EXPECT_EQ(ofVAArgsToString(f, -6, "ab"), oracle(f, -6, "ab"));
        else EXPECT_EQ(ofVAArgsToString(f, "hello"), oracle(f, "hello")) << f;
    }
    int local = 0;
    // "%p" output is platform-defined, so it is compared only with the oracle.
    EXPECT_EQ(ofVAArgsToString("%p|%20p", static_cast<void*>(&local), static_cast<void*>(&local)),
              oracle("%p|%20p", static_cast<void*>(&local), static_cast<void*>(&local)));
}

TEST(ofUtils, FormatterKeepsItsOwnRulesWhereTheyDifferFromTheCLibrary) {
    EXPECT_EQ(ofVAArgsToString("%d%%", 50), "50%");
    // A null string argument prints nothing.
    EXPECT_EQ(ofVAArgsToString("[%s]", static_cast<const char*>(nullptr)), "[]");
    // The capital D, U and O forms read a long; "%O" is octal, so 8 prints as "10".
    EXPECT_EQ(ofVAArgsToString("%D %U %O", -3L, 4000000000UL, 8UL), "-3 4000000000 10");
    // Unknown conversions print their letter and take nothing from the list;
    // "%n" never writes through an argument.
    EXPECT_EQ(ofVAArgsToString("%k%n%d", 5), "kn5");
    // A lone "%" at the end of the format prints nothing.
    EXPECT_EQ(ofVAArgsToString("%"), "");
    EXPECT_EQ(ofVAArgsToString(nullptr), "");
    EXPECT_EQ(ofVAArgsToString("%s", ""), "");
}

TEST(ofUtils, FormatterTruncatesAndReportsTheWholeLength) {
    char buffer[8];
    std::memset(buffer, 'X', sizeof buffer);
    // As with snprintf, the return value is the full length: "abcdef-12" is 9 characters, and size
    // 5 stores "abcd" plus the terminator.
    EXPECT_EQ(ofSnprintf(buffer, 5, "%s-%d", "abcdef", 12), 9);
    EXPECT_STREQ(buffer, "abcd");
    // Nothing past the given size is written, so index 5 keeps its 'X'.
    EXPECT_EQ(buffer[5], 'X');
    // A null buffer with size 0 only measures: "2.000" is 5 characters.
    EXPECT_EQ(ofSnprintf(nullptr, 0, "%.3f", 2.0), 5);
    buffer[0] = 'X';
    // Size 0 writes nothing, not even a terminator.
    EXPECT_EQ(ofSnprintf(buffer, 0, "abc"), 3);
    EXPECT_EQ(buffer[0], 'X');
    // Size 1 leaves room for the terminator only.
    EXPECT_EQ(ofSnprintf(buffer, 1, "abc"), 3);
    EXPECT_EQ(buffer[0], '\0');
}

namespace {
// Passes the arguments through the va_list form of the formatter.
std::string viaList(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = ofVAListToString(format, args);
    va_end(args);
    return out;
}
}  // namespace

TEST(ofUtils, ListFormCutsAfter9998CharactersAndArgsFormDoesNot) {
    std::string big(12000, 'q');
    big[0] = 'a';
    std::string cut = viaList("%s", big.c_str());
    // The va_list form returns at most 9998 characters, taken from the start, while the argument
    // form at the next line returns the whole string.
    EXPECT_EQ(cut, big.substr(0, 9998));
    EXPECT_EQ(ofVAArgsToString("%s", big.c_str()), big);
    EXPECT_EQ(viaList("%d-%.1f", 3, 0.25), "3-0.2");
    EXPECT_EQ(viaList(nullptr), "");
}

TEST(ofUtils, NumberTextConversions) {
    EXPECT_EQ(ofToString(2.0, 2), "2.00");
    EXPECT_EQ(ofToString(1.0 / 3.0, 3), "0.333");
    EXPECT_EQ(ofToString(-7), "-7");
    EXPECT_EQ(ofToString(4294967295UL), "4294967295");
    EXPECT_EQ(ofToString(0.5f, 7), "0.5000000");
    // With a precision, ofToString agrees with snprintf "%.4f", including 1e20 and values that are
    // not exact in binary.
    for (double v : {0.125, -1234.5678, 1e20, 2.675}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.4f", v);
        EXPECT_EQ(ofToString(v, 4), expected) << v;
    }

    struct IntCase {
        const char* text;
        int value;
    };
    // ofToInt skips leading spaces, accepts a sign, stops at the first non-digit and gives 0 when
    // no digits come first. Values out of range clamp to INT_MAX or INT_MIN.
    const IntCase ints[] = {{"12abc", 12}, {"  -5", -5}, {"+8", 8}, {"abc", 0}, {"", 0},
                            {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}};
    for (const IntCase& c : ints) EXPECT_EQ(ofToInt(c.text), c.value) << c.text;

    struct FloatCase {
        const char* text;
        float value;
    };
    // ofToFloat ignores trailing text such as "px", ignores an incomplete exponent ("3e" reads as
    // 3), and gives 0 when no number comes first.
    const FloatCase floats[] = {{"1.5", 1.5f}, {" -2.25e2px", -225.0f}, {".5", 0.5f},
                                {"3e", 3.0f}, {"x1", 0.0f}, {"", 0.0f}};
    for (const FloatCase& c : floats) EXPECT_FLOAT_EQ(ofToFloat(c.text), c.value) << c.text;
}

TEST(ofUtils, PointFromStringLeavesMissingComponentsAtZero) {
    ofPoint p = ofPointFromString("1.5 -2 3");
    EXPECT_EQ(p, ofPoint(1.5f, -2.0f, 3.0f));
    EXPECT_EQ(ofPointFromString("4"), ofPoint(4.0f, 0.0f, 0.0f));
    // A comma is not a separator, so parsing stops after 4 and y and z stay 0.
    EXPECT_EQ(ofPointFromString("4,5"), ofPoint(4.0f, 0.0f, 0.0f));
    EXPECT_EQ(ofPointFromString(""), ofPoint());
}

TEST(ofUtils, SplitStringNeverGivesEmptyTokens) {
    using V = std::vector<std::string>;
    EXPECT_EQ(ofSplitString("a,,,b", ","), (V{"a", "b"}));
    // Every character of the delimiter string splits on its own, while spaces inside the tokens
    // are kept.
    EXPECT_EQ(ofSplitString(",; a;b ,", ",;"), (V{" a", "b "}));
    EXPECT_EQ(ofSplitString(",,,", ","), V{});
    EXPECT_EQ(ofSplitString("", ","), V{});
    // An empty delimiter set returns the whole input as the only token.
    EXPECT_EQ(ofSplitString("abc", ""), V{"abc"});
}

namespace {
// A global, so the plain function fakeClock can return whatever the test sets.
uint32_t g_fakeNow = 0;
uint32_t fakeClock() { return g_fakeNow; }
}  // namespace

TEST(ofUtils, ElapsedTimeFollowsTheTimeSourceAndWraps) {
    ofSetTimeSource(fakeClock);
    g_fakeNow = 0xFFFFFF00u;
    ofResetElapsedTime();
    g_fakeNow = 0x00000100u;  // the 32-bit timer wrapped
    // The elapsed time is found with unsigned 32-bit subtraction: 0x100 - 0xFFFFFF00 wraps to
    // 0x200, which is 512 ms, or 0.512 s.
    EXPECT_EQ(ofGetElapsedMillis(), 0x200u);
    EXPECT_FLOAT_EQ(ofGetElapsedSeconds(), 0.512f);

    char stamp[32];
    ofGetTimestampText(stamp, sizeof stamp);
    // 23 is the length of "YYYY-MM-DD hh:mm:ss.mmm".
    EXPECT_EQ(std::strlen(stamp), 23u) << stamp;
    // The fake source is cleared before sleeping, so the next checks use the real timer.
    ofSetTimeSource(nullptr);

    uint32_t before = ofGetSystemTime();
    ofSleepMillis(20);
    // The unsigned difference stays correct even if the real timer wraps during the sleep.
    EXPECT_GE(ofGetSystemTime() - before, 20u);
    int h = ofGetLocalHours();
    EXPECT_TRUE(h >= 0 && h < 24);
}

TEST(ofUtils, RandomStaysBetweenItsBounds) {
    // Equal bounds give exactly that bound; otherwise the range is half-open, from -2 up to but
    // not including 5.
    EXPECT_EQ(ofRandom(3.0f, 3.0f), 3.0f);
    for (int i = 0; i < 200; ++i) {
        float r = ofRandom(-2.0f, 5.0f);
        EXPECT_GE(r, -2.0f);
        EXPECT_LT(r, 5.0f);
    }
}

// The data-root switch can only be turned off, so one test walks through
// both states in order inside a scratch working folder.
TEST(ofUtils, DataPathsResolveAgainstTheRootsThenTheSwitch) {
    fs::path saved = fs::current_path();
    // The process id in the folder name keeps runs in parallel from sharing a scratch folder.
    fs::path scratch = fs::temp_directory_path() / ("ofutils-" + std::to_string(getpid()));
    fs::create_directories(scratch / "data" / "images");
    fs::create_directories(scratch / "documents");
    std::ofstream(scratch / "data" / "images" / "a.png") << "x";
    std::ofstream(scratch / "documents" / "save.xml") << "x";
    std::ofstream(scratch / "here.txt") << "x";
    // Relative paths in the cases resolve against the scratch folder from here on.
    fs::current_path(scratch);
    const std::string cwd = scratch.string();

    struct Case {
        const char* path;
        bool absolute;
        std::string expected;
    };
    // Resolution tries the path as given, then documents/, then data/. A missing relative path
    // falls back to a data/ prefix, which is not doubled. Absolute and drive-letter paths stay
    // unchanged, and absolute=true prepends the working folder.
    const Case enabled[] = {
        {"here.txt", false, "here.txt"},                     // exists as given
        {"save.xml", false, "documents/save.xml"},           // found under documents/
        {"images/a.png", false, "data/images/a.png"},        // found under data/
        {"{loc}/images/a.png", false, "data/images/a.png"},  // placeholder and its separator dropped
        {"images/{loc}", false, "data/images/"},             // placeholder at the end
        {"missing.png", false, "data/missing.png"},
        {"data/missing.png", false, "data/missing.png"},
        {"/abs/missing.png", false, "/abs/missing.png"},
        {"c:/missing.png", false, "c:/missing.png"},
        {"missing.png", true, cwd + "/data/missing.png"},
        {"", true, cwd + "/data/"},
        {"/abs/missing.png", true, "/abs/missing.png"},
    };
    for (const Case& c : enabled)
        EXPECT_EQ(ofToDataPath(c.path, c.absolute), c.expected) << c.path << " absolute=" << c.absolute;

    std::string found = "images/a.png";
    // On success ofFindInRoots rewrites its argument to the path found; on failure it leaves the
    // argument unchanged.
    EXPECT_TRUE(ofFindInRoots(found));
    EXPECT_EQ(found, "data/images/a.png");
    std::string none = "nope";
    EXPECT_FALSE(ofFindInRoots(none));
    EXPECT_EQ(none, "nope");
    EXPECT_TRUE(ofFileExists("data/images"));
    EXPECT_FALSE(ofFileExists(""));

    // With both switches off, the placeholder is still dropped and files under data/ and
    // documents/ are still found. Missing paths no longer get a data/ prefix, and absolute=true
    // does not prepend the working folder.
    ofDisableDocumentsPath();
    ofDisableDataPath();
    const Case disabled[] = {
        {"{loc}/nowhere.png", false, "nowhere.png"},
        {"images/a.png", false, "data/images/a.png"},
        {"save.xml", true, "documents/save.xml"},
        {"missing.png", true, "missing.png"},
    };
    for (const Case& c : disabled)
        EXPECT_EQ(ofToDataPath(c.path, c.absolute), c.expected) << c.path << " absolute=" << c.absolute;

    // The original working folder is restored before the scratch folder is removed, so later tests
    // and the removal do not run inside it.
    fs::current_path(saved);
    fs::remove_all(scratch);
}
