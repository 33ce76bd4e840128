#pragma once
// A texture of the graphics backend holding one picture, and how to draw it.
// Made and drawn on the main thread only; owned by the image (or font) that
// filled it, and deleted with it.

#include <cstdint>
#include <vector>

#include "kit/GraphicsBackend.h"
#include "utils/ofTypes.h"

struct ofTextureData {
    TextureId textureID = 0;
    TextureFormat format = TextureFormat::RGBA8;
    // The picture's size, and the allocated size (larger with power-of-two sizes).
    int width = 0;
    int height = 0;
    int tex_w = 0;
    int tex_h = 0;
    // Largest texture coordinates the picture reaches: width / tex_w, height / tex_h.
    float tex_t = 0.0f;
    float tex_u = 0.0f;
    bool bAllocated = false;
};

class ofTexture {
public:
    ofTexture() = default;
    ~ofTexture();
    ofTexture(const ofTexture&) = delete;
    ofTexture& operator=(const ofTexture&) = delete;

    // Process-wide switches of the kit, set at start-up: textures allocated
    // with each side rounded up to a power of two, and RGBA pictures stored
    // as 16-bit 4-4-4-4 texels.
    static void setPowerOfTwoSizes(bool on);
    static bool getPowerOfTwoSizes();
    static void setUse4444(bool on);
    static bool getUse4444();

    // Replaces the texture with a new one for a width x height picture of
    // the format (RGBA8 becomes RGBA4444 while that switch is on).
    TextureResult allocate(int width, int height, TextureFormat format);
    // Fills the picture from rows of RGBA8 or RGB8 bytes, top-down, of the
    // allocated size; RGBA bytes are converted when the texture is 4-4-4-4.
    void loadData(const uint8_t* pixels, int width, int height, TextureFormat pixelFormat);
    // The same a band of rows at a time: rows firstRow to firstRow + rows - 1
    // of the picture's pixels (which point at its first row). The bands of a
    // picture come top-down, beginning with row 0.
    void loadRows(const uint8_t* pixels, int width, int firstRow, int rows, TextureFormat pixelFormat);
    void clear();

    // Whether the last picture loaded has no see-through texel (RGB, or RGBA
    // whose alpha bytes are all 255). Drawn at full alpha over alpha
    // blending, such a picture is drawn with blending off: it covers what is
    // under it either way, and unblended it costs a software renderer far
    // less to fill.
    bool isOpaque() const { return m_opaque; }

    bool isAllocated() const { return m_data.bAllocated; }
    // Allocated, and the backend still has it (not deleted or lost with the context).
    bool isValid() const;
    float getWidth() const { return static_cast<float>(m_data.width); }
    float getHeight() const { return static_cast<float>(m_data.height); }
    const ofTextureData& getTextureData() const { return m_data; }
    // A point in pixels of the picture as texture coordinates (the picture may
    // fill only part of the texture); unchanged while nothing is allocated.
    ofPoint getCoordFromPoint(float xPos, float yPos) const;

    // The whole picture into the rectangle, in the current colour.
    void draw(float x, float y, float w, float h) const;
    // The source rectangle (sx, sy, sw, sh), in pixels of the picture, into
    // the destination; a negative source width or height mirrors the picture.
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh) const;

private:
    ofTextureData m_data;
    bool m_opaque = false;
};

// RGBA8 bytes as 4-4-4-4 texels, red in the top nibble, each channel rounded
// to the nearest of its 16 steps.
std::vector<uint16_t> convertToRGBA4444(const uint8_t* rgba, size_t pixelCount);
