/*
 * Tests for the XML helpers. Readers return a default for a null element, a missing or empty name,
 * or text that does not start as the type asks. Writers skip null parents, empty names and empty
 * texts. Parsing refuses broken text, and text beyond fixed bounds on depth, attributes, nodes,
 * size and bytes past a zero, before TinyXML reads it. Loading takes file contents from
 * MemoryResources, and printing uses tab indents. Each refusal test calls CaptureStdout before the
 * call and GetCapturedStdout after it, so the log line can be checked.
 */
#include "utils/XmlHelpers.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "utils/MemoryResources.h"
#include "utils/Random15.h"

namespace {

// One parsed element for the attribute and text readers.
class Element {
public:
    // Records a test failure showing the text when TinyXML reports an error, so a bad fixture is
    // named at once instead of surfacing later as a null root.
    explicit Element(const std::string& xml)
    {
        m_document.Parse(xml.c_str());
        EXPECT_FALSE(m_document.Error()) << xml;
    }
    const TiXmlElement* get() const { return m_document.RootElement(); }

private:
    // Owns every node of the parsed tree, so pointers from get() are only valid while this Element
    // lives.
    TiXmlDocument m_document;
};

// Stream printing writes no indents or line breaks, which is why the expected text further down is
// all on one line.
std::string print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    node.Accept(&printer);
    return printer.Str();
}

// Counts newline characters, so one logged message that ends in a newline counts 1, and a final
// line without one is not counted.
int countLines(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(XmlHelpers, AttributeReadersFallBackToTheirDefaults)
{
    // One attribute per case: empty, digits followed by letters, a float, a negative number, hex
    // with and without "0x", and a word that is not hex.
    Element e("<e s='' n='12abc' f='2.5' neg='-3' hex='ff0000ff' hex0x='0x80ff00ff' red='red' t='x'/>");

    EXPECT_EQ(xmlGetString(nullptr, "s", "d"), "d");
    EXPECT_EQ(xmlGetString(e.get(), "s", "d"), "");
    EXPECT_EQ(xmlGetString(e.get(), "missing", "d"), "d");
    EXPECT_EQ(xmlGetString(e.get(), "", "d"), "d");
    EXPECT_EQ(xmlGetString(e.get(), "t", "d"), "x");

    // "12abc" gives 12, so the int reader keeps the leading digits rather than refusing the whole
    // value.
    EXPECT_EQ(xmlGetInt(e.get(), "n", 7), 12);
    EXPECT_EQ(xmlGetInt(e.get(), "neg", 7), -3);
    EXPECT_EQ(xmlGetInt(e.get(), "missing", 7), 7);
    EXPECT_EQ(xmlGetInt(nullptr, "n", 7), 7);

    EXPECT_FLOAT_EQ(xmlGetFloat(e.get(), "f", 1.0f), 2.5f);
    EXPECT_FLOAT_EQ(xmlGetFloat(e.get(), "missing", 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(xmlGetFloat(e.get(), "", 1.0f), 1.0f);

    // "ff0000ff" is checked byte by byte from the top: 255, 0, 0, 255.
    uint32_t argb = xmlGetHex(e.get(), "hex");
    EXPECT_EQ(argb >> 24, 255u);
    EXPECT_EQ((argb >> 16) & 0xFF, 0u);
    EXPECT_EQ((argb >> 8) & 0xFF, 0u);
    EXPECT_EQ(argb & 0xFF, 255u);
    EXPECT_EQ(xmlGetHex(e.get(), "hex0x"), 0x80FF00FFu);
    // 4294967295 is 0xFFFFFFFF. It is returned alike for non-hex text, a missing attribute and a
    // null element.
    EXPECT_EQ(xmlGetHex(e.get(), "red"), 4294967295u);
    EXPECT_EQ(xmlGetHex(e.get(), "missing"), 4294967295u);
    EXPECT_EQ(xmlGetHex(nullptr, "hex"), 4294967295u);
}

TEST(XmlHelpers, FloatOrRandomDrawsBetweenTheFirstTwoNumbers)
{
    // "two" gives the range 1 to 3. "three" uses only its first two numbers (5 and 6) and ignores
    // 100. "same" has equal bounds and yields 4. "none" holds no number and falls back to 9.
    Element e("<e one='2' two='1, 3' same='4,4' none=' , ' three='5 6 100'/>");
    EXPECT_FLOAT_EQ(xmlGetFloatOrRandom(e.get(), "one", 9.0f), 2.0f);
    EXPECT_FLOAT_EQ(xmlGetFloatOrRandom(e.get(), "same", 9.0f), 4.0f);
    EXPECT_FLOAT_EQ(xmlGetFloatOrRandom(e.get(), "none", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(xmlGetFloatOrRandom(e.get(), "missing", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(xmlGetFloatOrRandom(nullptr, "one", 9.0f), 9.0f);

    // The fixed seed makes the 200 draws repeatable. Requiring more than 50 distinct values shows
    // the result is drawn across the range, not pinned to one end.
    srand15(5);
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) {
        float value = xmlGetFloatOrRandom(e.get(), "two", 9.0f);
        EXPECT_GE(value, 1.0f);
        EXPECT_LT(value, 3.0f);
        float third = xmlGetFloatOrRandom(e.get(), "three", 9.0f);
        EXPECT_GE(third, 5.0f);
        EXPECT_LT(third, 6.0f);
        seen.insert(value);
    }
    EXPECT_GT(seen.size(), 50u);
}

TEST(XmlHelpers, PointsKeepTheDefaultWhereNothingIsWritten)
{
    // xmlGetPoint reads "pos_x" and its siblings. Only x is written, so y and z keep 2 and 3. "5,
    // 6" fills x and y, and a blank value keeps the whole default.
    Element e("<e pos_x='10' one='5' two='5, 6' blank=' '/>");
    const ofPoint def(1, 2, 3);
    EXPECT_EQ(xmlGetPoint(e.get(), "pos", def), ofPoint(10, 2, 3));
    EXPECT_EQ(xmlGetPoint(nullptr, "pos", def), def);
    EXPECT_EQ(xmlGetPointAttribute(e.get(), "one", def), ofPoint(5, 2, 3));
    EXPECT_EQ(xmlGetPointAttribute(e.get(), "two", def), ofPoint(5, 6, 3));
    EXPECT_EQ(xmlGetPointAttribute(e.get(), "blank", def), def);
    EXPECT_EQ(xmlGetPointAttribute(e.get(), "missing", def), def);
}

TEST(XmlHelpers, TextReadersNeedAnElementWithText)
{
    // "1.5x" reads as 1.5. The two-byte UTF-8 character in <s> must come back byte for byte.
    // <empty/> has no text child, so its readers return their defaults.
    Element e("<r><n>42</n><f>1.5x</f><empty/><s>caf\xc3\xa9</s></r>");
    const TiXmlElement* root = e.get();
    EXPECT_EQ(xmlGetTextInt(root->FirstChildElement("n"), 3), 42);
    EXPECT_FLOAT_EQ(xmlGetTextFloat(root->FirstChildElement("f"), 3.0f), 1.5f);
    EXPECT_EQ(xmlGetText(root->FirstChildElement("s"), "d"), "caf\xc3\xa9");
    EXPECT_EQ(xmlGetText(root->FirstChildElement("empty"), "d"), "d");
    EXPECT_EQ(xmlGetTextInt(root->FirstChildElement("empty"), 3), 3);
    EXPECT_EQ(xmlGetText(nullptr, "d"), "d");
    EXPECT_FLOAT_EQ(xmlGetTextFloat(nullptr, 3.0f), 3.0f);
}

TEST(XmlHelpers, WritersSkipNullParentsEmptyNamesAndEmptyTexts)
{
    // The root lives on the stack and owns the children added below. The failed adds must leave it
    // untouched, as LastChild later shows.
    TiXmlElement root("Save");
    EXPECT_EQ(xmlAddElement(&root, ""), nullptr);
    EXPECT_EQ(xmlAddElement(nullptr, "x"), nullptr);
    EXPECT_EQ(xmlAddText(nullptr, "x"), nullptr);

    TiXmlElement* count = xmlAddElement(&root, "Count");
    ASSERT_NE(count, nullptr);
    // The text writers return the element they were given, so calls can be chained.
    EXPECT_EQ(xmlAddIntText(count, -7), count);
    TiXmlElement* name = xmlAddElement(&root, "Name");
    // An empty text adds no node, so Name prints only "a&lt;b", with the "<" escaped.
    EXPECT_EQ(xmlAddText(name, ""), name);
    xmlAddText(name, "a<b");

    EXPECT_EQ(root.LastChild(), name);
    EXPECT_EQ(print(root), "<Save><Count>-7</Count><Name>a&lt;b</Name></Save>");
}

TEST(XmlHelpers, ParsesTextsAndRefusesBrokenOnes)
{
    TiXmlDocument document;
    EXPECT_FALSE(xmlParseText(nullptr, "<a/>"));
    EXPECT_FALSE(xmlParseText(&document, ""));

    // Attribute values keep their line ends, so they show the normalising.
    ASSERT_TRUE(xmlParseText(&document, "<a v='one\r\ntwo\rthree'>\r\n</a>"));
    EXPECT_EQ(xmlGetString(document.RootElement(), "v", ""), "one\ntwo\nthree");

    // A second parse replaces the first document.
    ASSERT_TRUE(xmlParseText(&document, "<b x='1'/>"));
    EXPECT_EQ(document.RootElement()->ValueStr(), "b");
    // Only <b> is left after the second parse. No node survives from the first text.
    EXPECT_EQ(document.FirstChild()->NextSibling(), nullptr);

    // Each broken text must leave the document empty and flagged as an error, so no caller can
    // walk a half-read tree.
    for (const char* broken : {"<a><b></a>", "<a x='1>", "not xml", "<a>", "   "}) {
        EXPECT_FALSE(xmlParseText(&document, broken)) << broken;
        EXPECT_EQ(document.FirstChild(), nullptr) << broken;
        EXPECT_TRUE(document.Error()) << broken;
    }
}

TEST(XmlHelpers, NestingIsMeasuredOutsideCommentsSectionsAndQuotes)
{
    const struct {
        const char* text;
        size_t depth;
    } cases[] = {
        {"<a/>", 1},
        {"<a><b/></a>", 2},
        {"<a><b></b><c><d /></c></a>", 3},
        {"<a></a><b><c/></b>", 2},
        {"<a x='>' y=\"/>\"><b/></a>", 2},
        {"<a><!-- <b><c><d> --><b/></a>", 2},
        {"<a><![CDATA[<b><c>]]></a>", 1},
        {"<?xml version='1.0'?><!DOCTYPE a><a><?pi <b>?><b/></a>", 2},
    };
    for (const auto& c : cases) {
        // The case's depth must pass, and one level less must fail. This shows that a ">" or "<"
        // inside quotes, comments, CDATA or processing instructions adds no level.
        EXPECT_EQ(xmlReading(c.text, {c.depth, kXmlMaxAttributes, kXmlMaxNodes}).verdict, TinyXmlReading::Within) << c.text;
        EXPECT_EQ(xmlReading(c.text, {c.depth - 1, kXmlMaxAttributes, kXmlMaxNodes}).verdict, TinyXmlReading::TooDeep) << c.text;
    }
}

TEST(XmlHelpers, TextsBeyondTheReadersBoundsAreRefusedBeforeItSeesThem)
{
    auto nested = [](size_t levels) {
        std::string text;
        for (size_t i = 0; i < levels; ++i)
            text += "<e>";
        for (size_t i = 0; i < levels; ++i)
            text += "</e>";
        return text;
    };
    auto attributes = [](size_t count) {
        std::string text = "<e";
        for (size_t i = 0; i < count; ++i)
            text += " a" + std::to_string(i) + "=\"1\"";
        return text + "/>";
    };
    // A run of text, a UTF-8 lead byte whose sequence holds the text's end,
    // and nodes after it: the reader steps over the zero and reads on.
    auto pastTheEnd = [](size_t run, size_t nodes) {
        // The explicit length of 3 is needed because a plain literal would stop at its first zero
        // byte and drop both zeros.
        std::string text = "<?xml version=\"1.0\"?><r>" + std::string(run, 'x') + std::string("\xEF\0\0", 3);
        for (size_t i = 0; i < nodes; ++i)
            text += "<a/>";
        return text + "</r>";
    };
    // A root and empty elements, so many nodes in all.
    auto nodes = [](size_t count) {
        // Starting at 1 makes the root plus count-1 children exactly count elements.
        std::string text = "<r>";
        for (size_t i = 1; i < count; ++i)
            text += "<a/>";
        return text + "</r>";
    };
    TiXmlDocument document;
    // Each text sits exactly at its bound and must still be accepted with a root.
    for (const std::string& text : {nested(kXmlMaxDepth), attributes(kXmlMaxAttributes), nodes(kXmlMaxNodes)}) {
        EXPECT_TRUE(xmlParseText(&document, text)) << text.substr(0, 40);
        EXPECT_NE(document.RootElement(), nullptr);
    }
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } refused[] = {
        {"a level too deep", nested(kXmlMaxDepth + 1), "deeper than 256 levels"},
        // 50,000 levels crash TinyXML's recursive reader.
        {"50,000 levels", nested(50000), "deeper than 256 levels (at byte 768)"},
        {"too large", "<a>" + std::string(kXmlMaxTextBytes, 'x') + "</a>", "larger than 33554432 bytes"},
        {"an attribute too many", attributes(kXmlMaxAttributes + 1), "more than 256 attributes (at byte 2197)"},
        // TinyXML takes minutes over these two.
        {"200,000 attributes", attributes(200000), "more than 256 attributes"},
        {"nodes past a zero byte", pastTheEnd(500000, 100000), "zero byte inside a character"},
        {"a node too many", nodes(kXmlMaxNodes + 1), "more than 1048576 nodes (at byte 4194303)"},
    };
    for (const auto& c : refused) {
        // Capture has to start before the call so that its log line can be searched afterwards.
        testing::internal::CaptureStdout();
        EXPECT_FALSE(xmlParseText(&document, c.text)) << c.what;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("is not read"), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find(c.why), std::string::npos) << c.what << ": " << log;
        EXPECT_EQ(document.FirstChild(), nullptr) << c.what;
        EXPECT_TRUE(document.Error()) << c.what;
    }
}

TEST(XmlHelpers, LoadsShippedFilesAndNamesTheOnesItCannot)
{
    // The three paths get their contents through MemoryResources. "data/missing.xml" is never set,
    // which makes it the missing case.
    MemoryResources files;
    files["data/good.xml"] = "<?xml version=\"1.0\"?>\r\n<Elements><E name='water'/></Elements>";
    files["data/broken.xml"] = "<Elements><E name='water'></Elements>";
    files["data/empty.xml"] = "";

    TiXmlDocument document;
    EXPECT_FALSE(xmlLoadFile(nullptr, "data/good.xml"));
    EXPECT_FALSE(xmlLoadFile(&document, ""));
    ASSERT_TRUE(xmlLoadFile(&document, "data/good.xml"));
    EXPECT_EQ(xmlGetString(document.RootElement()->FirstChildElement("E"), "name", ""), "water");

    // Every failure must log exactly one line naming the path and leave the document without a
    // root.
    for (const char* path : {"data/missing.xml", "data/broken.xml", "data/empty.xml"}) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(xmlLoadFile(&document, path)) << path;
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(document.RootElement(), nullptr) << path;
        EXPECT_NE(log.find(path), std::string::npos) << log;
        EXPECT_EQ(countLines(log), 1) << log;
    }
}

TEST(XmlHelpers, OptionalFilesAreQuietOnlyWhenMissingOrEmpty)
{
    MemoryResources files;
    files["data/good.xml"] = "<Elements><E name='water'/></Elements>";
    files["data/broken.xml"] = "<Elements><E name='water'></Elements>";
    files["data/empty.xml"] = "";

    TiXmlDocument document;
    EXPECT_FALSE(xmlLoadOptionalFile(nullptr, "data/good.xml"));
    ASSERT_TRUE(xmlLoadOptionalFile(&document, "data/good.xml"));
    EXPECT_EQ(xmlGetString(document.RootElement()->FirstChildElement("E"), "name", ""), "water");

    const struct {
        const char* path;
        int logLines;
    } cases[] = {{"data/missing.xml", 0}, {"data/empty.xml", 0}, {"", 0}, {"data/broken.xml", 1}};
    for (const auto& c : cases) {
        // Reloading the good file before each case lets the later check show that a failed load
        // clears the earlier document. That check is made only for non-empty paths.
        ASSERT_TRUE(xmlLoadOptionalFile(&document, "data/good.xml"));
        testing::internal::CaptureStdout();
        EXPECT_FALSE(xmlLoadOptionalFile(&document, c.path)) << c.path;
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(countLines(log), c.logLines) << c.path << ": " << log;
        if (c.logLines > 0) {
            EXPECT_NE(log.find(c.path), std::string::npos) << log;
        }
        if (*c.path) {
            EXPECT_EQ(document.RootElement(), nullptr) << c.path;
        }
    }
}

} // namespace

// Found by the XML fuzz target: a UTF-8 lead byte near the end of a name made
// the XML reader step past the end of the text (caught by AddressSanitizer).
TEST(XmlHelpers, TextEndingInsideAUtf8SequenceStaysInsideTheBuffer)
{
    // PK_TESTS_DIR comes from the build. The file is read in binary so that its bytes reach the
    // parser unchanged.
    std::ifstream in(PK_TESTS_DIR "/utils/fixtures/xml_utf8_lead_at_end.xml", std::ios::binary);
    ASSERT_TRUE(in) << "fixture missing";
    const std::string found((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Each text ends partway through a UTF-8 sequence, either right after a lead byte or one byte
    // into it.
    const std::string cases[] = {found, "<a\xd0", "<a b=\"\xf0", "<a\xf4\x8f"};
    for (const std::string& text : cases) {
        TiXmlDocument document;
        // The result is ignored on purpose. The test passes as long as parsing stays inside the
        // text, which a sanitizer build would catch otherwise.
        xmlParseText(&document, text);  // parses or refuses; never reads past the text
    }
    // Padding grows "ab" from 2 bytes to 10, leaving 8 bytes beyond the text.
    EXPECT_EQ(paddedForTinyXml("ab").size(), 10u);
}

TEST(XmlHelpers, LeadingIntFallsBackUnlessTheTextBeginsWithANumber)
{
    TiXmlDocument document;
    // Leading spaces are skipped (" -3" gives -3), but a letter first ("x12") or an empty value
    // falls back to 7.
    ASSERT_TRUE(xmlParseText(&document, "<e a=\"12x\" b=\"x12\" c=\"\" d=\" -3\"/>"));
    const TiXmlElement* e = document.RootElement();
    const struct { const char* name; int32_t expected; } cases[] = {
        {"a", 12}, {"b", 7}, {"c", 7}, {"d", -3}, {"missing", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(xmlGetLeadingInt(e, c.name, 7), c.expected) << c.name;
    EXPECT_EQ(xmlGetLeadingInt(nullptr, "a", 7), 7);
}

TEST(XmlHelpers, LeadingFloatFallsBackUnlessTheTextBeginsWithANumber)
{
    TiXmlDocument document;
    // ".5x" reads as 0.5 without a leading zero. "-2e-1" takes its exponent and gives -0.2.
    ASSERT_TRUE(xmlParseText(&document, "<e a=\"0.25\" b=\"loud\" c=\"\" d=\" .5x\" f=\"-2e-1\"/>"));
    const TiXmlElement* e = document.RootElement();
    const struct { const char* name; float expected; } cases[] = {
        {"a", 0.25f}, {"b", 1.0f}, {"c", 1.0f}, {"d", 0.5f}, {"f", -0.2f}, {"missing", 1.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(xmlGetLeadingFloat(e, c.name, 1.0f), c.expected) << c.name;
}

TEST(XmlHelpersPrint, DocumentsAreWrittenWithTabIndents)
{
    TiXmlDocument document;
    ASSERT_TRUE(xmlParseText(&document, "<Save><Element name=\"a\"/></Save>"));
    // The printer writes one tab per depth, a space before "/>" and a newline after every line,
    // the last included.
    EXPECT_EQ(xmlPrintDocument(document), "<Save>\n\t<Element name=\"a\" />\n</Save>\n");
}

// A node printed apart at its depth is the same text as its part of the
// whole document, whatever it holds: nested elements, a single text, texts
// with line breaks and quotes, empty elements.
TEST(XmlHelpersPrint, ANodePrintedApartIsItsPartOfTheWholeDocument)
{
    TiXmlDocument document;
    ASSERT_TRUE(xmlParseText(&document, "<Root a=\"1\"><List><Entry name=\"x\" note='say \"hi\"'><Final>0</Final>"
                                        "<Text>two&#x0A;lines &amp; more</Text><Empty/><Mixed>a<b/>c</Mixed>"
                                        "</Entry><Entry/></List></Root>"));
    const std::string whole = xmlPrintDocument(document);
    const TiXmlElement* root = document.RootElement();
    std::string apart;
    // At depth 0, the root printed on its own must match the whole document exactly.
    xmlAppendPrinted(apart, *root, 0);
    EXPECT_EQ(apart, whole);

    const TiXmlElement* list = root->FirstChildElement("List");
    std::string entries;
    for (const TiXmlElement* entry = list->FirstChildElement(); entry; entry = entry->NextSiblingElement())
        xmlAppendPrinted(entries, *entry, 2);
    EXPECT_EQ("<Root a=\"1\">\n\t<List>\n" + entries + "\t</List>\n</Root>\n", whole);
}
