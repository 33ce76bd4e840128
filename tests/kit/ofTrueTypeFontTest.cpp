// The TrueType font over DejaVu Sans: atlas pages, layout of drawn quads on
// the recording backend, reloads and refusals, and the glyphs themselves
// against outside references: Pillow's metrics and masks (Debian's python3)
// and ImageMagick's rendering of a line, drawn here on a headless Mesa context.

#include "kit/ofTrueTypeFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/EglContext.h"
#include "kit/ofFontCharacterSet.h"
#include "kit/ofGraphics.h"
#include "kit/ofImage.h"
#include "CapturedStdout.h"
#include "ScopedRecordingBackend.h"
#include "../utils/ShellOutput.h"

namespace {

// DejaVu Sans from the data directory. Every test here loads this one face.
const std::string kSans = std::string(PK_DATA_DIR) + "/fonts/DejaVuSans.ttf";

// Builds a font limited to the given characters; an empty list still gives 91 glyph records, as
// the load test checks. The scale is set before loading. keepGlyphImages keeps the glyph bitmaps
// that drawStringToImage blends.
std::unique_ptr<ofTrueTypeFont> loadSans(const std::string& characters, float size, float scale = 1.0f,
                                         bool keepGlyphImages = false) {
    auto font = std::make_unique<ofTrueTypeFont>();
    font->setCharacterSet(std::make_shared<ofFontCharacterSet>(characters));
    font->setScale(scale);
    font->loadFont(kSans, size, keepGlyphImages);
    return font;
}

const GlyphRecord& glyphOf(const ofTrueTypeFont& font, uint32_t character) {
    static const GlyphRecord none;
    // A character without a glyph gets a shared, default-constructed record instead of a null
    // pointer.
    const GlyphRecord* glyph = font.getGlyph(font.glyphIndexFor(character));
    return glyph ? *glyph : none;
}

// A drawn glyph: the quad of two recorded triangles.
struct Quad {
    // Screen coordinates of the top-left and bottom-right corners, plus the texture coordinates of
    // the top-left corner.
    float left, top, right, bottom, u, v;
    TextureId texture;
};

std::vector<Quad> quadsOf(const RecordingGraphicsBackend& backend) {
    std::vector<Quad> quads;
    for (const GraphicsCommand& command : backend.commands()) {
        if (command.kind != GraphicsCommandKind::Triangles) continue;
        // Each quad is six vertices making two triangles. A trailing group of fewer than six
        // vertices is ignored.
        for (size_t i = 0; i + 6 <= command.vertices.size(); i += 6) {
            // Corners in the order right-bottom, right-top, left-bottom, ..., left-top at 4.
            const GraphicsVertex& rb = command.vertices[i];
            const GraphicsVertex& lt = command.vertices[i + 4];
            // Only vertex 0 (right-bottom) and vertex 4 (left-top) are read. Those two corners fix
            // the rectangle.
            quads.push_back({lt.x, lt.y, rb.x, rb.y, lt.u, lt.v, command.texture});
        }
    }
    return quads;
}

size_t countCommands(const RecordingGraphicsBackend& backend, GraphicsCommandKind kind) {
    const auto& commands = backend.commands();
    return static_cast<size_t>(
        std::count_if(commands.begin(), commands.end(), [kind](const GraphicsCommand& c) { return c.kind == kind; }));
}

// Runs a Python program under Debian's interpreter, which has Pillow.
std::string python(const std::string& program) {
    // The program reaches the interpreter on stdin through a quoted here-document, so the shell
    // expands nothing inside it.
    return shellOutput("/usr/bin/python3 - <<'PYTHON'\n" + program + "\nPYTHON\n");
}

bool havePillow() { return python("import PIL; print('ok')") == "ok"; }

}  // namespace

// Each expected size is the smallest power-of-two side from 32 whose square holds half of glyphs
// times cell squared, capped at 1024. For example, 3 glyphs of 100 give 15,000, which fits 128²
// (16,384) but not 64². 91 glyphs of 20 give 18,200, which passes 128² and so needs 256.
TEST(ofTrueTypeFont, AtlasPagesDoubleWithTheirGlyphsFrom32To1024) {
    struct Case {
        uint32_t glyphs;
        int cell;
        int size;
    };
    const Case cases[] = {
        {0, 0, 32},        // the smallest page
        {1, 10, 32},       // 50 px² of cells
        {91, 20, 256},     // 18,200 px²: 128² is still no more
        {3, 100, 128},     // 15,000 px²
        {500, 40, 1024},   // 400,000 px²
        {10000, 100, 1024} // capped
    };
    for (const Case& c : cases)
        EXPECT_EQ(ofTrueTypeFont::atlasPageSize(c.glyphs, c.cell), c.size) << c.glyphs << " glyphs of " << c.cell;
}

TEST(ofTrueTypeFont, LoadPacksEveryGlyphIntoOneLuminanceAlphaPageWithoutOverlap) {
    ScopedRecordingBackend backend;
    auto font = loadSans("", 20.0f);
    ASSERT_TRUE(font->isLoaded());
    ASSERT_EQ(font->getGlyphCount(), 91u);
    ASSERT_EQ(font->getPages().size(), 1u);
    EXPECT_EQ(font->getPages()[0].size, 256);
    // The page is created as la8, two bytes per texel, so the upload holds 256*256*2 bytes.
    EXPECT_EQ(backend->descriptions().front(), "create 1 la8 256 256");

    const GraphicsCommand& upload = backend->commands()[1];
    ASSERT_EQ(upload.kind, GraphicsCommandKind::UploadTexture);
    ASSERT_EQ(upload.pixels.size(), 256u * 256u * 2u);

    struct Cell {
        int x, y, w, h;
    };
    std::vector<Cell> cells;
    for (uint32_t i = 1; i < font->getGlyphCount(); ++i) {
        const GlyphRecord* glyph = font->getGlyph(i);
        ASSERT_NE(glyph, nullptr) << i;
        // u, v, cellWidth and cellHeight are fractions of the 256-pixel page. Rounding them back
        // gives pixel cells, each the glyph bitmap plus kMargin on every side.
        Cell cell{int(std::lround(glyph->u * 256)), int(std::lround(glyph->v * 256)),
                  int(std::lround(glyph->cellWidth * 256)), int(std::lround(glyph->cellHeight * 256))};
        EXPECT_EQ(cell.w, glyph->width + 2 * ofTrueTypeFont::kMargin);
        EXPECT_EQ(cell.h, glyph->rows + 2 * ofTrueTypeFont::kMargin);
        // Every cell keeps at least one pixel clear of each page edge.
        EXPECT_GE(cell.x, 1);
        EXPECT_GE(cell.y, 1);
        EXPECT_LE(cell.x + cell.w, 254);
        EXPECT_LE(cell.y + cell.h, 254);
        for (const Cell& other : cells) {
            const bool apart = cell.x + cell.w <= other.x || other.x + other.w <= cell.x ||
                               cell.y + cell.h <= other.y || other.y + other.h <= cell.y;
            EXPECT_TRUE(apart) << "glyph " << i << " overlaps another cell";
        }
        cells.push_back(cell);
        // White everywhere in the cell; no coverage in the margin.
        for (int row = 0; row < cell.h; ++row)
            for (int column = 0; column < cell.w; ++column) {
                // Byte 0 of a texel is luminance, always 255. Byte 1 is coverage, which must be
                // zero in the two-pixel band around the cell.
                const size_t texel = (size_t(cell.y + row) * 256 + size_t(cell.x + column)) * 2;
                ASSERT_EQ(upload.pixels[texel], 255);
                const bool margin = row < 2 || column < 2 || row >= cell.h - 2 || column >= cell.w - 2;
                if (margin) {
                    ASSERT_EQ(upload.pixels[texel + 1], 0);
                }
            }
    }
    // The space records the glyph of "t".
    EXPECT_EQ(glyphOf(*font, ' ').character, uint32_t('t'));
    EXPECT_EQ(glyphOf(*font, ' ').advance, glyphOf(*font, 't').advance);
}

TEST(ofTrueTypeFont, ANewlineStartsTheNextLineOneLineHeightLowerAtTheSameX) {
    // Runs at scales 1 and 2. The tolerance of 1/scale shrinks as the scale grows.
    for (float scale : {1.0f, 2.0f}) {
        ScopedRecordingBackend backend;
        auto font = loadSans("", 20.0f, scale);
        backend->clearCommands();
        font->drawString("L\nL", 10.0f, 5.0f);
        const std::vector<Quad> quads = quadsOf(*backend);
        ASSERT_EQ(quads.size(), 2u) << scale;
        EXPECT_FLOAT_EQ(quads[1].left, quads[0].left) << scale;
        EXPECT_NEAR(quads[1].top - quads[0].top, font->getLineHeight(), 1.0f / scale) << scale;
        // The line height is about 1.43 times the 20-pixel size, near 28.6.
        EXPECT_NEAR(font->getLineHeight(), 1.43f * 20.0f, 1.0f / scale) << scale;
        // The cell's left margin sits left of x, so the ink starts at x + left.
        EXPECT_NEAR(quads[0].left, 10.0f + float(glyphOf(*font, 'L').left - 2) / scale, 1.0f / scale);
    }
}

TEST(ofTrueTypeFont, TheSpaceDrawsNothingAndAdvancesByTheAdvanceOfT) {
    ScopedRecordingBackend backend;
    auto font = loadSans("", 20.0f);
    backend->clearCommands();
    // The space draws no quad, so the two quads are the two i's. The gap between them is i's
    // advance, plus the space's advance (which is t's), plus both kernings truncated toward zero.
    font->drawString("i i", 0.0f, 0.0f);
    const std::vector<Quad> quads = quadsOf(*backend);
    ASSERT_EQ(quads.size(), 2u);
    const float expected = float(glyphOf(*font, 'i').advance + glyphOf(*font, 't').advance) +
                           std::trunc(font->getKerning('i', ' ')) + std::trunc(font->getKerning(' ', 'i'));
    EXPECT_FLOAT_EQ(quads[1].left - quads[0].left, expected);
}

TEST(ofTrueTypeFont, KerningPullsTheSecondGlyphOfAVAndToCloser) {
    ScopedRecordingBackend backend;
    auto font = loadSans("", 20.0f);
    for (const char* pair : {"AV", "To"}) {
        backend->clearCommands();
        font->drawString(pair, 0.0f, 0.0f);
        const std::vector<Quad> quads = quadsOf(*backend);
        ASSERT_EQ(quads.size(), 2u) << pair;
        const float kerning = font->getKerning(uint32_t(pair[0]), uint32_t(pair[1]));
        EXPECT_LT(kerning, 0.0f) << pair;
        // Quads are placed at their ink, so the difference of the two glyphs' left offsets is
        // added to the pen's movement.
        const float second = float(glyphOf(*font, uint32_t(pair[1])).left - glyphOf(*font, uint32_t(pair[0])).left);
        // Kerning is truncated to a whole number before it moves the pen.
        EXPECT_FLOAT_EQ(quads[1].left - quads[0].left,
                        float(glyphOf(*font, uint32_t(pair[0])).advance) + std::trunc(kerning) + second)
            << pair;
    }
    // A pair the face does not kern.
    EXPECT_EQ(font->getKerning('x', 'x'), 0.0f);
}

TEST(ofTrueTypeFont, UnknownCharactersAndBrokenSequencesAreDrawnAndMeasuredAsOneQuestionMark) {
    ScopedRecordingBackend backend;
    auto font = loadSans("", 20.0f);
    const GlyphRecord& question = glyphOf(*font, '?');
    struct Case {
        const char* what;
        std::string text;
        std::string sameAs;
    };
    const Case cases[] = {
        {"three-byte character outside the set", "a\xE2\x82\xAC" "b", "a?b"},
        {"sequence cut before a letter", "a\xE2\x82" "b", "a?b"},
        {"stray continuation byte", "\x80" "b", "?b"},
    };
    // Each case is compared quad by quad, and by width, against the same text with "?" in place of
    // the bad part.
    for (const Case& c : cases) {
        backend->clearCommands();
        font->drawString(c.text, 0.0f, 0.0f);
        const std::vector<Quad> quads = quadsOf(*backend);
        backend->clearCommands();
        font->drawString(c.sameAs, 0.0f, 0.0f);
        const std::vector<Quad> expected = quadsOf(*backend);
        ASSERT_EQ(quads.size(), expected.size()) << c.what;
        for (size_t i = 0; i < quads.size(); ++i) {
            EXPECT_FLOAT_EQ(quads[i].left, expected[i].left) << c.what;
            EXPECT_FLOAT_EQ(quads[i].u, expected[i].u) << c.what;
        }
        EXPECT_FLOAT_EQ(font->stringWidth(c.text), font->stringWidth(c.sameAs)) << c.what;
    }
    // After the loop the backend holds the drawing of the last case's "?b", so quad 0 is the
    // question mark.
    EXPECT_FLOAT_EQ(quadsOf(*backend)[0].u, question.u);
    EXPECT_FLOAT_EQ(font->getCharacterWidth(0x20AC, 'a', false), font->getCharacterWidth('?', 'a', false));
    // Code 0 with the third argument set measures like "?", and a newline counts one unit wide.
    EXPECT_FLOAT_EQ(font->getCharacterWidth(0, 0, true), font->getCharacterWidth('?', 0, true));
    EXPECT_FLOAT_EQ(font->getCharacterWidth('\n', 'a', false), 1.0f);

    // Without "?" in the set, such characters draw nothing and the word
    // wrap counts one unit for each.
    auto bare = loadSans("ab", 20.0f);
    backend->clearCommands();
    bare->drawString("a\xE2\x82\xAC" "b", 0.0f, 0.0f);
    // Only a and b draw. The unknown character adds no quad.
    EXPECT_EQ(quadsOf(*backend).size(), 2u);
    EXPECT_EQ(bare->getCharacterWidth(0x20AC, 'a', false), 1.0f);
    EXPECT_EQ(bare->getCharacterWidth(0x20AC, 0, true), 1.0f);
}

TEST(ofTrueTypeFont, BoundingBoxesCoverTheInkOfEveryLine) {
    ScopedRecordingBackend backend;
    auto font = loadSans("", 20.0f);
    // An empty string gives a zero-sized box at the given point.
    EXPECT_EQ(font->getStringBoundingBox("", 3.0f, 4.0f), ofRectangle(3.0f, 4.0f, 0.0f, 0.0f));
    const float line = std::trunc(font->getLineHeight());
    const ofRectangle one = font->getStringBoundingBox("Ag", 0.0f, 0.0f);
    const ofRectangle two = font->getStringBoundingBox("Ag\nAg", 0.0f, 0.0f);
    // A second line adds the line height truncated to whole pixels. Two equal lines are as wide as
    // one.
    EXPECT_FLOAT_EQ(two.height, one.height + line);
    EXPECT_FLOAT_EQ(two.width, one.width);
    // The box reaches from y (the ink starts lower) to a line height below the ink's last line.
    EXPECT_GT(font->getGlyphMetrics(font->glyphIndexFor('A')).y, 0.0f);
    // With 40 as the last argument, a one-line box is exactly 40 high.
    EXPECT_FLOAT_EQ(font->getStringBoundingBox("Ag", 0.0f, 0.0f, false, 40.0f).height, 40.0f);
    // Passing true to stringWidth adds 4 to the box width.
    EXPECT_FLOAT_EQ(font->stringWidth("Ag", true), one.width + 4.0f);
    EXPECT_FLOAT_EQ(font->stringHeight("Ag\nAg"), two.height);
}

TEST(ofTrueTypeFont, KerningIsReadOnlyBelowFiveHundredGlyphs) {
    ScopedRecordingBackend backend;
    // "A" and "V" first, then as many other characters as needed.
    auto characters = [](size_t count) {
        std::string list = "AV";
        for (uint32_t code = 0x400; code < 0x400 + count - 2; ++code)  // two UTF-8 bytes each
            list += {char(0xC0 | (code >> 6)), char(0x80 | (code & 0x3F))};
        return list;
    };
    std::string withKerning = characters(497);   // 498 glyphs with the space
    std::string without = characters(498);       // 499 glyphs: next index 500
    auto small = loadSans(withKerning, 20.0f);
    auto large = loadSans(without, 20.0f);
    // The reported count is one more than the glyphs. 497 characters plus the space make 499. One
    // more character brings the count to 500, and at that count the font reads no kerning pairs.
    ASSERT_EQ(small->getGlyphCount(), 499u);
    ASSERT_EQ(large->getGlyphCount(), 500u);
    EXPECT_GT(small->getKerningPairCount(), 0u);
    EXPECT_LT(small->getKerning('A', 'V'), 0.0f);
    EXPECT_EQ(large->getKerningPairCount(), 0u);
    EXPECT_EQ(large->getKerning('A', 'V'), 0.0f);
}

TEST(ofTrueTypeFont, AGlyphWiderThanItsPageGetsALargerPage) {
    ScopedRecordingBackend backend;
    // The per-ten-thousand sign is 1.74 em wide; three glyphs of 80 pixels
    // would share a 128-pixel page.
    auto font = loadSans("a\xE2\x80\xB1", 80.0f);
    ASSERT_TRUE(font->isLoaded());
    ASSERT_EQ(font->getPages().size(), 2u);
    // The wide glyph is more than 128 pixels wide, so it gets a second, 256-pixel page. Its cell
    // still ends inside that page.
    EXPECT_EQ(font->getPages()[0].size, 128);
    EXPECT_EQ(font->getPages()[1].size, 256);
    const GlyphRecord& wide = glyphOf(*font, 0x2031);
    EXPECT_EQ(wide.page, 1);
    EXPECT_GT(wide.width, 128);
    EXPECT_LE(wide.u + wide.cellWidth, 1.0f);

    // Drawn, the batch is flushed at each change of page.
    backend->clearCommands();
    font->drawString("a\xE2\x80\xB1" "a", 0.0f, 0.0f);
    // The three glyphs switch page at every step, so each one ends a batch and gives its own
    // triangle command.
    EXPECT_EQ(countCommands(*backend, GraphicsCommandKind::Triangles), 3u);
    const std::vector<Quad> quads = quadsOf(*backend);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0].texture, font->getPages()[0].texture);
    EXPECT_EQ(quads[1].texture, font->getPages()[1].texture);
    EXPECT_EQ(quads[2].texture, font->getPages()[0].texture);
}

TEST(ofTrueTypeFont, AGlyphLargerThanTheLargestPageIsLeftOutWithALogLine) {
    ScopedRecordingBackend backend;
    std::unique_ptr<ofTrueTypeFont> font;
    // At 700 pixels the wide glyph exceeds the largest page of 1024. The load still succeeds, logs
    // the character, and maps it to the index of "?".
    const std::string log = capturedStdout([&] { font = loadSans("?\xE2\x80\xB1", 700.0f); });
    EXPECT_NE(log.find("the glyph of U+2031"), std::string::npos) << log;
    ASSERT_TRUE(font->isLoaded());
    for (const ofTrueTypeFont::Page& page : font->getPages()) EXPECT_LE(page.size, 1024);
    EXPECT_EQ(font->glyphIndexFor(0x2031), font->glyphIndexFor('?'));
}

TEST(ofTrueTypeFont, AStringLongerThanTheBatchIsDrawnInFullBatchesOfOneCall) {
    ScopedRecordingBackend backend;
    auto font = loadSans("", 10.0f);
    backend->clearCommands();
    font->drawString(std::string(300, 'a'), 0.0f, 0.0f);
    std::vector<size_t> batches;
    for (const GraphicsCommand& command : backend->commands())
        if (command.kind == GraphicsCommandKind::Triangles) batches.push_back(command.vertices.size() / 6);
    // 300 glyphs in batches of up to 128 quads give 128, 128 and 44.
    EXPECT_EQ(batches, (std::vector<size_t>{128, 128, 44}));
    // Blending was off: it is on for the text and off again after it.
    EXPECT_EQ(backend->descriptions().front(), "blend alpha");
    EXPECT_EQ(backend->descriptions().back(), "blend off");
}

TEST(ofTrueTypeFont, TexturesLostBehindItsBackAreRebuiltAtTheNextDraw) {
    ScopedRecordingBackend backend;
    auto font = loadSans("", 20.0f);
    // The line height is set by hand before the textures are lost, to check that it survives the
    // rebuild.
    font->setLineHeight(30.0f);
    EXPECT_TRUE(font->texturesValid());
    backend->loseAllTextures();
    EXPECT_FALSE(font->texturesValid());
    backend->clearCommands();
    // The draw finds the pages invalid, logs the reload, creates one new page and draws the two
    // glyphs of "ok".
    const std::string log = capturedStdout([&] { font->drawString("ok", 0.0f, 0.0f); });
    EXPECT_NE(log.find("Reloading font: loading " + kSans + " of size 20.000000"), std::string::npos) << log;
    EXPECT_TRUE(font->isLoaded());
    EXPECT_TRUE(font->texturesValid());
    EXPECT_EQ(countCommands(*backend, GraphicsCommandKind::CreateTexture), 1u);
    EXPECT_EQ(quadsOf(*backend).size(), 2u);
    EXPECT_FLOAT_EQ(font->getLineHeight(), 30.0f);
    // Only the rebuilt 256-pixel la8 page is counted: 256*256*2 bytes.
    EXPECT_EQ(backend->textureBytes(), 256 * 256 * 2);
}

TEST(ofTrueTypeFont, AFileThatCannotBeReadIsLoggedAndDrawsNothing) {
    ScopedRecordingBackend backend;
    const std::string missing = std::string(PK_BINARY_DIR) + "/no-such-font.ttf";
    ofTrueTypeFont font;
    font.setCharacterSet(std::make_shared<ofFontCharacterSet>(""));
    std::string log = capturedStdout([&] { EXPECT_FALSE(font.loadFont(missing, 20.0f)); });
    EXPECT_NE(log.find(missing + ": error reading font"), std::string::npos) << log;
    EXPECT_FALSE(font.isLoaded());

    log = capturedStdout([&] { font.drawString("text", 0.0f, 0.0f); });
    // Drawing an unloaded font logs this line and records no quads.
    EXPECT_NE(log.find("Error : font not allocated"), std::string::npos) << log;
    EXPECT_TRUE(quadsOf(*backend).empty());

    // An unloaded font deletes nothing on the way out.
    font.unloadTextures();
    EXPECT_EQ(countCommands(*backend, GraphicsCommandKind::DeleteTexture), 0u);
}

TEST(ofTrueTypeFont, APageWithoutTextureMemoryFailsTheLoadAndKeepsNoPage) {
    ScopedRecordingBackend backend;
    // Room for the first page (128 x 128 x 2 bytes) but not the second.
    backend->setTextureByteBudget(40000);
    std::unique_ptr<ofTrueTypeFont> font;
    const std::string log = capturedStdout([&] { font = loadSans("a\xE2\x80\xB1", 80.0f); });
    // The second page cannot be created, so the whole load fails. The first page's texture is
    // released too, leaving no bytes counted.
    EXPECT_NE(log.find("no texture for a font page of 256x256"), std::string::npos) << log;
    EXPECT_FALSE(font->isLoaded());
    EXPECT_TRUE(font->getPages().empty());
    EXPECT_EQ(backend->textureBytes(), 0);
}

TEST(ofTrueTypeFont, TextDrawnIntoAnImageBlendsTheKeptGlyphsAtTheirPlace) {
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    ScopedRecordingBackend backend;
    const std::string file = std::string(PK_BINARY_DIR) + "/font_canvas.png";
    // A white 48 by 40 canvas, written as 24-bit PNG so the decoded image has three bytes per
    // pixel.
    shellOutput("convert -size 48x40 xc:white PNG24:" + file);
    ofImage image;
    ASSERT_EQ(image.decode(file), ofImage::kLoaded);
    ASSERT_EQ(image.getBitsPerPixel(), 24);

    auto font = loadSans("", 20.0f, 1.0f, true);
    // Draws "T" at 10,4. The loop below expects every touched pixel to keep 255 in its third byte,
    // with full coverage giving pure blue.
    font->drawStringToImage(&image, "T", 10.0f, 4.0f, 0xFF0000FFu);
    const GlyphRecord& t = glyphOf(*font, 'T');
    const GlyphMetrics metrics = font->getGlyphMetrics(font->glyphIndexFor('T'));

    // The changed pixels are the glyph's ink box; full coverage is blue.
    int left = 48, right = -1, top = 40, bottom = -1;
    bool pureBlue = false;
    const uint8_t* pixels = image.getPixels();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const uint8_t* p = pixels + (y * 48 + x) * 3;
            // Untouched pixels stay white. Every other pixel must keep full blue, since blending
            // only mixes white toward the colour.
            if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
            EXPECT_EQ(p[2], 255) << x << "," << y;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            pureBlue = pureBlue || (p[0] == 0 && p[1] == 0);
        }
    EXPECT_TRUE(pureBlue);
    // The ink starts at x plus the glyph's left offset and spans its bitmap width and rows.
    EXPECT_EQ(left, 10 + t.left);
    EXPECT_EQ(right - left + 1, t.width);
    // Where drawString puts it: the cell's top at y + the glyph's y offset.
    EXPECT_EQ(top, int(std::ceil(4.0f + metrics.y)) + ofTrueTypeFont::kMargin);
    EXPECT_EQ(bottom - top + 1, t.rows);

    // Without an image it draws on screen in that colour.
    backend->clearCommands();
    // With a null image the text goes to the screen. 0x80FF0000 gives colour 1,0,0 with alpha
    // 128/255, which is 0.501961.
    font->drawStringToImage(nullptr, "T", 0.0f, 0.0f, 0x80FF0000u);
    EXPECT_EQ(backend->descriptions().front(), "color 1 0 0 0.501961");
    EXPECT_EQ(quadsOf(*backend).size(), 1u);
}

// Outside references: Pillow (FreeType underneath, hinted like ours) gives
// each glyph's advance, the pair kerning and the coverage mask.
class ofTrueTypeFontAgainstPillow : public testing::Test {
protected:
    void SetUp() override {
        if (!havePillow()) GTEST_SKIP() << "Pillow is missing under /usr/bin/python3 (python3-pil)";
    }
    // Pillow's basic layout: FreeType's hinted glyphs one by one.
    static std::string pillowFont(int size) {
        return "from PIL import ImageFont\n"
               "f=ImageFont.truetype('" + kSans + "'," + std::to_string(size) +
               ",layout_engine=ImageFont.Layout.BASIC)\n";
    }
    // Its default layout, which shapes pairs (and so kerns them) through
    // HarfBuzz where available; the basic one applies kerning 64 times too small.
    static std::string pillowShapingFont(int size) {
        return "from PIL import ImageFont\n"
               "f=ImageFont.truetype('" + kSans + "'," + std::to_string(size) + ")\n";
    }
};

TEST_F(ofTrueTypeFontAgainstPillow, AdvancesAreWithinOnePixelOfPillows) {
    ScopedRecordingBackend backend;
    const std::string characters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:;!?()-+=%@&"
        "\xD0\x90\xD0\x91\xD0\x92\xD0\x96\xD0\xA9\xD0\xAF\xD0\xB0\xD0\xB1\xD0\xB6\xD1\x89\xD1\x8F\xD1\x91";
    auto font = loadSans(characters, 24.0f);
    std::ostringstream program;
    // The characters are passed to Python as hex, so no quoting or encoding problem arises in the
    // here-document. Python decodes them as UTF-8 and prints code:advance pairs.
    program << pillowFont(24) << "import sys\ns=bytes.fromhex('";
    // Writes each byte as two hex digits, high nibble first.
    for (unsigned char c : characters) program << std::hex << (c >> 4) << (c & 15);
    program << "').decode()\nprint(' '.join('%d:%f' % (ord(c), f.getlength(c)) for c in s))";
    std::istringstream answers(python(program.str()));
    int compared = 0;
    for (std::string item; answers >> item; ++compared) {
        const uint32_t code = uint32_t(std::stoul(item.substr(0, item.find(':'))));
        const float reference = std::stof(item.substr(item.find(':') + 1));
        EXPECT_NEAR(float(glyphOf(*font, code).advance), reference, 1.0f) << "U+" << std::hex << code;
    }
    // 76 ASCII characters plus 12 two-byte sequences make 88 compared advances.
    EXPECT_EQ(compared, 88);
}

TEST_F(ofTrueTypeFontAgainstPillow, PairKerningHasPillowsSign) {
    ScopedRecordingBackend backend;
    auto font = loadSans("", 30.0f);
    for (const char* pair : {"AV", "To", "Ty"}) {
        // Pillow's kerning is the shaped pair's length minus the two letters' separate lengths.
        // Only the sign of each value is checked.
        const std::string reference = python(pillowShapingFont(30) + "print(f.getlength('" + pair + "')-f.getlength('" +
                                             pair[0] + "')-f.getlength('" + pair[1] + "'))");
        ASSERT_FALSE(reference.empty()) << pair;
        const float theirs = std::stof(reference);
        const float ours = font->getKerning(uint32_t(pair[0]), uint32_t(pair[1]));
        EXPECT_LT(theirs, 0.0f) << pair;
        EXPECT_LT(ours, 0.0f) << pair;
    }
}

// Coverage read back from the page texture on a real context.
TEST_F(ofTrueTypeFontAgainstPillow, GlyphCoverageInThePageTextureMatchesPillowsMask) {
    EglContext& gl = EglContext::shared();
    if (!gl.ok()) GTEST_SKIP() << gl.error();
    // Small pages, so that the glyphs spread over more than one.
    auto font = loadSans("Ag@\xD0\x96", 32.0f);
    ASSERT_TRUE(font->isLoaded());
    // Four glyphs at 32 pixels must spread over more than one page.
    EXPECT_GT(font->getPages().size(), 1u);

    for (uint32_t code : {uint32_t('A'), uint32_t('g'), uint32_t('@'), uint32_t(0x416)}) {
        const GlyphRecord& glyph = glyphOf(*font, code);
        const ofTrueTypeFont::Page page = font->getPages()[size_t(glyph.page)];
        const std::vector<uint8_t> texels = EglContext::textureRGBA(page.texture, page.size, page.size);
        // Pillow's mask trimmed to its ink, as "width rows hex".
        const std::string answer =
            python(pillowFont(32) + "m=f.getmask(chr(" + std::to_string(code) + "))\n"
                   "from PIL import Image\n"
                   "im=Image.frombytes('L',m.size,bytes(m))\n"
                   "im=im.crop(im.getbbox())\n"
                   "print(im.size[0],im.size[1],im.tobytes().hex())");
        std::istringstream fields(answer);
        int width = 0, rows = 0;
        std::string hex;
        fields >> width >> rows >> hex;
        ASSERT_GT(width, 0) << answer;
        // Our cell trimmed to its ink the same way.
        const int x0 = int(std::lround(glyph.u * page.size)) + 2;
        const int y0 = int(std::lround(glyph.v * page.size)) + 2;
        // Alpha is byte 3 of each RGBA texel read back. The la8 coverage appears there.
        auto alpha = [&](int x, int y) { return int(texels[(size_t(y0 + y) * page.size + size_t(x0 + x)) * 4 + 3]); };
        int left = glyph.width, right = -1, top = glyph.rows, bottom = -1;
        for (int y = 0; y < glyph.rows; ++y)
            for (int x = 0; x < glyph.width; ++x)
                if (alpha(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // The ink boxes must match in size exactly, and each coverage value must be within 2 of
        // Pillow's.
        ASSERT_EQ(right - left + 1, width) << "U+" << std::hex << code;
        ASSERT_EQ(bottom - top + 1, rows) << "U+" << std::hex << code;
        int largest = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                // Reads Pillow's coverage at this pixel from two hex digits in row-major order.
                const int theirs = std::stoi(hex.substr(size_t(y * width + x) * 2, 2), nullptr, 16);
                largest = std::max(largest, std::abs(theirs - alpha(left + x, top + y)));
            }
        EXPECT_LE(largest, 2) << "U+" << std::hex << code;

    }
}

// Drawn lines on a real context, read back.
class ofTrueTypeFontOnGl : public testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 64;

    void SetUp() override {
        if (!EglContext::shared().ok()) GTEST_SKIP() << EglContext::shared().error();
        ASSERT_TRUE(EglContext::makeFrameBuffer(kWidth, kHeight, m_frame, m_color));
    }
    void TearDown() override {
        if (m_frame) glDeleteFramebuffers(1, &m_frame);
        if (m_color) glDeleteRenderbuffers(1, &m_color);
    }

    // Clears to black and draws in white; answers the red channel, top row first.
    std::vector<uint8_t> draw(const std::function<void()>& drawing) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_frame);
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Sets up drawing for a 320 by 64 screen before the text is drawn.
        ofSetupScreen(kWidth, kHeight);
        ofSetColor(255, 255, 255);
        drawing();
        std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4);
        glFinish();
        // Pack alignment 1 reads rows without padding.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        std::vector<uint8_t> red(size_t(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                red[size_t(y) * kWidth + x] = rgba[(size_t(kHeight - 1 - y) * kWidth + x) * 4];
        return red;
    }

    // Columns holding any pixel brighter than a quarter.
    static int inkWidth(const std::vector<uint8_t>& red) {
        int left = kWidth, right = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (red[size_t(y) * kWidth + x] > 64) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // No pixel above 64 gives a width of 0.
        return right < left ? 0 : right - left + 1;
    }

private:
    GLuint m_frame = 0;
    GLuint m_color = 0;
};

TEST_F(ofTrueTypeFontOnGl, ALineIsAsWideAsImageMagicksLabelOfIt) {
    if (shellOutput("command -v convert").empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    // No blanks: ours advance by the "t", which is wider than the face's own space.
    const std::string line = "Quick-brown-fox;\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C";
    auto font = loadSans(line, 20.0f);
    const int ours = inkWidth(draw([&] { font->drawString(line, 4.0f, 10.0f); }));
    const std::string theirs = shellOutput("convert -background black -fill white -font " + kSans +
                                           " -pointsize 20 label:'" + line + "' -threshold 25% -trim -format %w info:");
    ASSERT_FALSE(theirs.empty());
    EXPECT_NEAR(ours, std::stoi(theirs), 3) << "ImageMagick: " << theirs;
    EXPECT_GT(ours, 200);
}

TEST_F(ofTrueTypeFontOnGl, KerningIsVisibleInAVAndTo) {
    auto font = loadSans("", 40.0f);
    for (const char* pair : {"AV", "To"}) {
        const int kerned = inkWidth(draw([&] { font->drawString(pair, 10.0f, 5.0f); }));
        // The same two glyphs, the second placed by the advance alone.
        const int apart = inkWidth(draw([&] {
            font->drawString(std::string(1, pair[0]), 10.0f, 5.0f);
            // The second glyph is drawn at x plus the first glyph's advance, with no kerning.
            font->drawString(std::string(1, pair[1]), 10.0f + float(glyphOf(*font, uint32_t(pair[0])).advance), 5.0f);
        }));
        const float kerning = std::trunc(font->getKerning(uint32_t(pair[0]), uint32_t(pair[1])));
        EXPECT_LE(kerning, -2.0f) << pair;
        // The kerned pair must be narrower than the unkerned one by the truncated kerning, within
        // one pixel.
        EXPECT_NEAR(float(kerned), float(apart) + kerning, 1.0f) << pair;
    }
}

TEST_F(ofTrueTypeFontOnGl, PagesDeletedBehindItsBackAreRebuiltAndDrawnAtTheNextDraw) {
    auto font = loadSans("", 24.0f);
    const int before = inkWidth(draw([&] { font->drawString("Hello", 10.0f, 10.0f); }));
    // Deletes the page textures directly in GL, without going through the font.
    for (const ofTrueTypeFont::Page& page : font->getPages()) glDeleteTextures(1, &page.texture);
    EXPECT_FALSE(font->texturesValid());
    int after = 0;
    const std::string log =
        capturedStdout([&] { after = inkWidth(draw([&] { font->drawString("Hello", 10.0f, 10.0f); })); });
    EXPECT_NE(log.find("Reloading font: loading " + kSans), std::string::npos) << log;
    EXPECT_TRUE(font->texturesValid());
    EXPECT_GT(before, 40);
    // The rebuilt pages draw the same ink width as before the deletion.
    EXPECT_EQ(after, before);
}
