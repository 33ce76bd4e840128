#pragma once
// A TrueType or OpenType face drawn from glyph atlases. Loading rasterises
// one glyph for every character of the shared glyph set (ofFontCharacterSet),
// packs the cells into square luminance-alpha pages and reads the face's
// kerning for every pair, so drawing never touches FreeType: a string is a
// batch of textured quads per page, coloured by the current drawing colour.
//
// Positions and measures are design units: pixels of the rasterisation
// divided by the font's scale, which the owner sets before loading so that
// glyphs are rasterised at the pixel density of the window. Main thread only
// (textures and drawing state).

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/GraphicsBackend.h"
#include "utils/ofTypes.h"

class ofFontCharacterSet;
class ofImage;

// One rasterised glyph; pixel values at the rasterisation size.
struct GlyphRecord {
    uint32_t character = 0;  // the code point rasterised (the space records "t")
    int top = 0;             // baseline up to the bitmap's top row
    int width = 0;
    int advance = 0;         // whole pixels
    int rows = 0;
    int left = 0;            // pen to the bitmap's left column
    // The cell (bitmap and margin) in its page, in texture coordinates.
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    int page = -1;  // -1: no cell (a glyph too large for any page)
    // With kept glyph images: the cell as 0xAARRGGBB pixels, coverage in
    // alpha and white in the colour bytes, (width + 2M) x (rows + 2M).
    std::vector<uint32_t> image;
};

// A glyph's cell relative to the pen and the line's top, in design units.
struct GlyphMetrics {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class ofTrueTypeFont {
public:
    // Empty pixels around every cell, so linear filtering never bleeds a
    // neighbour into a glyph.
    static constexpr int kMargin = 2;
    // Kerning is read only for sets below this next index: the query runs
    // for every ordered pair.
    static constexpr uint32_t kKerningGlyphLimit = 500;
    static constexpr int kMaxPageSize = 1024;

    // Not loaded, scale 1, sharing the process-wide glyph set (if made yet).
    ofTrueTypeFont();
    virtual ~ofTrueTypeFont();
    ofTrueTypeFont(const ofTrueTypeFont&) = delete;
    ofTrueTypeFont& operator=(const ofTrueTypeFont&) = delete;

    // Takes effect at the next load; until then the font draws from the set
    // it was loaded with.
    void setCharacterSet(std::shared_ptr<const ofFontCharacterSet> set);
    void setScale(float scale) { m_scale = scale; }
    float getScale() const { return m_scale; }

    // Rasterises the glyph set at size x scale pixels; false (logged) when
    // the file cannot be read or a page texture cannot be made. The line
    // height starts at 1.43 x size.
    bool loadFont(const std::string& path, float size, bool keepGlyphImages = false);
    // Loads the same file at the same size again, keeping the line height;
    // drawing calls it when the page textures were lost with the context.
    virtual void reload();
    bool isLoaded() const { return m_loaded; }

    float getLineHeight() const { return m_lineHeight / m_scale; }
    // Also places the baseline so the face's ascender-to-descender box sits
    // in the middle of the line, on a whole pixel.
    void setLineHeight(float height);
    float getKerning(uint32_t left, uint32_t right) const;
    GlyphMetrics getGlyphMetrics(uint32_t glyphIndex) const;

    // (x, y) is the top left of the first line in the current drawing
    // coordinates; "\n" starts a new line at x. Characters without a glyph,
    // and broken UTF-8 sequences, are drawn as one "?" each.
    void drawString(const std::string& text, float x, float y);
    // The ink box of the text; lineHeight 0 means the font's own, and
    // withMargin adds the cell margins.
    ofRectangle getStringBoundingBox(const std::string& text, float x, float y, bool withMargin = false,
                                     float lineHeight = 0.0f) const;
    float stringWidth(const std::string& text, bool withMargin = false) const;
    float stringHeight(const std::string& text, bool withMargin = false, float lineHeight = 0.0f) const;
    // What character adds to a line after previous (0: none): its advance
    // plus the pair's kerning, or for the last character its ink extent.
    // A newline gives 1; a character without a glyph is measured as "?", and
    // as 1 when the set has no "?" either.
    float getCharacterWidth(uint32_t character, uint32_t previous, bool isLast, bool withMargin = false) const;
    // Without an image: drawString in the colour 0xAARRGGBB. With an image
    // whose pixels are held and kept glyph images: blends the text into the
    // pixels at (x, y) times the scale; the texture is not updated.
    void drawStringToImage(ofImage* image, const std::string& text, float x, float y, uint32_t argb);

    // False when a page texture is missing or no longer a texture.
    bool texturesValid() const;
    // Deletes the page textures and kept glyph images; not loaded after.
    void unloadTextures();

    // What the load made, for tests and benchmarks.
    const std::string& getPath() const { return m_path; }
    float getPixelSize() const { return m_size; }
    uint32_t getGlyphCount() const { return static_cast<uint32_t>(m_glyphs.size()); }
    const GlyphRecord* getGlyph(uint32_t glyphIndex) const;
    // The glyph index drawn for the character: its own, else that of "?",
    // else 0.
    uint32_t glyphIndexFor(uint32_t character) const;
    struct Page {
        TextureId texture = 0;
        int size = 0;
    };
    const std::vector<Page>& getPages() const { return m_pages; }
    size_t getKerningPairCount() const { return m_kerning.size(); }

    // Side of an atlas page for glyphCount cells of about cell pixels:
    // doubles from 16 while the area is no more than glyphCount x cell^2/2,
    // up to kMaxPageSize; 32 to 1024.
    static int atlasPageSize(uint32_t glyphCount, int cell);

protected:
    // The load at a rasterisation size in pixels (size x scale).
    bool loadAtPixelSize(const std::string& path, float pixelSize, bool keepGlyphImages);

private:
    struct Loader;

    void deletePages();
    // The glyph drawn for the character, and in shown the character it shows
    // ("?" for one without a glyph, code point 0 included); null for a
    // newline and when not even "?" has a glyph.
    const GlyphRecord* glyphFor(uint32_t character, uint32_t& shown) const;
    int32_t kerningPixels(uint32_t left, uint32_t right) const;
    void drawChar(const GlyphRecord& glyph, float x, float y);
    void addQuad(TextureId texture, float left, float top, float right, float bottom, const GlyphRecord& glyph);
    void flushQuads();

    bool m_loaded = false;
    std::vector<GlyphRecord> m_glyphs;  // by glyph index; index 0 is none
    float m_scale = 1.0f;
    float m_lineHeight = 0.0f;  // pixels
    float m_baseline = 0.0f;    // line top to baseline, design units
    std::vector<Page> m_pages;
    float m_size = 0.0f;  // pixels
    bool m_keepGlyphImages = false;
    long m_ascender = 0;  // 26.6 fixed point
    long m_descender = 0;
    std::shared_ptr<const ofFontCharacterSet> m_characterSet;  // for the next load
    std::shared_ptr<const ofFontCharacterSet> m_glyphSet;      // the loaded glyphs' indices
    // (left & 0xffff) << 16 | (right & 0xffff) -> pixels, sorted by key.
    std::vector<std::pair<int32_t, int32_t>> m_kerning;
    std::string m_path;

    // The quads of the string being drawn, two triangles each; made at the
    // first quad and kept, so drawing allocates nothing after that.
    static constexpr size_t kBatchQuads = 128;
    std::unique_ptr<GraphicsVertex[]> m_batch;
    size_t m_batchQuads = 0;
    TextureId m_batchTexture = 0;
};
