// Markup parsing, word wrap and run layout of marked-up texts, measured with
// DejaVu Sans at 20 pixels (content scale 1) and drawn through the recording
// backend. Widths the cases need are measured with the font's own character
// widths; ImageMagick's "label:" width is the outside reference for a line.
// The inline pictures (20x40 and 10x10) are made by tools/make_image_fixtures.sh.

#include "media/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/ScriptableDevice.h"
#include "kit/ScopedRecordingBackend.h"
#include "kit/ofFontCharacterSet.h"
#include "media/ImageManager.h"
#include "media/ScalingFont.h"
#include "media/ScreenScaler.h"
#include "media/PictureDevice.h"
#include "utils/StringUtils.h"
#include "utils/Utf8.h"

namespace {

const std::string kSans = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans.ttf";
const std::string kPictures = std::string(PK_TESTS_DIR) + "/media/fixtures/text";
constexpr int kLine = 24;

class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        ScreenScaler::instance() = ScreenScaler();
        ScreenScaler::instance().setDesignSize(1024, 768);
        installDevice(std::make_unique<PictureDevice>());
        font.setCharacterSet(std::make_shared<ofFontCharacterSet>(""));
        ASSERT_TRUE(font.loadFont(kSans, 20.0f));
        font.setLineHeight(float(kLine));
        images = std::make_unique<ImageManager>([](const std::string& relative) { return joinPath(kPictures, relative); });
        images->setResolutionSet(0, {"full", 1.0f});
    }
    void TearDown() override {
        images.reset();
        installDevice(nullptr);
        ScreenScaler::instance() = ScreenScaler();
    }

    // What the wrap adds up for a piece of a line: each character's advance
    // after its predecessor, truncated.
    int running(const std::string& text) const {
        int sum = 0;
        uint32_t previous = 0;
        for (size_t i = 0; i < text.size();) {
            const uint32_t c = utf8Next(text, i);
            sum += int(font.getCharacterWidth(c, previous, false));
            previous = c;
        }
        return sum;
    }
    // A drawn line's width: advances, the last character by its ink.
    int inked(const std::string& text) const { return int(font.stringWidth(text, true)); }

    ScopedRecordingBackend backend;
    ScalingFont font;
    std::unique_ptr<ImageManager> images;
};

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

}  // namespace

TEST(TextLayoutMarkup, TakesTagsOutAndKeepsColourAndImageMarks) {
    using K = TextMark::Kind;
    struct Case {
        const char* text;
        const char* plain;
        std::vector<TextMark> colorMarks;  // parseColorMarkup
        std::vector<TextMark> allMarks;    // parseMarkup with default 0xFF112233
    };
    const Case cases[] = {
        {"{{color=ff00ff00}}Go{{/color}} on", "Go on",
         {{0, 0xff00ff00u, "", K::kColor}, {2, 0xFFFFFFFFu, "", K::kClose}},
         {{0, 0xff00ff00u, "", K::kColor}, {2, 0xFF112233u, "", K::kClose}}},
        {"{{bold}}x", "x", {}, {}},
        {"{{color=nothex}}x", "x", {}, {}},
        {"{{color=ff00ff00zz}}x", "x", {}, {}},
        {"{{color=}}x", "x", {{0, 0u, "", K::kColor}}, {{0, 0u, "", K::kColor}}},
        {"a{{b", "a{{b", {}, {}},
        {"a{{x}}b{{c", "ab{{c", {}, {}},
        {"a{{q}}{{color=80ffffff}}b", "ab", {{1, 0x80ffffffu, "", K::kColor}}, {{1, 0x80ffffffu, "", K::kColor}}},
        {"Pay 5{{img=dot.png}}.", "Pay 5.", {}, {{5, 0u, "dot.png", K::kImage}}},
        {"{{img=}}x", "x", {}, {}},
        {"", "", {}, {}},
        // At the edges of tags: side by side, at the very end, unclosed
        // last, and tags inside tags, where the first "}}" after a "{{"
        // closes it and what is left of the braces stays text.
        {"{{color=ff0000ff}}{{/color}}{{img=a.png}}x", "x",
         {{0, 0xff0000ffu, "", K::kColor}, {0, 0xFFFFFFFFu, "", K::kClose}},
         {{0, 0xff0000ffu, "", K::kColor}, {0, 0xFF112233u, "", K::kClose}, {0, 0u, "a.png", K::kImage}}},
        {"ab{{/color}}", "ab", {{2, 0xFFFFFFFFu, "", K::kClose}}, {{2, 0xFF112233u, "", K::kClose}}},
        {"x{{img=a.png}}", "x", {}, {{1, 0u, "a.png", K::kImage}}},
        {"{{color=ff0000ff}}x{{", "x{{", {{0, 0xff0000ffu, "", K::kColor}}, {{0, 0xff0000ffu, "", K::kColor}}},
        {"a}}{{b", "a}}{{b", {}, {}},
        {"{{}}", "", {}, {}},
        {"{{a{{color=ff0000ff}}b}}c", "b}}c", {}, {}},
        {"{{{{color=ff0000ff}}}}x", "}}x", {}, {}},
        {"{{{color=ff0000ff}}x", "x", {}, {}},
        {"{{color=ff0000ff}}}x{{/color}}}}", "}x}}",
         {{0, 0xff0000ffu, "", K::kColor}, {2, 0xFFFFFFFFu, "", K::kClose}},
         {{0, 0xff0000ffu, "", K::kColor}, {2, 0xFF112233u, "", K::kClose}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<TextMark> marks;
        EXPECT_EQ(TextLayout::parseColorMarkup(c.text, marks), c.plain);
        EXPECT_EQ(marks, c.colorMarks);
        EXPECT_EQ(TextLayout::parseMarkup(c.text, 0xFF112233u, marks), c.plain);
        EXPECT_EQ(marks, c.allMarks);
    }
}

TEST_F(TextLayoutTest, BreaksAtBlanksUnderscoresAndSoftHyphens) {
    const int oneFits = running("one") + 2;  // "one" and a bit, never "one t"
    ASSERT_LT(oneFits, running("one t"));
    const int wide = running("international") + 40;
    // The hyphen part is measured with the earlier marks and their blanks.
    const int firstHyphen = int(font.getCharacterWidth('-', 'r', true)) + running("inter") + 1;
    const int secondHyphen = int(running("inter| nation") + font.getCharacterWidth('-', 'n', true)) + 1;
    ASSERT_LT(secondHyphen, running("internationalis"));
    ASSERT_LT(firstHyphen, running("internat"));
    // Wide enough for "inter-" and "nation-", not for "inter| nation-".
    const int eachHyphen = int(running("nation") + font.getCharacterWidth('-', 'n', true)) + 1;
    ASSERT_GE(eachHyphen, firstHyphen);
    ASSERT_LT(eachHyphen, secondHyphen);
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    };
    const Case cases[] = {
        {"one two", oneFits, "one\ntwo"},
        {"one_two", oneFits, "one\ntwo"},
        {"one_two", wide, "one_two"},
        {"a|b c|d", wide, "ab cd"},  // marks not used leave nothing
        {"inter|nation|alisation", secondHyphen, "internation-\nalisation"},
        {"inter|nation|al", eachHyphen, "inter-\nnation-\nal"},
        // A broken sequence is measured as the "?" drawn for it, and kept whole.
        {"ab\xC3" "cd efgh", running("ab?cd") + 1, "ab\xC3" "cd\nefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextLayout::wrapText(c.text, font, c.width, 0), c.wrapped);
    }
}

TEST_F(TextLayoutTest, CutsAWordThatDoesNotFitWhereItOverflows) {
    const int w = running("abcde");
    EXPECT_EQ(TextLayout::wrapText("abcdefghij", font, w, 0), "abcde\nfghij");

    // A character wider than the line is not cut before again and again: the
    // rest stays on its line, and only the lines shown are counted.
    const int narrow = running("i") + 2;
    ASSERT_GT(running("i "), narrow);
    ASSERT_GT(running("W"), narrow);
    int widest = -1, height = -1;
    EXPECT_EQ(TextLayout::wrapText("i W i", font, narrow, kLine, &widest, &height), "i\nW i");
    EXPECT_EQ(height, 2 * kLine);
    EXPECT_EQ(TextLayout::wrapText("W i\ni", font, narrow, kLine, &widest, &height), "W i\ni");
    EXPECT_EQ(height, 2 * kLine);
}

TEST_F(TextLayoutTest, NeverHyphenatesBeforeTheLinesStart) {
    // "ab-" is too wide, so the first line is cut inside the word after the
    // mark; the backward search of the next line then meets that mark before
    // its own start, and cuts by force instead of hyphenating the line above.
    const int w = running("ab") + 1;
    ASSERT_LT(w, int(running("ab") + font.getCharacterWidth('-', 'b', true)));
    ASSERT_LT(w, running("abc"));
    const std::string wrapped = TextLayout::wrapText("ab|cdefghijkl", font, w, 0);
    EXPECT_EQ(wrapped.find('-'), std::string::npos) << wrapped;
    EXPECT_EQ(wrapped.find("\n\n"), std::string::npos) << wrapped;
    std::string joined;
    for (const std::string& line : lines(wrapped)) {
        EXPECT_LE(running(line), w) << line;
        joined += line;
    }
    EXPECT_EQ(joined, "abcdefghijkl");
}

TEST_F(TextLayoutTest, GrowsPastAnyFixedBufferSize) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "wo|rd ";
    ASSERT_GT(text.size(), 3000u);
    const std::string wrapped = TextLayout::wrapText(text, font, 200, 0);
    // Every line fits, and joining the lines back gives the text without marks.
    std::string joined;
    for (const std::string& line : lines(wrapped)) {
        EXPECT_LE(running(line), 200) << line;
        const bool hyphen = !line.empty() && line.back() == '-';
        joined += hyphen ? line.substr(0, line.size() - 1) : line + " ";
    }
    std::string words;
    for (int i = 0; i < 600; ++i) words += "word ";
    EXPECT_EQ(joined, words + " ");
}

TEST_F(TextLayoutTest, ReportsWidestLineAndHeightOnlyWhenWrapping) {
    int widest = -7, height = -7;
    EXPECT_EQ(TextLayout::wrapText("one two", font, 0, kLine, &widest, &height), "one two");
    EXPECT_EQ(widest, -7);
    EXPECT_EQ(height, -7);

    struct Case {
        const char* text;
        int lineHeight;
        int widest;
        int height;
    };
    const Case cases[] = {
        {"one\ntwo", kLine, std::max(inked("one"), inked("two")), 2 * kLine},
        {"one\n", kLine, inked("one"), kLine},
        {"", kLine, 0, 0},
        {"one two", 30, inked("one two"), 30},
        {"one two", 0, inked("one two"), kLine},  // the font's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayout::wrapText(c.text, font, 500, c.lineHeight, &widest, &height);
        EXPECT_EQ(widest, c.widest);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(TextLayoutTest, ColourMarkupStaysBeforeItsCharacters) {
    const int oneFits = running("one") + 2;
    struct Case {
        const char* text;
        int width;
        const char* wrapped;
    };
    const Case cases[] = {
        {"{{color=ff00ff00}}one{{/color}} two", oneFits, "{{color=ff00ff00}}one{{/color}}\ntwo"},
        {"one {{color=ff0000ff}}two{{/color}}", oneFits, "one\n{{color=ff0000ff}}two"},  // nothing after the end
        {"abcd{{color=ffff0000}}efgh", running("abcd"), "abcd\n{{color=ffff0000}}efgh"},
        {"{{img=dot.png}}one{{x}}", 500, "one"},
        {"{{/color}}a{{color=1}}b{{color=2}}c", 500, "{{/color}}a{{color=00000001}}b{{color=00000002}}c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextLayout::wrapText(c.text, font, c.width, 0), c.wrapped);
    }
}

// ImageMagick draws the same face through FreeType; its "label:" width is the
// advance width of the line, which is what the wrap adds up.
TEST_F(TextLayoutTest, MeasuresLinesAsImageMagickDoes) {
    auto labelWidth = [](const std::string& text) {
        const std::string command = "convert -density 72 -font '" + kSans + "' -pointsize 20 label:'" + text +
                                    "' -format %w info: 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        int width = -1;
        if (std::fscanf(pipe, "%d", &width) != 1) width = -1;
        pclose(pipe);
        return width;
    };
    if (labelWidth("a") < 0) GTEST_SKIP() << "ImageMagick's convert is not available";

    const std::vector<std::string> words = {"The", "quick", "brown", "fox", "jumps", "over", "the", "lazy", "dog"};
    for (const std::string& text : {std::string("Hello world"), std::string("AVAVAV"), std::string("quick brown")})
        EXPECT_NEAR(running(text), labelWidth(text), 1) << text;

    // Lines as ImageMagick's widths put them: a width between two prefixes.
    const int width = (labelWidth("The quick brown") + labelWidth("The quick brown fox")) / 2;
    std::vector<std::string> expected;
    std::string line;
    for (const std::string& word : words) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && labelWidth(longer) > width) {
            expected.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    expected.push_back(line);
    std::string sentence;
    for (const std::string& word : words) sentence += (sentence.empty() ? "" : " ") + word;
    EXPECT_EQ(lines(TextLayout::wrapText(sentence, font, width, 0)), expected);
}

TEST_F(TextLayoutTest, PlacesColouredRunsInTheRectangle) {
    const ofRectangle rect(10.0f, 20.0f, 300.0f, 100.0f);
    const std::vector<TextRun> runs =
        TextLayout::layoutRuns(0x211, font, rect, "{{color=ff00ff00}}Go{{/color}} on", true, 0xFF112233u, 0, nullptr);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "Go");
    EXPECT_EQ(runs[0].color, 0xff00ff00u);
    EXPECT_TRUE(runs[0].ownColor);
    EXPECT_FLOAT_EQ(runs[0].x, 10.0f);
    EXPECT_FLOAT_EQ(runs[0].y, 20.0f);
    EXPECT_EQ(runs[1].text, " on");
    EXPECT_EQ(runs[1].color, 0xFF112233u);
    EXPECT_FALSE(runs[1].ownColor);
    EXPECT_FLOAT_EQ(runs[1].x, 10.0f + font.getStringBoundingBox("Go", 0, 0).width);

    // Centred both ways and rounded down: each line alone, the block as one.
    const std::vector<TextRun> centred =
        TextLayout::layoutRuns(0x222, font, rect, "one two three", true, 0xFFFFFFFFu, 0, nullptr);
    const std::vector<std::string> expectedLines = lines(TextLayout::wrapText("one two three", font, 300, 0));
    ASSERT_EQ(centred.size(), expectedLines.size());
    const float block = font.getStringBoundingBox("one two three", 10.0f, 20.0f, false, float(kLine)).height;
    EXPECT_FLOAT_EQ(centred[0].y, std::floor(20.0f + (100.0f - block) / 2.0f));
    EXPECT_FLOAT_EQ(centred[0].x,
                    std::floor(10.0f + (300.0f - font.getStringBoundingBox(centred[0].text, 0, 0).width) / 2.0f));

    const std::vector<TextRun> narrow =
        TextLayout::layoutRuns(0x222, font, ofRectangle(0, 0, 60, 100), "one two three", true, 0xFFFFFFFFu, 0, nullptr);
    ASSERT_EQ(narrow.size(), 3u);
    for (size_t i = 0; i < narrow.size(); ++i) {
        EXPECT_FLOAT_EQ(narrow[i].x, std::floor((60.0f - font.getStringBoundingBox(narrow[i].text, 0, 0).width) / 2));
        EXPECT_FLOAT_EQ(narrow[i].y, narrow[0].y + float(i * kLine));
    }
}

TEST_F(TextLayoutTest, AColourClosedAtABreakDoesNotRunOn) {
    const int oneFits = running("one") + 2;
    const std::vector<TextRun> runs = TextLayout::layoutRuns(0x211, font, ofRectangle(0, 0, float(oneFits), 100),
                                                             "{{color=ff00ff00}}one{{/color}} two", true,
                                                             0xFFFFFFFFu, 0, nullptr);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, "two");
    EXPECT_FALSE(runs[1].ownColor);
}

TEST_F(TextLayoutTest, PlacesInlineImagesAndTheirLines) {
    // tall.png is 20x40: 0.8 x 40 = 32 is more than the line of 24.
    const ofPoint measured = TextLayout::measureImages(
        {{0, 0, "tall.png", TextMark::kImage}, {0, 0, "dot.png", TextMark::kImage}, {0, 5, "", TextMark::kColor}},
        images.get());
    EXPECT_FLOAT_EQ(measured.x, 30.0f);
    EXPECT_FLOAT_EQ(measured.y, 32.0f);

    // An image alone on the first line: that line advances by 32, and the
    // centred block moves up by half of it.
    const ofRectangle rect(0.0f, 0.0f, 300.0f, 200.0f);
    const std::vector<TextRun> runs =
        TextLayout::layoutRuns(0x221, font, rect, "{{img=tall.png}}\nnext", true, 0xFFFFFFFFu, 0, images.get());
    ASSERT_EQ(runs.size(), 2u);
    const float block = font.getStringBoundingBox("\nnext", 0.0f, 0.0f, false, float(kLine)).height;
    const float top = (200.0f - block) / 2.0f - 16.0f;
    EXPECT_EQ(runs[0].image, "tall.png");
    EXPECT_FLOAT_EQ(runs[0].x, 0.0f);
    EXPECT_FLOAT_EQ(runs[0].y, top + (32.0f - 32.0f) / 2.0f);
    EXPECT_EQ(runs[1].text, "next");
    EXPECT_FLOAT_EQ(runs[1].y, top + 32.0f);

    // Inside a line the image follows the text and shifts what comes after.
    const std::vector<TextRun> inLine =
        TextLayout::layoutRuns(0x211, font, rect, "Pay{{img=dot.png}}now", true, 0xFFFFFFFFu, 0, images.get());
    ASSERT_EQ(inLine.size(), 3u);
    const float pay = font.getStringBoundingBox("Pay", 0, 0).width;
    EXPECT_FLOAT_EQ(inLine[1].x, pay);
    EXPECT_FLOAT_EQ(inLine[1].y, (24.0f - 8.0f) / 2.0f);
    EXPECT_FLOAT_EQ(inLine[2].x, pay + 10.0f);

    std::vector<TextRun> pruned = inLine;
    TextLayout::pruneRuns(pruned);
    ASSERT_EQ(pruned.size(), 2u);
    EXPECT_EQ(pruned[0].text + pruned[1].text, "Paynow");
}

TEST_F(TextLayoutTest, DrawsRunsInTheirOwnOrTheDefaultColour) {
    const std::vector<TextRun> runs =
        TextLayout::layoutRuns(0x211, font, ofRectangle(0, 0, 300, 100),
                               "{{color=8000ff00}}Go{{/color}} on{{img=dot.png}}", true, 0xFFFFFFFFu, 0, images.get());
    ASSERT_EQ(runs.size(), 3u);
    backend->clearCommands();
    TextLayout::drawRuns(0, font, 0x40FF0000u, runs, images.get());
    std::vector<std::string> seen;
    for (const GraphicsCommand& command : backend->commands()) {
        if (command.kind == GraphicsCommandKind::Color) seen.push_back(describe(command));
        if (command.kind == GraphicsCommandKind::Triangles) seen.push_back("text");
        if (command.kind == GraphicsCommandKind::Quad) seen.push_back("image");
    }
    char own[64], fallback[64];
    std::snprintf(own, sizeof own, "color 0 1 0 %g", 128 / 255.0f);
    std::snprintf(fallback, sizeof fallback, "color 1 0 0 %g", 64 / 255.0f);
    const std::vector<std::string> expected = {own,   "text", "color 1 1 1 1", fallback, "text", "color 1 1 1 1",
                                               "color 1 1 1 1", "image"};
    EXPECT_EQ(seen, expected);

    // wrap lays out and draws at once.
    backend->clearCommands();
    const std::vector<TextRun> drawn =
        TextLayout::wrap(0x211, font, ofRectangle(0, 0, 300, 100), "Go on", true, 0xFFFFFFFFu, 0, images.get());
    EXPECT_EQ(drawn.size(), 1u);
    size_t triangles = 0;
    for (const GraphicsCommand& command : backend->commands())
        if (command.kind == GraphicsCommandKind::Triangles) ++triangles;
    EXPECT_EQ(triangles, 1u);
}
