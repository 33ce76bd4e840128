/*
 * Tests the UTF-8 helpers: lead-byte lengths, character sets, decoding single sequences, walking
 * text with utf8Next, and cutting prefixes on character boundaries. A random-text comparison with
 * Python's codec checks the walker. The decoder shown here is lenient: five- and six-byte forms
 * and over-long forms decode. A broken or cut sequence counts as one character with code point 0
 * whose length is the bytes it covered.
 */
#include "utils/Utf8.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "utils/ShellOutput.h"

TEST(Utf8, SequenceLengthFromLeadByte) {
    struct Case {
        int first;
        int last;
        int length;
    };
    // Continuation bytes and 0xFD to 0xFF count as one-byte characters; 0xFC alone leads a
    // six-byte form.
    const Case ranges[] = {{0x00, 0x7f, 1}, {0x80, 0xbf, 1}, {0xc0, 0xdf, 2}, {0xe0, 0xef, 3},
                           {0xf0, 0xf7, 4}, {0xf8, 0xfb, 5}, {0xfc, 0xfc, 6}, {0xfd, 0xff, 1}};
    for (const Case& r : ranges)
        for (int b = r.first; b <= r.last; ++b)
            EXPECT_EQ(utf8SequenceLength(static_cast<unsigned char>(b)), r.length) << std::hex << b;
}

TEST(Utf8, CharacterSetCollectsWholeCharactersInByteOrder) {
    std::set<std::string> set;
    // Each distinct character is kept once as its own byte string.
    utf8CharacterSet(set, "a\xC3\xA9" "a");
    EXPECT_EQ(set, (std::set<std::string>{"a", "\xC3\xA9"}));
    EXPECT_EQ(joinCharacterSet(set), "a\xC3\xA9");

    // An empty text adds nothing and keeps what the set already holds.
    utf8CharacterSet(set, "");
    EXPECT_EQ(set.size(), 2u);

    // A 4-byte character, a stray continuation byte and a sequence cut short
    // by the end of the text.
    std::set<std::string> mixed;
    utf8CharacterSet(mixed, "\xF0\x9F\x98\x80" "\x80" "Z" "\xE2\x82");
    EXPECT_EQ(mixed, (std::set<std::string>{"\xF0\x9F\x98\x80", "\x80", "Z", "\xE2\x82"}));
    // std::set orders strings bytewise, so "Z" (0x5A) comes before the sequences starting 0x80,
    // 0xE2 and 0xF0.
    EXPECT_EQ(joinCharacterSet(mixed), "Z\x80\xE2\x82\xF0\x9F\x98\x80");
}

TEST(Utf8, DecodesEachLeadByteFormAndStepsOverBrokenSequencesAsOneCharacter) {
    struct Case {
        const char* what;
        std::string bytes;
        uint32_t codePoint;
        int length;
    };
    // A sequence cut by a plain byte ends before that byte, so the letter after "\xE2\x82" is not
    // swallowed. 0xFD is refused even when continuation bytes follow it.
    const Case cases[] = {
        {"ASCII", "A", 'A', 1},
        {"two bytes", "\xC3\xA9", 0xE9, 2},
        {"three bytes", "\xE2\x82\xAC", 0x20AC, 3},
        {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
        {"five-byte form", "\xF8\x88\x80\x80\x80", 0x200000, 5},
        {"0xFD cannot lead", "\xFD\xBF\xBF\xBF\xBF\xBF", 0, 1},
        {"six-byte form", "\xFC\xBF\xBF\xBF\xBF\xBF", 0x3FFFFFFF, 6},
        {"over-long form is not refused", "\xC1\x81", 'A', 2},
        {"stray continuation byte", "\x80" "A", 0, 1},
        {"0xFE", "\xFE", 0, 1},
        {"0xFF", "\xFF", 0, 1},
        {"lead byte before a letter", "\xE2" "AB", 0, 1},
        {"cut after one continuation byte", "\xE2\x82" "A", 0, 2},
        {"cut by the end of the text", "\xF0\x9F\x98", 0, 3},
        {"NUL byte", std::string(1, '\0'), 0, 1},
    };
    for (const Case& c : cases) {
        int length = -1;
        EXPECT_EQ(utf8Decode(c.bytes.data(), c.bytes.size(), length), c.codePoint) << c.what;
        EXPECT_EQ(length, c.length) << c.what;
    }
    int length = -1;
    // Empty input returns 0 with a length of 0, which a walking loop must treat as the end.
    EXPECT_EQ(utf8Decode("", 0, length), 0u);
    EXPECT_EQ(length, 0);

    // Walking: the letters after a cut sequence are read as letters.
    const std::string text = "a\xE2\x82" "b\xD0\x96";
    std::vector<uint32_t> walked;
    // utf8Next advances i by the decoded length, so the cut sequence is one step with value 0 and
    // "b" is read next.
    for (size_t i = 0; i < text.size();) walked.push_back(utf8Next(text, i));
    EXPECT_EQ(walked, (std::vector<uint32_t>{'a', 0, 'b', 0x416}));
}

// Python's codec is the reference: random valid text of every plane,
// encoded there, decodes here to the same code points.
TEST(Utf8, AgreesWithPythonsCodecOnRandomValidText) {
    // The fixed seed 26 makes the text the same on every run. Each code point comes from one of
    // five ranges, which covers all encoded lengths and leaves out the surrogates 0xD800 to
    // 0xDFFF.
    const std::string script =
        "import random,sys\n"
        "r=random.Random(26)\n"
        "cs=[r.choice([r.randint(1,0x7f),r.randint(0x80,0x7ff),r.randint(0x800,0xd7ff),"
        "r.randint(0xe000,0xffff),r.randint(0x10000,0x10ffff)]) for _ in range(4000)]\n"
        "t=''.join(map(chr,cs))\n"
        "sys.stdout.write(' '.join(map(str,cs))+'\\n'+t.encode('utf-8').hex())\n";
    const std::string out = shellOutput("/usr/bin/python3 -c \"" + script + "\"");
    const size_t newline = out.find('\n');
    ASSERT_NE(newline, std::string::npos) << "/usr/bin/python3 did not run: " << out;
    std::vector<uint32_t> expected;
    std::istringstream numbers(out.substr(0, newline));
    for (uint32_t value = 0; numbers >> value;) expected.push_back(value);
    const std::string hex = out.substr(newline + 1);
    std::string text;
    // Each pair of hexadecimal digits from Python's second line becomes one byte of the text to
    // decode.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));

    std::vector<uint32_t> decoded;
    for (size_t i = 0; i < text.size();) decoded.push_back(utf8Next(text, i));
    // The count proves the first line was read in full before the decoded values are compared.
    ASSERT_EQ(expected.size(), 4000u);
    EXPECT_EQ(decoded, expected);
}

TEST(Utf8, APrefixEndsOnACharacterBoundary) {
    // The limit counts bytes. For rain, 9 allows only four whole two-byte letters (8 bytes), and 1
    // allows none.
    const std::string rain = "\xd0\x94\xd0\xbe\xd0\xb6\xd0\xb4\xd1\x8c";  // five two-byte letters
    const struct {
        std::string text;
        size_t limit;
        std::string expected;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abc", 2, "ab"},
        {rain, 10, rain},
        {rain, 9, rain.substr(0, 8)},
        {rain, 1, ""},
        {"a\xe2\x82\xac", 3, "a"},               // the euro sign's three bytes do not fit
        {"ab\xe2\x82", 3, "ab"},                // a cut sequence is one broken character
        {"\xf0\x9f\x99\x82x", 4, "\xf0\x9f\x99\x82"},
        {"", 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8Prefix(c.text, c.limit), c.expected) << c.limit;
}
