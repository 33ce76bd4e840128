/*
 * Rasterises a font with FreeType at one pixel size and draws text with it. loadAtPixelSize
 * renders each character of the shared set into luminance-alpha atlas pages, filling a glyph
 * record per index and a sorted table of non-zero kerning pairs. drawString walks UTF-8 text,
 * falls back to "?", and batches one quad per glyph, flushing when the page changes. It reloads
 * the font when its pages are gone. Measuring repeats that walk without drawing; drawStringToImage
 * repeats it in raster pixels over an image's bytes. Dividing by m_scale turns raster pixels into
 * drawing units.
 */
#include "kit/ofTrueTypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "kit/ofFontCharacterSet.h"
#include "kit/ofGraphics.h"
#include "kit/ofImage.h"
#include "utils/ofLog.h"
#include "utils/ofUtils.h"
#include "utils/Utf8.h"

namespace {

constexpr uint32_t kQuestionMark = '?';
constexpr uint32_t kSpace = ' ';
// The space has no ink; it takes the glyph (and so the advance) of "t".
constexpr uint32_t kSpaceStandIn = 't';

// Only the low 16 bits of each character enter the key, with left in the upper half: 'A' and 'V'
// give 0x00410056.
int32_t kerningKey(uint32_t left, uint32_t right) {
    return static_cast<int32_t>((left & 0xffffu) << 16 | (right & 0xffffu));
}

// FreeType's 26.6 value in whole pixels, rounded towards minus infinity.
int32_t floorPixels(long value26dot6) {
    // 130 gives 2 and -65 gives -2.
    return static_cast<int32_t>(std::floor(static_cast<double>(value26dot6) / 64.0));
}

void logNotAllocated(int line) {
    logMessage(OF_ERROR, "Error : font not allocated -- line %d in %s", line, __FILE__);
}

}  // namespace

// FreeType's library and face for one load, released however the load ends.
struct ofTrueTypeFont::Loader {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Loader() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

ofTrueTypeFont::ofTrueTypeFont() : m_characterSet(ofFontCharacterSet::shared()) {}

ofTrueTypeFont::~ofTrueTypeFont() { deletePages(); }

void ofTrueTypeFont::setCharacterSet(std::shared_ptr<const ofFontCharacterSet> set) {
    m_characterSet = std::move(set);
}

// Doubles from 16, so the size is at least 32, until the square exceeds half a cell per glyph or
// kMaxPageSize is reached. With 100 glyphs and cell 16 the area is 12800: 32 and 64 are too small,
// so the answer is 128.
int ofTrueTypeFont::atlasPageSize(uint32_t glyphCount, int cell) {
    const int64_t area = int64_t(glyphCount) * ((int64_t(cell) * cell) / 2);
    int size = 16;
    do {
        size *= 2;
    } while (int64_t(size) * size <= area && size < kMaxPageSize);
    return size;
}

bool ofTrueTypeFont::loadFont(const std::string& path, float size, bool keepGlyphImages) {
    // The size is multiplied by m_scale to get the raster pixel size.
    return loadAtPixelSize(path, size * m_scale, keepGlyphImages);
}

void ofTrueTypeFont::deletePages() {
    GraphicsBackend& backend = ofGetGraphicsBackend();
    // A page lost with its context is only forgotten by the backend.
    for (const Page& page : m_pages) backend.deleteTexture(page.texture);
    m_pages.clear();
}

bool ofTrueTypeFont::loadAtPixelSize(const std::string& path, float pixelSize, bool keepGlyphImages) {
    // State from a previous load is dropped first, so a load that fails below leaves the font
    // unloaded and with no pages.
    m_path = path;
    m_size = pixelSize;
    m_keepGlyphImages = keepGlyphImages;
    m_kerning.clear();
    m_kerning.reserve(1024);
    deletePages();
    m_glyphs.clear();
    m_loaded = false;

    Loader ft;
    if (FT_Init_FreeType(&ft.library) != 0) {
        logMessage(OF_ERROR, " PROBLEM WITH FT lib");
        return false;
    }
    const std::string file = ofToDataPath(path);
    if (FT_New_Face(ft.library, file.c_str(), 0, &ft.face) != 0) {
        logMessage(OF_ERROR, "%s: error reading font", path.c_str());
        return false;
    }
    FT_Face face = ft.face;
    // 26.6 fixed point at 72 dpi makes one point one pixel: 20 pixels gives 1280.
    const auto charSize = static_cast<FT_F26Dot6>(pixelSize * 64.0f);
    FT_Set_Char_Size(face, charSize, charSize, 72, 72);
    m_ascender = face->size->metrics.ascender;
    m_descender = face->size->metrics.descender;
    // Divided by m_scale because setLineHeight multiplies it back, which leaves m_lineHeight at
    // 1.43 raster pixels per pixel of size (28.6 for 20).
    setLineHeight(1.43f * pixelSize / m_scale);

    // Without a shared set the font still draws the default characters.
    if (!m_characterSet) m_characterSet = std::make_shared<ofFontCharacterSet>();
    m_glyphSet = m_characterSet;
    const std::vector<uint32_t> characters = m_glyphSet->characters();
    // The table has nextIndex slots and is indexed with indexOf below; a slot no character fills
    // keeps its default record.
    const uint32_t glyphCount = m_glyphSet->nextIndex();
    m_glyphs.assign(glyphCount, GlyphRecord{});
    // Kerning is read for every ordered pair of characters, so only sets below kKerningGlyphLimit
    // pay that quadratic cost.
    const bool readKerning = glyphCount < kKerningGlyphLimit;

    // Face indices are looked up once here for the pair loop.
    std::vector<FT_UInt> faceIndex(characters.size());
    for (size_t i = 0; i < characters.size(); ++i) faceIndex[i] = FT_Get_Char_Index(face, characters[i]);

    GraphicsBackend& backend = ofGetGraphicsBackend();
    // The first page is sized for all glyphs with a pixelSize cell; each texel takes two bytes,
    // luminance then alpha.
    int pageSize = atlasPageSize(glyphCount, static_cast<int>(pixelSize));
    std::vector<uint8_t> page(size_t(pageSize) * pageSize * 2, 0);
    bool pageUsed = false;
    int x = 1;
    int y = 1;
    int rowHeight = 0;
    uint32_t remaining = glyphCount;

    // Uploads the page being filled and appends it. A failed texture creation fails the whole load
    // and deletes the pages already made.
    auto finishPage = [&]() {
        TextureId texture = 0;
        if (backend.createTexture(pageSize, pageSize, TextureFormat::LuminanceAlpha8, texture) !=
            TextureResult::Created) {
            logMessage(OF_ERROR, "%s: no texture for a font page of %dx%d", path.c_str(), pageSize, pageSize);
            return false;
        }
        backend.uploadTexture(texture, pageSize, pageSize, TextureFormat::LuminanceAlpha8, page.data());
        m_pages.push_back({texture, pageSize});
        return true;
    };
    // Clears the buffer and restarts placement at (1, 1) on a page of the given side.
    auto startPage = [&](int size) {
        pageSize = size;
        page.assign(size_t(pageSize) * pageSize * 2, 0);
        pageUsed = false;
        x = 1;
        y = 1;
        rowHeight = 0;
    };

    for (size_t i = 0; i < characters.size(); ++i) {
        const uint32_t character = characters[i];
        if (readKerning) {
            for (size_t j = 0; j < characters.size(); ++j) {
                FT_Vector kerning{0, 0};
                FT_Get_Kerning(face, faceIndex[i], faceIndex[j], FT_KERNING_DEFAULT, &kerning);
                // Only non-zero pairs are stored, in whole pixels rounded down; the table is
                // sorted after the loop for the binary search in kerningPixels.
                if (kerning.x != 0)
                    m_kerning.emplace_back(kerningKey(character, characters[j]), floorPixels(kerning.x));
            }
        }

        const uint32_t rendered = character == kSpace ? kSpaceStandIn : character;
        const FT_UInt glyphIndex = FT_Get_Char_Index(face, rendered);
        if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0)
            logMessage(OF_ERROR, "error with FT_Load_Glyph %i", static_cast<int>(glyphIndex));
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // A bitmap that is not 8-bit gray, or has no buffer, gives a cell of margins only, with no
        // ink.
        const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.buffer;
        const int bitmapWidth = gray ? static_cast<int>(bitmap.width) : 0;
        const int bitmapRows = gray ? static_cast<int>(bitmap.rows) : 0;
        const int cellWidth = bitmapWidth + 2 * kMargin;
        const int cellHeight = bitmapRows + 2 * kMargin;

        // Cells go in rows from (1, 1) and keep 2 pixels off the far edges.
        int needed = 32;
        while (needed - 3 < std::max(cellWidth, cellHeight) && needed <= kMaxPageSize) needed *= 2;
        if (needed > kMaxPageSize) {
            logMessage(OF_ERROR, "%s: the glyph of U+%04X (%dx%d pixels) is larger than a font page; left out",
                       path.c_str(), character, bitmapWidth, bitmapRows);
            // The glyph is left out, and remaining still counts down, so later page sizes do not
            // allow for it.
            --remaining;
            continue;
        }
        // Starts a new row when the cell would cross the right-hand limit.
        if (x + cellWidth > pageSize - 2) {
            x = 1;
            y += rowHeight;
            rowHeight = 0;
        }
        // A new page begins when the cell does not fit below or the page is smaller than the glyph
        // needs. A page with nothing on it yet is only resized, never uploaded empty.
        if (y + cellHeight > pageSize - 2 || needed > pageSize) {
            if (pageUsed && !finishPage()) {
                deletePages();
                return false;
            }
            // Sized for the remaining glyphs with a line-height cell, but never smaller than this
            // glyph needs.
            startPage(std::max(needed, atlasPageSize(remaining, static_cast<int>(m_lineHeight))));
        }

        GlyphRecord& record = m_glyphs[m_glyphSet->indexOf(character)];
        record.character = rendered;
        record.top = slot->bitmap_top;
        record.left = slot->bitmap_left;
        record.width = bitmapWidth;
        record.rows = bitmapRows;
        record.advance = static_cast<int>(slot->advance.x >> 6);
        // Cell size and origin are stored as fractions of the page side, ready for use as texture
        // coordinates.
        record.cellWidth = float(cellWidth) / float(pageSize);
        record.cellHeight = float(cellHeight) / float(pageSize);
        record.u = float(x) / float(pageSize);
        record.v = float(y) / float(pageSize);
        // The index this page will get when finishPage appends it.
        record.page = static_cast<int>(m_pages.size());

        // Luminance 255 everywhere in the cell, coverage as alpha.
        const int pitch = bitmap.pitch;
        // The whole cell, margins included, becomes white with zero alpha, so texels at the cell
        // edges are white rather than black.
        for (int row = 0; row < cellHeight; ++row) {
            uint8_t* out = &page[(size_t(y + row) * pageSize + x) * 2];
            for (int column = 0; column < cellWidth; ++column) {
                out[column * 2] = 255;
                out[column * 2 + 1] = 0;
            }
        }
        for (int row = 0; row < bitmapRows; ++row) {
            // Rows step by the bitmap's pitch, which can differ from its width; the ink lands
            // kMargin in from the cell's corner.
            const uint8_t* in = bitmap.buffer + ptrdiff_t(row) * pitch;
            uint8_t* out = &page[(size_t(y + row + kMargin) * pageSize + x + kMargin) * 2];
            for (int column = 0; column < bitmapWidth; ++column) out[column * 2 + 1] = in[column];
        }
        if (keepGlyphImages) {
            // The kept image holds the same cell as 32-bit texels, with coverage in the top byte
            // and white below; margins are white with zero alpha.
            record.image.assign(size_t(cellWidth) * cellHeight, 0x00ffffffu);
            for (int row = 0; row < bitmapRows; ++row) {
                const uint8_t* in = bitmap.buffer + ptrdiff_t(row) * pitch;
                uint32_t* out = &record.image[size_t(row + kMargin) * cellWidth + kMargin];
                for (int column = 0; column < bitmapWidth; ++column)
                    out[column] = uint32_t(in[column]) << 24 | 0x00ffffffu;
            }
        }
        pageUsed = true;
        x += cellWidth;
        rowHeight = std::max(rowHeight, cellHeight);
        --remaining;
    }

    // The last page is uploaded even when nothing was placed on it, so a loaded font has at least
    // one page and texturesValid can hold.
    if (!finishPage()) {
        deletePages();
        return false;
    }
    std::sort(m_kerning.begin(), m_kerning.end());
    m_loaded = true;
    return true;
}

void ofTrueTypeFont::reload() {
    // Marked unloaded first, so a failed reload leaves the font unloaded.
    m_loaded = false;
    // Image keeping and the current line height, which a caller may have changed since the load,
    // carry over to the reloaded font.
    const bool keep = m_keepGlyphImages;
    const float lineHeight = getLineHeight();
    logMessage(OF_ERROR, "Reloading font: loading %s of size %f", m_path.c_str(), static_cast<double>(m_size));
    loadAtPixelSize(m_path, m_size, keep);
    setLineHeight(lineHeight);
}

void ofTrueTypeFont::setLineHeight(float height) {
    m_lineHeight = m_scale * height;
    m_baseline =
        std::floor((m_lineHeight * 64.0f + float(m_ascender + m_descender)) / 128.0f + 0.5f) / m_scale;
}

int32_t ofTrueTypeFont::kerningPixels(uint32_t left, uint32_t right) const {
    const int32_t key = kerningKey(left, right);
    // Pairing the key with INT32_MIN finds the first entry for that key; a pair that is not in the
    // table gives 0.
    auto found = std::lower_bound(m_kerning.begin(), m_kerning.end(), std::make_pair(key, INT32_MIN));
    return found == m_kerning.end() || found->first != key ? 0 : found->second;
}

float ofTrueTypeFont::getKerning(uint32_t left, uint32_t right) const {
    return float(kerningPixels(left, right)) / m_scale;
}

const GlyphRecord* ofTrueTypeFont::getGlyph(uint32_t glyphIndex) const {
    // Index 0, an index outside the table and a record with a negative page each give null.
    if (glyphIndex == 0 || glyphIndex >= m_glyphs.size() || m_glyphs[glyphIndex].page < 0) return nullptr;
    return &m_glyphs[glyphIndex];
}

uint32_t ofTrueTypeFont::glyphIndexFor(uint32_t character) const {
    uint32_t shown = 0;
    return glyphFor(character, shown) ? m_glyphSet->indexOf(shown) : 0;
}

const GlyphRecord* ofTrueTypeFont::glyphFor(uint32_t character, uint32_t& shown) const {
    shown = character;
    // shown is set even when nothing is found. A character without a glyph becomes "?", and the
    // result is null only when "?" has no glyph either.
    if (character == '\n' || !m_glyphSet) return nullptr;
    if (const GlyphRecord* own = getGlyph(m_glyphSet->indexOf(character))) return own;
    shown = kQuestionMark;
    return getGlyph(m_glyphSet->indexOf(kQuestionMark));
}

GlyphMetrics ofTrueTypeFont::getGlyphMetrics(uint32_t glyphIndex) const {
    GlyphMetrics metrics;
    const GlyphRecord* glyph = getGlyph(glyphIndex);
    if (!glyph) return metrics;
    metrics.x = float(glyph->left) / m_scale;
    metrics.y = m_baseline - float(glyph->top) / m_scale;
    metrics.width = float(glyph->width) / m_scale;
    metrics.height = float(glyph->rows) / m_scale;
    return metrics;
}

bool ofTrueTypeFont::texturesValid() const {
    if (m_pages.empty()) return false;
    const GraphicsBackend& backend = ofGetGraphicsBackend();
    for (const Page& page : m_pages)
        if (!backend.isTexture(page.texture)) return false;
    return true;
}

void ofTrueTypeFont::unloadTextures() {
    if (m_loaded) {
        // Swapping with an empty vector frees the images' memory. Keeping is switched off, so a
        // later reload does not rebuild them.
        for (GlyphRecord& glyph : m_glyphs) std::vector<uint32_t>().swap(glyph.image);
        m_keepGlyphImages = false;
        m_loaded = false;
    }
    // With no pages texturesValid is false, so the next drawString reloads the font.
    deletePages();
}

void ofTrueTypeFont::drawString(const std::string& text, float x, float y) {
    // Reloads when the pages are gone or were lost with the graphics context.
    if (!texturesValid()) reload();
    if (!m_loaded) {
        logNotAllocated(__LINE__);
        return;
    }
    // Text is always blended; a caller that drew without blending keeps that.
    const bool wasBlending = ofGetStyle().blending;
    if (!wasBlending) ofEnableAlphaBlending();
    // No texture is current yet, so the first quad starts a fresh batch.
    m_batchTexture = 0;

    const float margin = float(kMargin) / m_scale;
    // Each quad includes the cell's margin, so starting the pen one margin left of x puts the ink
    // at x.
    float pen = x - margin;
    float lineTop = y;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t character = utf8Next(text, i);
        if (character == '\n') {
            lineTop += getLineHeight();
            pen = x - margin;
            previous = character;
            continue;
        }
        uint32_t shown = 0;
        const GlyphRecord* glyph = glyphFor(character, shown);
        // Kerning uses the character actually shown and is truncated towards zero to whole units.
        const float kerning = std::trunc(getKerning(previous, shown));
        previous = shown;
        // A character with neither its own glyph nor "?" takes no room, but still becomes
        // previous.
        if (!glyph) continue;
        if (shown != kSpace) drawChar(*glyph, pen + kerning, lineTop);
        pen += float(glyph->advance) / m_scale + kerning;
    }
    flushQuads();
    if (!wasBlending) ofDisableAlphaBlending();
}

void ofTrueTypeFont::drawChar(const GlyphRecord& glyph, float x, float y) {
    const float s = m_scale;
    const float q = 2.0f * float(kMargin) / s;
    const float xOffset = float(glyph.left) / s;
    const float yOffset = m_baseline - float(glyph.top) / s;
    // Each edge is rounded up to a whole raster pixel: with m_scale 2, an edge at 10.3 becomes
    // ceil(20.6) / 2 = 10.5. q spans both margins in drawing units.
    const float left = std::ceil(s * (x + xOffset)) / s;
    const float right = std::ceil(s * (x + xOffset + float(glyph.width) / s + q)) / s;
    const float top = std::ceil(s * (y + yOffset)) / s;
    const float bottom = std::ceil(s * (y + yOffset + float(glyph.rows) / s + q)) / s;
    addQuad(m_pages[size_t(glyph.page)].texture, left, top, right, bottom, glyph);
}

void ofTrueTypeFont::addQuad(TextureId texture, float left, float top, float right, float bottom,
                             const GlyphRecord& glyph) {
    // A change of page texture, or a full batch, draws what is queued first.
    if (texture != m_batchTexture || m_batchQuads == kBatchQuads) flushQuads();
    m_batchTexture = texture;
    // Allocated on first use and kept for later strings.
    if (!m_batch) m_batch.reset(new GraphicsVertex[kBatchQuads * 6]);
    const float u0 = glyph.u;
    const float v0 = glyph.v;
    const float u1 = glyph.u + glyph.cellWidth;
    const float v1 = glyph.v + glyph.cellHeight;
    GraphicsVertex* v = &m_batch[m_batchQuads * 6];
    // Two triangles per glyph, six vertices, each pairing a quad corner with the matching cell
    // corner.
    v[0] = {right, bottom, 0.0f, u1, v1};
    v[1] = {right, top, 0.0f, u1, v0};
    v[2] = {left, bottom, 0.0f, u0, v1};
    v[3] = {right, top, 0.0f, u1, v0};
    v[4] = {left, top, 0.0f, u0, v0};
    v[5] = {left, bottom, 0.0f, u0, v1};
    ++m_batchQuads;
}

void ofTrueTypeFont::flushQuads() {
    if (m_batchQuads == 0) return;
    ofGetGraphicsBackend().drawTriangles(m_batch.get(), nullptr, m_batchQuads * 6, m_batchTexture);
    m_batchQuads = 0;
}

ofRectangle ofTrueTypeFont::getStringBoundingBox(const std::string& text, float x, float y, bool withMargin,
                                                 float lineHeight) const {
    if (text.empty()) return ofRectangle(x, y, 0.0f, 0.0f);
    // A zero lineHeight means the font's own line height, truncated to whole units.
    const float h = lineHeight == 0.0f ? std::trunc(getLineHeight()) : lineHeight;
    const float q = withMargin ? 2.0f * float(kMargin) / m_scale : 0.0f;
    // The box starts as the point (x, y) and only grows, so it contains that point.
    float minX = x;
    float maxX = x;
    float minY = y;
    float maxY = y;
    float pen = 0.0f;
    float line = 0.0f;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t character = utf8Next(text, i);
        if (character == '\n') {
            line += h;
            pen = 0.0f;
            previous = character;
            continue;
        }
        uint32_t shown = 0;
        const GlyphRecord* glyph = glyphFor(character, shown);
        if (glyph) {
            const GlyphMetrics metrics = getGlyphMetrics(m_glyphSet->indexOf(shown));
            const float left = x + pen + metrics.x;
            minX = std::min(minX, left);
            maxX = std::max(maxX, left + metrics.width + q);
            minY = std::min(minY, y + line + metrics.y);
            // A line's bottom is its full height plus margins, not the ink's bottom, and a newline
            // adds no height until a glyph follows it.
            maxY = std::max(maxY, y + line + h + q);
            // Kerning is added after the glyph is measured; characters without a glyph leave the
            // pen where it is.
            pen += float(glyph->advance) / m_scale + std::trunc(getKerning(previous, shown));
        }
        previous = shown;
    }
    return ofRectangle(minX, minY, maxX - minX, maxY - minY);
}

float ofTrueTypeFont::stringWidth(const std::string& text, bool withMargin) const {
    return getStringBoundingBox(text, 0.0f, 0.0f, withMargin).width;
}

float ofTrueTypeFont::stringHeight(const std::string& text, bool withMargin, float lineHeight) const {
    return getStringBoundingBox(text, 0.0f, 0.0f, withMargin, lineHeight).height;
}

float ofTrueTypeFont::getCharacterWidth(uint32_t character, uint32_t previous, bool isLast, bool withMargin) const {
    if (character == '\n') return 1.0f;
    uint32_t shown = 0;
    const GlyphRecord* glyph = glyphFor(character, shown);
    // Nothing to draw, not even "?": one unit, like a newline, so a run of
    // such characters still takes some room in the word wrap.
    if (!glyph) return 1.0f;
    // The last character counts only to the right edge of its ink, plus both margins if asked,
    // instead of its full advance.
    if (isLast) {
        const GlyphMetrics metrics = getGlyphMetrics(m_glyphSet->indexOf(shown));
        return metrics.x + metrics.width + (withMargin ? 2.0f * float(kMargin) / m_scale : 0.0f);
    }
    uint32_t before = previous;
    // The previous character is mapped to what is shown for it, so the kerning matches what
    // drawString uses.
    if (previous) glyphFor(previous, before);
    return float(glyph->advance) / m_scale + std::trunc(getKerning(before, shown));
}

void ofTrueTypeFont::drawStringToImage(ofImage* image, const std::string& text, float x, float y, uint32_t argb) {
    if (!image) {
        // Without an image the text is drawn on screen in that colour.
        ofSetHexColor(static_cast<int>(argb));
        drawString(text, x, y);
        return;
    }
    if (!m_loaded) {
        logNotAllocated(__LINE__);
        return;
    }
    uint8_t* pixels = image->getPixels();
    const int channels = image->getBitsPerPixel() / 8;
    // Writing into bytes needs 3 or 4 bytes per pixel and the glyph images kept at load.
    if (!pixels || (channels != 3 && channels != 4) || !m_keepGlyphImages) {
        logMessage(OF_WARNING, "%s: text not drawn into an image without pixels or kept glyph images",
                   m_path.c_str());
        return;
    }
    const int width = image->getPixelWidth();
    const int height = image->getPixelHeight();
    // argb splits into 0..255 colour channels and an alpha fraction: 0x80FF0000 gives red 255 at
    // alpha 0.502.
    const float colour[3] = {float((argb >> 16) & 0xff), float((argb >> 8) & 0xff), float(argb & 0xff)};
    const float colourAlpha = float(argb >> 24) / 255.0f;

    // The same walk as drawString, in pixels of the rasterisation.
    const int startX = std::max(0, static_cast<int>(x * m_scale) - kMargin);
    int pen = startX;
    float lineTop = y * m_scale;
    const float baseline = m_baseline * m_scale;
    uint32_t previous = 0;
    for (size_t i = 0; i < text.size();) {
        const uint32_t character = utf8Next(text, i);
        if (character == '\n') {
            // m_lineHeight is already in raster pixels, unlike the getLineHeight that drawString
            // adds.
            lineTop += m_lineHeight;
            pen = startX;
            previous = character;
            continue;
        }
        uint32_t shown = 0;
        const GlyphRecord* glyph = glyphFor(character, shown);
        const int kerning = kerningPixels(previous, shown);
        previous = shown;
        if (!glyph) continue;
        if (shown != kSpace && !glyph->image.empty()) {
            const int cellWidth = glyph->width + 2 * kMargin;
            const int cellHeight = glyph->rows + 2 * kMargin;
            const int left = pen + kerning + glyph->left;
            // The cell's top row sits the glyph's top above the baseline, rounded up as in
            // drawChar.
            const int top = static_cast<int>(std::ceil(lineTop + baseline - float(glyph->top)));
            for (int row = 0; row < cellHeight; ++row) {
                const int py = top + row;
                // Rows and columns outside the image are skipped, so text may run past its edges.
                if (py < 0 || py >= height) continue;
                for (int column = 0; column < cellWidth; ++column) {
                    const int px = left + column;
                    if (px < 0 || px >= width) continue;
                    const uint32_t texel = glyph->image[size_t(row) * cellWidth + column];
                    const float alpha = float(texel >> 24) / 255.0f * colourAlpha;
                    if (alpha <= 0.0f) continue;
                    const float luminance = float(texel & 0xff) / 255.0f;
                    uint8_t* out = pixels + (size_t(py) * width + px) * channels;
                    for (int c = 0; c < 3; ++c)
                        out[c] = static_cast<uint8_t>(
                            std::lround(colour[c] * luminance * alpha + float(out[c]) * (1.0f - alpha)));
                    if (channels == 4)
                        out[3] = static_cast<uint8_t>(std::lround(255.0f * alpha + float(out[3]) * (1.0f - alpha)));
                }
            }
        }
        // Advance and kerning are both whole raster pixels here, so no truncation is needed.
        pen += glyph->advance + kerning;
    }
}
