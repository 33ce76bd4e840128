/*
 * Pins down the text helpers through tables of input and expected output. These cover trimming,
 * splitting, whole-number, hexadecimal and bool parsing with 32-bit results, list and geometry
 * parsers, value formatting, ASCII-only case mapping and URL encoding. They also cover query
 * lookup, line-break unescaping, and relative and resource path resolution. The table-driven tests
 * stream the input into the failure message, so a broken row names itself.
 */
#include "utils/StringUtils.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

TEST(StringUtils, TrimRemovesSixWhiteSpaceCharactersTrimLeftRightOnlySpacesAndTabs) {
    EXPECT_EQ(trim("  a b \t"), "a b");
    EXPECT_EQ(trim(" "), "");
    EXPECT_EQ(trim(""), "");
    // trim strips carriage return, line feed, vertical tab and form feed as well as space and tab.
    EXPECT_EQ(trim("\r\n\v\fx\f"), "x");
    EXPECT_EQ(trim("\xC2\xA0x"), "\xC2\xA0x");  // UTF-8 no-break space is not white space

    // trimLeft and trimRight strip only spaces and tabs, so the line feed stops each of them.
    std::string left = " \t\nx \t";
    EXPECT_EQ(trimLeft(left), "\nx \t");
    std::string right = " x\n \t";
    EXPECT_EQ(trimRight(right), " x\n");
    std::string blank = " \t ";
    EXPECT_EQ(trimLeft(blank), "");
}

TEST(StringUtils, SplitStringCutsAtEachDelimiterAndTrimsPieces) {
    struct Case {
        const char* text;
        const char* delimiters;
        bool skipEmpty;
        Strings expected;
    };
    // Without skipEmpty, each pair of adjacent delimiters yields an empty piece: "a, ,b" cut at "
    // ," gives "a", "", "", "b". An empty text gives one empty piece unless empties are skipped.
    const Case cases[] = {
        {"a, ,b", " ,", true, {"a", "b"}},
        {"a, ,b", " ,", false, {"a", "", "", "b"}},
        {"", ",", false, {""}},
        {"", ",", true, {}},
        {"no delimiters", ",", true, {"no delimiters"}},
        {" x \t; y;", ";", false, {"x", "y", ""}},
        {"1;2,3", ",;", true, {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        // out starts non-empty so that a splitString that appended instead of replacing would fail
        // every row.
        Strings out = {"stale"};
        splitString(out, c.text, c.delimiters, c.skipEmpty);
        EXPECT_EQ(out, c.expected) << "'" << c.text << "' skip=" << c.skipEmpty;
    }
}

TEST(StringUtils, NumberParsersAcceptWholeNumbersWith32BitResults) {
    struct Case {
        const char* text;
        long long intValue;
        bool intOk;
        unsigned long long uintValue;
        bool uintOk;
    };
    // strtol/strtoul with a 32-bit long: overflow saturates, a minus sign on
    // an unsigned value negates modulo 2^32.
    const Case cases[] = {
        {"", 0, true, 0, true},
        {"0", 0, true, 0, true},
        {"12x", 12, false, 12, false},
        {" 42", 42, true, 42, true},
        {"42 ", 42, false, 42, false},
        {"-1", -1, true, 4294967295ULL, true},
        {"+7", 7, true, 7, true},
        {"2147483647", 2147483647, true, 2147483647, true},
        {"2147483648", 2147483647, true, 2147483648ULL, true},
        {"-2147483648", -2147483648LL, true, 2147483648ULL, true},
        {"-2147483649", -2147483648LL, true, 2147483647ULL, true},
        {"4294967295", 2147483647, true, 4294967295ULL, true},
        {"4294967296", 2147483647, true, 4294967295ULL, true},
        {"-4294967295", -2147483648LL, true, 1, true},
        {"99999999999999999999999", 2147483647, true, 4294967295ULL, true},
        {" ", 0, false, 0, false},
        {"-", 0, false, 0, false},
        {"abc", 0, false, 0, false},
        {"0x10", 0, false, 0, false},
    };
    // ok is reused by parseUInt after parseInt, so both parsers must set it on every call. For
    // example, "-2147483649" saturates to -2147483648 for parseInt. For parseUInt, 2147483649 is
    // negated modulo 2^32 to give 4294967296 - 2147483649 = 2147483647.
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(parseInt(c.text, ok), c.intValue) << c.text;
        EXPECT_EQ(ok, c.intOk) << c.text;
        EXPECT_EQ(parseUInt(c.text, ok), c.uintValue) << c.text;
        EXPECT_EQ(ok, c.uintOk) << c.text;
    }
    bool ok = true;
    // The string is "5", a zero byte and "1"; the value stops at the zero byte, but the whole
    // length of three counts, so ok is false.
    EXPECT_EQ(parseInt(std::string("5\0" "1", 3), ok), 5);
    EXPECT_FALSE(ok);
}

TEST(StringUtils, HexAndBoolParsers) {
    struct Case {
        const char* text;
        unsigned long long value;
        bool ok;
    };
    // Nine hexadecimal digits saturate at 0xFFFFFFFF, a minus sign negates modulo 2^32 and a bare
    // "0x" is refused.
    const Case hex[] = {{"ff", 255, true},   {"0xFF00FF00", 0xFF00FF00ULL, true},
                        {"0X1a", 26, true},  {"0x", 0, false},
                        {"g", 0, false},     {"123456789", 0xFFFFFFFFULL, true},
                        {"-0x1", 0xFFFFFFFFULL, true}};
    for (const Case& c : hex) {
        bool ok = false;
        EXPECT_EQ(parseHexUInt(c.text, ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
    struct BoolCase {
        const char* text;
        bool value;
        bool ok;
    };
    // Any whole number other than 0 is true and an empty text is false yet accepted; a word or a
    // trailing blank is refused.
    const BoolCase bools[] = {{"0", false, true}, {"", false, true}, {"2", true, true},
                              {"true", false, false}, {"1 ", true, false}};
    for (const BoolCase& c : bools) {
        // ok starts as the opposite of the expected flag, so a parser that never writes it fails.
        bool ok = !c.ok;
        EXPECT_EQ(parseBool(c.text, ok), c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST(StringUtils, WholeNumberReadersLeaveTheValueAloneUnlessTheTextIsANumber) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t unsignedValue;
        int32_t signedValue;
    };
    // 77 is the value the caller had before; it must survive every refusal.
    const Case cases[] = {{nullptr, false, 77, 77},   {"12", true, 12, 12},      {"12x", false, 77, 77},
                          {"5 ", false, 77, 77},      {"-3", true, 0xFFFFFFFDu, -3}, {"", true, 0, 0}};
    // A null text is refused without touching the value. "-3" wraps to 0xFFFFFFFD for the unsigned
    // reader, and an empty text reads as 0 and succeeds.
    for (const Case& c : cases) {
        const char* shown = c.text ? c.text : "(null)";
        uint32_t unsignedValue = 77;
        EXPECT_EQ(parseWholeUInt(c.text, unsignedValue), c.ok) << shown;
        EXPECT_EQ(unsignedValue, c.unsignedValue) << shown;
        int32_t signedValue = 77;
        EXPECT_EQ(parseWholeInt(c.text, signedValue), c.ok) << shown;
        EXPECT_EQ(signedValue, c.signedValue) << shown;
    }
}

TEST(StringUtils, ListParsersKeepUntouchedEntries) {
    int32_t a = 9, b = 9;
    EXPECT_TRUE(parseIntPair("3 -4", a, b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, -4);
    // A single number fails but still writes it to a and sets b to 0.
    EXPECT_FALSE(parseIntPair("5", a, b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 0);
    // A word in the first place fails and leaves 0 in a.
    EXPECT_FALSE(parseIntPair("x 5", a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(intPairToString(-2147483647 - 1, 17), "-2147483648 17");
    EXPECT_TRUE(parseIntPair(intPairToString(-12, 34), a, b));
    EXPECT_EQ(a, -12);
    EXPECT_EQ(b, 34);

    int quad[4] = {7, 7, 7, 7};
    // Comma, space and semicolon all separate entries. Only as many entries as the text holds are
    // written, so the fourth keeps its 7.
    EXPECT_TRUE(parseIntQuad("1, 2;x", quad));
    EXPECT_EQ(quad[0], 1);
    EXPECT_EQ(quad[1], 2);
    EXPECT_EQ(quad[2], 0);  // atoi of "x"
    EXPECT_EQ(quad[3], 7);
    // Entries beyond four are ignored rather than refused.
    EXPECT_TRUE(parseIntQuad("1 2 3 4 5", quad));
    EXPECT_EQ(quad[3], 4);
    // A null array is accepted with a true result.
    EXPECT_TRUE(parseIntQuad("1", nullptr));

    float pair[2] = {-1.0f, -1.0f};
    EXPECT_TRUE(parseFloatPair(" 0.5 ", pair));
    EXPECT_FLOAT_EQ(pair[0], 0.5f);
    EXPECT_FLOAT_EQ(pair[1], -1.0f);

    // The parsed values are appended after the existing 9.0, and the empty piece between ", ,"
    // adds nothing.
    std::vector<float> list = {9.0f};
    EXPECT_TRUE(parseFloatList("1.5;2e1, ,-3", list));
    EXPECT_EQ(list, (std::vector<float>{9.0f, 1.5f, 20.0f, -3.0f}));
}

TEST(StringUtils, ValuesToText) {
    // The width pads with leading zeros but never cuts a longer number.
    EXPECT_EQ(uintToString(7, 3), "007");
    EXPECT_EQ(uintToString(7, 0), "7");
    EXPECT_EQ(uintToString(12345, 3), "12345");
    EXPECT_EQ(uintToString(4294967295u), "4294967295");
    EXPECT_EQ(longToString(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(boolToString(true), "1");
    EXPECT_EQ(boolToString(false), "0");
    EXPECT_EQ(rectangleToString(ofRectangle(0, 0, 100, 50)), "0.0000000,0.0000000,100.0000000,50.0000000");
    EXPECT_EQ(rectangleToString(ofRectangle(-1.5f, 0.25f, 1, 2)), "-1.5000000,0.2500000,1.0000000,2.0000000");
}

TEST(StringUtils, PointsAndRectanglesFromText) {
    // A single number serves as both x and y, and a trailing "px" on each piece is ignored.
    // Missing rectangle entries become 0. parsePoint3 fills missing coordinates from the default,
    // skips empty pieces and ignores a fourth value.
    EXPECT_EQ(parsePoint("1.5,-2"), ofPoint(1.5f, -2.0f, 0.0f));
    EXPECT_EQ(parsePoint("3"), ofPoint(3.0f, 3.0f, 0.0f));
    EXPECT_EQ(parsePoint(" 4px, 5px"), ofPoint(4.0f, 5.0f, 0.0f));
    EXPECT_EQ(parseRect("1,2,30,40"), ofRectangle(1, 2, 30, 40));
    EXPECT_EQ(parseRect("1, 2.5 ,3e1,4"), ofRectangle(1, 2.5f, 30, 4));
    EXPECT_EQ(parseRect("1,2"), ofRectangle(1, 2, 0, 0));
    const ofPoint def(7, 8, 9);
    EXPECT_EQ(parsePoint3("1 2", def), ofPoint(1, 2, 9));
    EXPECT_EQ(parsePoint3("1, ,2,3,4", def), ofPoint(1, 2, 3));
    EXPECT_EQ(parsePoint3("", def), def);
}

TEST(StringUtils, CaseMappingAndUrlEncodingTouchOnlyAscii) {
    // Only ASCII letters change case; bytes from 0x80 upward pass through untouched.
    EXPECT_EQ(toUpper("abZ9-\xC3\xA9"), "ABZ9-\xC3\xA9");
    EXPECT_EQ(toLower("ABz9-\xC3\x89"), "abz9-\xC3\x89");
    // Letters, digits and "-_.~" stay as they are; every other byte, including a zero byte,
    // becomes % and two uppercase hexadecimal digits.
    EXPECT_EQ(urlEncode("a b&c~"), "a%20b%26c~");
    EXPECT_EQ(urlEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(urlEncode("A-Z_a.z0+9/?="), "A-Z_a.z0%2B9%2F%3F%3D");
    EXPECT_EQ(urlEncode(std::string("\0\xff", 2)), "%00%FF");
}

TEST(StringUtils, QueryValueFindsTheFirstParameterOfItsNameAndDecodesIt) {
    const struct {
        const char* address;
        const char* name;
        bool found;
        const char* value;
    } cases[] = {
        {"https://a.example/r?code=AQB1&state=s#_=_", "code", true, "AQB1"},
        {"https://a.example/r?state=s&code=x%2By+z#code=no", "code", true, "x+y z"},
        {"https://a.example/r?code=1&code=2", "code", true, "1"},
        {"https://a.example/r?error_reason=user_denied&error=access_denied", "error", true, "access_denied"},
        {"https://a.example/r?flag&x=1", "flag", true, ""},
        {"https://a.example/r?a=%zz%4", "a", true, "%zz%4"},
        {"https://a.example/r?%63ode=7", "code", true, "7"},
        {"https://a.example/r#code=1", "code", false, ""},
        {"https://a.example/code=1", "code", false, ""},
        {"https://a.example/r?codes=1&xcode=2", "code", false, ""},
        {"", "code", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        std::string value;
        EXPECT_EQ(queryValue(c.address, c.name, value), c.found);
        EXPECT_EQ(value, c.value);
    }
}

TEST(StringUtils, UnescapeLineBreaksTurnsOnlyBackslashNIntoABreak) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"", ""},
        {"one\\ntwo", "one\ntwo"},
        {"\\n\\n", "\n\n"},
        {"\\\\n", "\\\n"},
        {"tail\\", "tail\\"},
        {"a\\tb\\N", "a\\tb\\N"},
        {"real\nbreak", "real\nbreak"},
    };
    for (const auto& c : cases) EXPECT_EQ(unescapeLineBreaks(c.text), c.expected) << c.text;
}

TEST(StringUtils, JoinAndResolvePaths) {
    // Repeated slashes at the joint collapse into one, and two empty parts still give "/".
    EXPECT_EQ(joinPath("a//", "//b"), "a/b");
    EXPECT_EQ(joinPath("", ""), "/");
    EXPECT_EQ(joinPath("a/b", "c"), "a/b/c");

    struct Case {
        const char* base;
        const char* path;
        const char* expected;
    };
    // The path is taken relative to the directory of base. A leading slash drops that directory,
    // and ".." steps that would go above the top are dropped. "." and doubled slashes are kept.
    // For example, "a/b/f.xml" with "x/../../y/./z.png": x is undone by the first "..", the second
    // removes b, and the result is "a/y/./z.png".
    const Case cases[] = {
        {"a/b/c.xml", "../d.png", "a/d.png"},
        {"a/b/c.xml", "/e.png", "e.png"},
        {"c.xml", "d.png", "d.png"},
        {"data/layouts/x.xml", "../images/a.png", "data/images/a.png"},
        {"x.xml", "layouts/../a.png", "a.png"},
        {"a/b/c/f.xml", "../../d.png", "a/d.png"},
        {"a/b/f.xml", "x/../../y/./z.png", "a/y/./z.png"},
        {"a/f.xml", "..hidden/z.png", "a/..hidden/z.png"},
        {"f.xml", "../../z.png", "z.png"},
        {"a/f.xml", "sub//z.png", "a/sub//z.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveRelativePath(c.base, c.path), c.expected) << c.base << " + " << c.path;
}

TEST(StringUtils, OnlyAWholeNumberOtherThanZeroIsOn) {
    const struct { const char* text; bool on; } cases[] = {
        {"1", true}, {"2", true}, {"-1", true}, {"0", false}, {"", false}, {"true", false}, {"1.0", false}, {"1x", false}};
    for (const auto& c : cases) EXPECT_EQ(isWholeNonZero(c.text), c.on) << c.text;
}

TEST(StringUtils, ResourcePathsTakeALeadingSlashFromTheResourceRoot) {
    const std::string root = "/opt/game/data";
    const std::string table = root + "/sounds/sounds.xml";
    // A relative name resolves from the directory of the table file; a leading slash resolves from
    // the resource root instead.
    EXPECT_EQ(resolveResourcePath(root, table, "click.ogg"), "/opt/game/data/sounds/click.ogg");
    EXPECT_EQ(resolveResourcePath(root, table, "../music/a.ogg"), "/opt/game/data/music/a.ogg");
    EXPECT_EQ(resolveResourcePath(root, table, "/music/a.ogg"), "/opt/game/data/music/a.ogg");
}
