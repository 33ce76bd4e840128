/*
 * Checks parsing of semicolon-separated key=value text into a KeyValueList, writing a list back as
 * text, and lookups by key with defaults and integer conversion.
 */
#include "utils/KeyValueList.h"

#include <gtest/gtest.h>

TEST(KeyValueList, ParsesTrimmedPairsAndWritesThemBack) {
    // Keys and values are trimmed, a piece without '=' gets an empty value, empty pieces are
    // skipped, and only the first '=' splits, so c keeps 2=3.
    KeyValueList list = parseKeyValueList(" a = 1 ; b ;;c=2=3");
    EXPECT_EQ(list, (KeyValueList{{"a", "1"}, {"b", ""}, {"c", "2=3"}}));
    std::string text = "stale";
    // Writing replaces the old text with "key = value;" for each pair, in key order.
    keyValueListToString(list, text);
    EXPECT_EQ(text, "a = 1;b = ;c = 2=3;");

    KeyValueList again = {{"old", "x"}};
    parseKeyValueListInto(again, text);
    EXPECT_EQ(again, list);

    EXPECT_EQ(keyValueListToString(KeyValueList{}), "");
    // A repeated key keeps its last value.
    EXPECT_EQ(parseKeyValueList("k=1;k=2"), (KeyValueList{{"k", "2"}}));
    EXPECT_EQ(parseKeyValueList("\t;  ;"), KeyValueList{});
}

TEST(KeyValueList, KeysSortByUnsignedBytes) {
    KeyValueList list = parseKeyValueList("\xC3\xA9=1;z=2;A=3");
    std::string text;
    keyValueListToString(list, text);
    // Keys sort by unsigned bytes, so the byte 0xC3 comes after 'z'.
    EXPECT_EQ(text, "A = 3;z = 2;\xC3\xA9 = 1;");
}

TEST(KeyValueList, Lookups) {
    KeyValueList list = parseKeyValueList("n=42;neg=-5;word=abc;big=99999999999");
    EXPECT_EQ(keyValueGet("word", list, "d"), "abc");
    EXPECT_EQ(keyValueGet("none", list, "d"), "d");
    EXPECT_EQ(keyValueGetInt("n", list), 42);
    EXPECT_EQ(keyValueGetInt("neg", list), -5);
    EXPECT_EQ(keyValueGetInt("word", list), 0);
    EXPECT_EQ(keyValueGetInt("none", list), 0);
    // A number too large for int saturates at its maximum.
    EXPECT_EQ(keyValueGetInt("big", list), 2147483647);
    EXPECT_TRUE(keyValueHas("n", list));
    EXPECT_FALSE(keyValueHas("N", list));
}
