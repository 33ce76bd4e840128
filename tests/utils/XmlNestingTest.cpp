#include "utils/XmlNesting.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "utils/DeepestElement.h"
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

} // namespace

// TinyXML itself is the reference: each text is small enough to give to it,
// and the check must answer "within" at the depth its document reaches and
// "too deep" one level below. The depths written here say what the reader
// does with each text (some hide an end tag from a reader that is not it).
TEST(XmlNesting, AnswersAtTheDepthTheReaderReaches)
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
        EXPECT_TRUE(tinyXmlNestsWithin(text.c_str(), c.utf8, c.depth)) << c.text;
        EXPECT_FALSE(tinyXmlNestsWithin(text.c_str(), c.utf8, c.depth - 1)) << c.text;
    }
}

// Each of these, given to TinyXML, recurses once per level until the stack
// runs out; a reading of its own that misses what hides the end tags would
// let each through.
TEST(XmlNesting, HostileTextsNestedAHundredThousandDeepNeverReachTheReader)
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
        EXPECT_FALSE(xmlNestingWithin(c.text, kXmlMaxDepth, c.utf8)) << c.what;
        TiXmlDocument document;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(xmlParseText(&document, c.text, c.utf8)) << c.what;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("is not read"), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(document.FirstChild(), nullptr) << c.what;
    }
}
