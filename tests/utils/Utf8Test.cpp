#include "utils/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, SequenceLengthFromLeadByte) {
    struct Case {
        int first;
        int last;
        int length;
    };
    const Case ranges[] = {{0x00, 0x7f, 1}, {0x80, 0xbf, 1}, {0xc0, 0xdf, 2}, {0xe0, 0xef, 3},
                           {0xf0, 0xf7, 4}, {0xf8, 0xfb, 5}, {0xfc, 0xfc, 6}, {0xfd, 0xff, 1}};
    for (const Case& r : ranges)
        for (int b = r.first; b <= r.last; ++b)
            EXPECT_EQ(utf8SequenceLength(static_cast<unsigned char>(b)), r.length) << std::hex << b;
}

TEST(Utf8, CharacterSetCollectsWholeCharactersInByteOrder) {
    std::set<std::string> set;
    utf8CharacterSet(set, "a\xC3\xA9" "a");
    EXPECT_EQ(set, (std::set<std::string>{"a", "\xC3\xA9"}));
    EXPECT_EQ(joinCharacterSet(set), "a\xC3\xA9");

    utf8CharacterSet(set, "");
    EXPECT_EQ(set.size(), 2u);

    // A 4-byte character, a stray continuation byte and a sequence cut short
    // by the end of the text.
    std::set<std::string> mixed;
    utf8CharacterSet(mixed, "\xF0\x9F\x98\x80" "\x80" "Z" "\xE2\x82");
    EXPECT_EQ(mixed, (std::set<std::string>{"\xF0\x9F\x98\x80", "\x80", "Z", "\xE2\x82"}));
    EXPECT_EQ(joinCharacterSet(mixed), "Z\x80\xE2\x82\xF0\x9F\x98\x80");
}
