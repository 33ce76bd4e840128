#include "utils/Placeholders.h"

#include <gtest/gtest.h>

using Args = std::vector<std::string>;

TEST(Placeholders, NumberedPlaceholdersTakeTheirArgument) {
    struct Case {
        const char* format;
        Args args;
        const char* expected;
    };
    const Case cases[] = {
        {"{1}:{2}", {"05", "09"}, "05:09"},
        {"{1}{1}", {"x"}, "xx"},
        {"{2} and {1}, then {2}", {"a", "b"}, "b and a, then b"},
        {"a{b}c", {}, "a{b}c"},
        {"{1}d {2}h {3}m {4}s", {"1", "2", "3", "4"}, "1d 2h 3m 4s"},
        {"{0} {1}", {"a"}, "{0} a"},
        {"{}{1}", {"a"}, "{}a"},
        {"{1x}-{2}", {"a", "b"}, "a-b"},  // a non-numeric tail still names its leading number
        {"{2x}-{1}", {"a", "b"}, "{2x}-a"},  // ... but only numbers up to the largest whole one count
        {"{ 1}", {"a"}, "a"},
        {"{1", {"a"}, "{1"},
        {"}{1}", {"a"}, "}a"},
        {"{1}", {"a", "unused"}, "a"},
        {"{1}{{2}}", {"a", "b"}, "a{{2}}"},  // "{{2}" is not a number
        {"{1}", {"{2}"}, "{2}"},             // replaced text is not scanned again
        {"{1}{2}{1}", {"{1}", "{2}{1}"}, "{1}{2}{1}{1}"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatPlaceholders(c.format, c.args), c.expected) << c.format;
}

TEST(Placeholders, ReorderedPlaceholdersLandInTheirOwnPlaces) {
    // Translations may put the numbers in another order than the source text.
    EXPECT_EQ(formatPlaceholders("{2} of {1}!", {"ten", "three"}), "three of ten!");
    EXPECT_EQ(formatPlaceholders("{3}{1}{2}", {"aaaa", "b", "cc"}), "ccaaaab");
}

TEST(Placeholders, MissingArgumentsLeaveTheirPlaceholders) {
    EXPECT_EQ(formatPlaceholders("{1}:{2}:{3}", {"a"}), "a:{2}:{3}");
    EXPECT_EQ(formatPlaceholders("{1}{4294967295}{-1}", {"a"}), "a{4294967295}{-1}");
    EXPECT_EQ(formatPlaceholders("{2}", {}), "{2}");
}

TEST(Placeholders, PrintfStyleTextsAreFilledFromTheVectorOnly) {
    struct Case {
        const char* format;
        Args args;
        const char* expected;
    };
    const Case cases[] = {
        {"Buy %s?", {"Fire"}, "Buy Fire?"},
        {"%s + %s = %d", {"a", "b", "3"}, "a + b = 3"},
        {"%d%%", {"50"}, "50%"},
        {"%s %s", {"only"}, "only %s"},
        {"%n%s", {"x"}, "%nx"},          // never a write through an argument
        {"%5s|%-3d|%03d", {"ab", "7", "-4"}, "   ab|7  |-04"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%lu items", {"12"}, "12 items"},
        {"%*d", {"1"}, "%*d"},
        {"100%", {}, "100%"},
        {"%s", {"%s%d"}, "%s%d"},         // an argument's own text is not a format
        // A title that ends a sentence takes the place of the mark after it.
        {"Unlocked:\n%s!", {"Where at Nine?"}, "Unlocked:\nWhere at Nine?"},
        {"Welcome to %s!", {"Run!"}, "Welcome to Run!"},
        {"You made %s. Well done.", {"Mr."}, "You made Mr. Well done."},
        {"%s!", {"Fire"}, "Fire!"},
        {"%s...", {"Why?"}, "Why?..."},   // an ellipsis is not a single mark
        {"%d!", {"3."}, "3.!"},            // only titles, never numbers
        {"%s?!", {"Fire"}, "Fire?!"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatPrintfPlaceholders(c.format, c.args), c.expected) << c.format;
}
