/*
 * Checks how ofFontCharacterSet numbers glyph slots. An empty list gives 90 default characters at
 * indices 1 to 90, with the space counted once. A character keeps the index of its first addition,
 * while characters() lists code points in ascending order. A code point above U+FFFF shares the
 * slot of its low 16 bits, and index 0 means no glyph.
 */
#include "kit/ofFontCharacterSet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ofFontCharacterSet, AnEmptyListHoldsTheNinetyDefaultCharactersWithTheSpaceOnce) {
    const ofFontCharacterSet set("");
    // 91 as the next free index means the 90 defaults fill 1 to 90. The space is added last but
    // was already in the list, so it is not counted again.
    EXPECT_EQ(set.nextIndex(), 91u);
    const std::string expected = std::string(" 0123456789~!@#$%^&*()_+|\\/?><'-=.,:;`") +
                                 "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    ASSERT_EQ(expected.size(), 90u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(set.indexOf(static_cast<unsigned char>(expected[i])), i + 1) << expected[i];
    // A character outside the defaults answers 0, the no-glyph index.
    EXPECT_EQ(set.indexOf('"'), 0u);
}

TEST(ofFontCharacterSet, IndicesFollowFirstAdditionAndIterationFollowsCodePoints) {
    // "Жa" then a repeated "a", a broken byte (no glyph) and the space added last.
    ofFontCharacterSet set("\xD0\x96" "aa\x80");
    EXPECT_EQ(set.indexOf(0x416), 1u);
    EXPECT_EQ(set.indexOf('a'), 2u);
    EXPECT_EQ(set.indexOf(' '), 3u);
    // Code point 0 never gets a slot, so it answers 0.
    EXPECT_EQ(set.indexOf(0), 0u);
    EXPECT_EQ(set.nextIndex(), 4u);
    EXPECT_EQ(set.add('a'), 2u);
    EXPECT_EQ(set.add('b'), 4u);
    // Listed by code point, not by index: 'b' (index 4) comes before U+0416 (index 1).
    EXPECT_EQ(set.characters(), (std::vector<uint32_t>{' ', 'a', 'b', 0x416}));
}

TEST(ofFontCharacterSet, ACharacterAboveTheBasicPlaneTakesTheSlotOfItsLow16Bits) {
    ofFontCharacterSet set("\xF0\x9F\x98\x80");  // U+1F600
    const uint32_t index = set.indexOf(0x1F600);
    EXPECT_NE(index, 0u);
    EXPECT_EQ(set.indexOf(0xF600), index);
    // 0x2F600 also has low 16 bits 0xF600, so it finds the existing slot instead of taking a new
    // one.
    EXPECT_EQ(set.add(0x2F600), index);
    EXPECT_EQ(set.characters(), (std::vector<uint32_t>{' ', 0xF600}));
    // U+10000 shares code point 0's slot, which never holds a glyph.
    EXPECT_EQ(set.add(0x10000), 0u);
}
