#include "utils/XmlReaderBounds.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "utils/TinyXmlReference.h"
#include "utils/XmlHelpers.h"

namespace {

std::string repeated(const std::string& piece, size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

constexpr size_t kNoBound = ~size_t{0};

TinyXmlReading::Verdict verdict(const std::string& padded, size_t length, bool utf8, TinyXmlBounds bounds)
{
    return tinyXmlReading(padded.c_str(), length, utf8, bounds).verdict;
}

} // namespace

// TinyXML itself is the reference: each text is small enough to give to it,
// and the check must answer "within" at the depth its document reaches and
// "too deep" one level below. The depths written here say what the reader
// does with each text (some hide an end tag from a reader that is not it).
TEST(XmlReaderBounds, AnswersAtTheDepthTheReaderReaches)
{
    const struct {
        const char* text;
        bool utf8;
        size_t depth;
    } cases[] = {
        {"<a/>", false, 1},
        {"<a><b></b><c><d /></c></a>", false, 3},
        {"<a x='>' y=\"/>\"><b/></a>", false, 2},
        {"<a k=v><b k2=w/></a>", false, 2},
        {"<a><!-- <b><c><d> --><b/></a>", false, 2},
        {"<a><![CDATA[<b><c>]]></a>", false, 1},
        {"<?xml version='1.0'?><!DOCTYPE a><a><?pi <b>?><b/></a>", false, 2},
        {"<a><?xml version='1'?><b/></a>", false, 2},
        {"<a>< b><c/></a>", false, 2},
        // "<\"" opens no element: the reader takes everything up to the first
        // ">" as one unknown node, quotes and all.
        {"<\" <a><a><a></a></a></a>", false, 2},
        // A numeric entity runs to the next ";", over markup in between.
        {"<a><b>&#x</b>x5;<c><d/></c></b></a>", false, 4},
        {"<a><b>&#</b>#5;<c/></b></a>", false, 3},
        // A UTF-8 lead byte takes the bytes after it along, a "<" too: read
        // as UTF-8 when asked, when the text starts with a byte-order mark or
        // when its declaration names UTF-8 or no encoding at all.
        {"<a><b>\xc3</b><c><d/></c></b></a>", true, 4},
        {"<a><b>\xc3</b><c><d/></c></b></a>", false, 3},
        {"\xef\xbb\xbf<a><b>\xc3</b><c><d/></c></b></a>", false, 4},
        {"<?xml version=\"1.0\"?><a><b>\xc3</b><c><d/></c></b></a>", false, 4},
        {"<?xml version=\"1.0\" encoding=\"latin1\"?><a><b>\xc3</b><c><d/></c></b></a>", false, 3},
        // The reader stops at the first error; what it built until then counts.
        {"<a x='1' x='2'><b/></a>", false, 1},
        {"<a><b></c><d/></b></a>", false, 2},
        {"<a><b><c><d>", false, 4},
        {"<a><b/><!-- no end <c>", false, 2},
    };
    for (const auto& c : cases) {
        const std::string text = paddedForTinyXml(c.text);
        TiXmlDocument document;
        document.Parse(text.c_str(), nullptr, c.utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_UNKNOWN);
        ASSERT_EQ(deepestElement(document), c.depth) << c.text;
        const size_t length = std::string(c.text).size();
        EXPECT_EQ(verdict(text, length, c.utf8, {c.depth, kNoBound, kNoBound}), TinyXmlReading::Within) << c.text;
        EXPECT_EQ(verdict(text, length, c.utf8, {c.depth - 1, kNoBound, kNoBound}), TinyXmlReading::TooDeep) << c.text;
    }
}

// Each of these, given to TinyXML, recurses once per level until the stack
// runs out; a reading of its own that misses what hides the end tags would
// let each through.
TEST(XmlReaderBounds, HostileTextsNestedAHundredThousandDeepNeverReachTheReader)
{
    const size_t levels = 100000;
    const struct {
        const char* what;
        std::string text;
        bool utf8;
    } cases[] = {
        {"an unknown node with a quote", "<\" <a>" + repeated("<a>", levels), false},
        {"end tags inside entities", repeated("<a>&#x</a>x5;", levels), false},
        {"end tags inside UTF-8 sequences", repeated("<a>\xc3</a>", levels), true},
        {"the same after a declaration", "<?xml version='1.0'?>" + repeated("<a>\xc3</a>", levels), false},
        {"plain", repeated("<a>", levels) + repeated("</a>", levels), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xmlReading(c.text, kXmlBounds, c.utf8).verdict, TinyXmlReading::TooDeep)
            << c.what;
        TiXmlDocument document;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(xmlParseText(&document, c.text, c.utf8)) << c.what;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("is not read"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(document.FirstChild(), nullptr) << c.what;
    }
}

// The attributes TinyXML gives the busiest element of each text: the check
// must answer "within" at that count and "too many" one below. An element
// that fails keeps what it read until then; a declaration's attributes are
// no element's.
TEST(XmlReaderBounds, AnswersAtTheAttributeCountTheReaderGives)
{
    std::string many = "<a";
    for (int i = 0; i < 40; ++i)
        many += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
    const struct {
        std::string text;
        size_t attributes;
    } cases[] = {
        {"<a x='1' y=\"2\" z=3/>", 3},
        {"<a x='1'><b x='1' y='2' z='3' w='4'/><c y='1'/></a>", 4},
        {"<?xml version='1.0' encoding='UTF-8' standalone='yes'?><a x='1'/>", 1},
        // Named twice: the reader drops the second and stops.
        {"<a x='1' y='2' x='3' z='4'/>", 2},
        {"<a x='1' y='2' z=\"3", 2},
        // Past the first few, names are looked for another way.
        {many + "/>", 40},
        {many + " n17='again' m='1'/>", 40},
        {many + " n39='again'/>", 40},
        {many + " n0='again'/>", 40},
        {many + " m='1'/>", 41},
    };
    for (const auto& c : cases) {
        const std::string text = paddedForTinyXml(c.text);
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_EQ(mostAttributes(document), c.attributes) << c.text;
        EXPECT_EQ(verdict(text, c.text.size(), false, {kNoBound, c.attributes, kNoBound}), TinyXmlReading::Within) << c.text;
        EXPECT_EQ(verdict(text, c.text.size(), false, {kNoBound, c.attributes - 1, kNoBound}),
                  TinyXmlReading::TooManyAttributes)
            << c.text;
    }
}

// The nodes TinyXML makes of each text and keeps, attributes included: the
// check must answer "within" at that count and "too many" one below. A
// blank text is dropped, a node that fails is kept.
TEST(XmlReaderBounds, AnswersAtTheNodeCountTheReaderMakes)
{
    const struct {
        const char* text;
        size_t nodes;
    } cases[] = {
        {"<a/>", 1},
        {"<a x='1' y='2'>text<!-- c --><b/></a>", 6},
        {"<?xml version='1.0'?><!DOCTYPE a><a>  </a>", 3},
        {"<a>x<b/>y<![CDATA[z]]></a>", 5},
        {"<a>&#32;<b/>&#x9;</a>", 2},
        {"<a x='1' x='2'/>", 2},
        {"<a><b>text", 3},
        {"<a><!-- no end", 2},
        {"<a/><b x='1'/>", 3},
    };
    for (const auto& c : cases) {
        const std::string text = paddedForTinyXml(c.text);
        TiXmlDocument document;
        document.Parse(text.c_str());
        ASSERT_EQ(nodesMade(document), c.nodes) << c.text;
        const size_t length = std::string(c.text).size();
        EXPECT_EQ(verdict(text, length, false, {kNoBound, kNoBound, c.nodes}), TinyXmlReading::Within) << c.text;
        EXPECT_EQ(verdict(text, length, false, {kNoBound, kNoBound, c.nodes - 1}), TinyXmlReading::TooManyNodes)
            << c.text;
    }
}

// A zero byte inside the text ends it for the reader, but a UTF-8 lead byte
// before it makes the reader step over it and read on; the check says so
// exactly when the reader does (the reference reads the text with what
// follows the zero changed). A text without one inside ends at its padding.
TEST(XmlReaderBounds, SaysWhenTheReaderReadsPastAZeroByte)
{
    const std::string zero(1, '\0');
    const struct {
        std::string text;
        bool utf8;
        bool readsPast;
    } cases[] = {
        {"<r>xx\xEF" + zero + zero + "<a/></r>", true, true},
        {"<r>xx\xEF" + zero + zero + "<a/></r>", false, false},
        {"<?xml version='1.0'?><r>xx\xE2" + zero + "y<a/></r>", false, true},
        {"<r a='\xC3" + zero + "'/>", true, true},
        {"<r a=\"\xF0" + zero + "\"/>", true, true},
        // The attribute is named twice: the reader drops it and stops there.
        {"<r a='1' a='\xC3" + zero + "'/>", true, false},
        {"<?xml version='\xC3" + zero + "'?><r/>", true, true},
        {"<r><![CDATA[\xC3" + zero + "]]></r>", true, false},
        {"<r><!-- \xC3" + zero + " --></r>", true, false},
        // A zero byte without a lead before it: the reader stops there.
        {"<r/>" + zero + "<a/>", true, false},
        {"<r>x" + zero + "\xC3<a/></r>", true, false},
        // The lead's sequence reaches only into the padding.
        {"<r>x\xF0", true, false},
        {"<r>x\xF0" + zero, true, true},
    };
    for (const auto& c : cases) {
        const std::string text = paddedForTinyXml(c.text);
        ASSERT_EQ(readsPastTheEnd(text, c.text.size(), c.utf8), c.readsPast) << testing::PrintToString(c.text);
        const TinyXmlReading reading = tinyXmlReading(text.c_str(), c.text.size(), c.utf8, {kNoBound, kNoBound, kNoBound});
        EXPECT_EQ(reading.verdict, c.readsPast ? TinyXmlReading::PastTheEnd : TinyXmlReading::Within)
            << testing::PrintToString(c.text);
        if (c.readsPast) {
            EXPECT_EQ(reading.offset, c.text.find('\0')) << testing::PrintToString(c.text);
        }
    }
}
