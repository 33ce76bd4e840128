/*
 * Checks the locale-free number readers against the C library. scanLong32 and scanULong32 (base 10
 * and 16) must return what strtol and strtoul return and stop at the same character, and
 * scanDouble must match strtod on decimal forms. Every check compares both the value and the end
 * pointer, so a reader that gets the number right but consumes a different amount of text still
 * fails.
 */
#include "utils/NumberScan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// Within 32 bits the readers must agree with the C library exactly, including
// where they stop; the 32-bit overflow rules are covered with the text parsers.
TEST(NumberScan, AgreesWithTheCLibraryInsideThe32BitRange) {
    // These cover blanks before the digits, both signs, empty and sign-only texts, and leading
    // zeros. They also cover texts where base 10 stops early, such as "0x1F" after the "0" and
    // "1e5" after the "1".
    const char* texts[] = {"0", "  12abc", "-7", "+2147483647", "-2147483648", "\t\n42", "0x1F",
                           "-", "+", "", " ", "x", "007", "1e5", "-0"};
    for (const char* t : texts) {
        char* cEnd = nullptr;
        long expected = std::strtol(t, &cEnd, 10);
        const char* end = nullptr;
        EXPECT_EQ(scanLong32(t, &end), expected) << t;
        EXPECT_EQ(end, cEnd) << t;
        // strtoul accepts a minus sign and negates modulo the range of unsigned long, so where
        // long has 64 bits its answer for "-7" lies far outside 32 bits; such texts are compared
        // only by the signed reader.
        if (t[0] != '-') {
            unsigned long uExpected = std::strtoul(t, &cEnd, 10);
            EXPECT_EQ(scanULong32(t, &end, 10), uExpected) << t;
            EXPECT_EQ(end, cEnd) << t;
        }
        unsigned long hexExpected = std::strtoul(t, &cEnd, 16);
        // Only hexadecimal answers that fit in 32 bits are compared here; "+2147483647" read in
        // base 16 is 0x2147483647 and is skipped.
        if (hexExpected <= 0xFFFFFFFFUL && t[0] != '-') {
            EXPECT_EQ(scanULong32(t, &end, 16), hexExpected) << t;
            EXPECT_EQ(end, cEnd) << t;
        }
    }
    const char* hexTexts[] = {"0x", "0xg", "0Xff", "  -0x10", "ffffffff", "0x0x1"};
    for (const char* t : hexTexts) {
        char* cEnd = nullptr;
        // The cast keeps strtoul's negation inside 32 bits, so "  -0x10" is expected as 0xFFFFFFF0
        // whatever the width of long.
        unsigned long expected = static_cast<uint32_t>(std::strtoul(t, &cEnd, 16));
        const char* end = nullptr;
        EXPECT_EQ(scanULong32(t, &end, 16), expected) << t;
        EXPECT_EQ(end, cEnd) << t;
    }
}

TEST(NumberScan, DoubleReadsDecimalFormsLikeStrtodInAnyLocale) {
    const char* texts[] = {"1.5", "  -0.25e-3x", ".5", "5.", "1e", "1e+", "1.5E+3", "+3",
                           "1e400", "-1e400", "1e-400", "0.1", "123456789012345678901234567890",
                           "2.2250738585072014e-308"};
    for (const char* t : texts) {
        char* cEnd = nullptr;
        double expected = std::strtod(t, &cEnd);
        const char* end = nullptr;
        EXPECT_EQ(scanDouble(t, &end), expected) << t;
        EXPECT_EQ(end, cEnd) << t;
    }
    // Forms strtod accepts but data files never hold are not numbers here.
    for (const char* t : {"inf", "nan", "-", ".", "e5"}) {
        const char* end = nullptr;
        EXPECT_EQ(scanDouble(t, &end), 0.0) << t;
        EXPECT_EQ(end, t) << t;
    }
    // strtod would read all of "0x10" as a hexadecimal float; here only the decimal "0" before the
    // x is taken.
    const char* hex = "0x10";
    const char* end = nullptr;
    EXPECT_EQ(scanDouble(hex, &end), 0.0);
    EXPECT_EQ(end, hex + 1);  // the "0" only
}
