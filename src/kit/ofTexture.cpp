/*
 * Wraps one backend texture holding one picture; its size and format follow two process-wide
 * switches kept in atomics. allocate has to come first: it records the picture's size, the
 * texture's size and the fraction of the texture the picture fills. loadData or loadRows then
 * upload pixels, turning RGBA8 into 4-4-4-4 texels when the texture was allocated that way.
 * Uploads also record whether the picture is opaque, and drawSubsection uses that to draw with
 * blending off.
 */
#include "kit/ofTexture.h"

#include <atomic>

#include "kit/ofGraphics.h"

namespace {

std::atomic<bool> s_powerOfTwo{false};
std::atomic<bool> s_use4444{false};

// Whether every alpha byte of count RGBA8 pixels is 255.
bool rgbaPixelsOpaque(const uint8_t* pixels, size_t count) {
    size_t i = 0;
    while (i < count && pixels[i * 4 + 3] == 255) ++i;
    return i == count;
}

// Smallest power of two not below value: 100 gives 128, 128 stays 128, and 0 or a negative value
// gives 1.
int nextPowerOfTwo(int value) {
    int result = 1;
    while (result < value) result <<= 1;
    return result;
}

}  // namespace

std::vector<uint16_t> convertToRGBA4444(const uint8_t* rgba, size_t pixelCount) {
    std::vector<uint16_t> texels(pixelCount);
    // Maps 0..255 onto 0..15, rounding to nearest: 128 gives (1920 + 127) / 255 = 8, 255 gives 15,
    // 8 gives 0 and 9 gives 1.
    auto nibble = [](uint8_t value) { return static_cast<uint16_t>((value * 15 + 127) / 255); };
    for (size_t i = 0; i < pixelCount; ++i) {
        const uint8_t* p = rgba + i * 4;
        texels[i] = static_cast<uint16_t>(nibble(p[0]) << 12 | nibble(p[1]) << 8 | nibble(p[2]) << 4 | nibble(p[3]));
    }
    return texels;
}

void ofTexture::setPowerOfTwoSizes(bool on) { s_powerOfTwo = on; }
bool ofTexture::getPowerOfTwoSizes() { return s_powerOfTwo; }
void ofTexture::setUse4444(bool on) { s_use4444 = on; }
bool ofTexture::getUse4444() { return s_use4444; }

ofTexture::~ofTexture() { clear(); }

TextureResult ofTexture::allocate(int width, int height, TextureFormat format) {
    // The old texture goes first, so a failed creation leaves this one cleared and unallocated.
    clear();
    if (format == TextureFormat::RGBA8 && s_use4444) format = TextureFormat::RGBA4444;
    const int texWidth = s_powerOfTwo ? nextPowerOfTwo(width) : width;
    const int texHeight = s_powerOfTwo ? nextPowerOfTwo(height) : height;
    TextureId id = 0;
    TextureResult result = ofGetGraphicsBackend().createTexture(texWidth, texHeight, format, id);
    if (result != TextureResult::Created) return result;
    m_data.textureID = id;
    m_data.format = format;
    m_data.width = width;
    m_data.height = height;
    m_data.tex_w = texWidth;
    m_data.tex_h = texHeight;
    // A 100-pixel-wide picture in a 128-wide texture gives 100 / 128 = 0.78125.
    m_data.tex_t = texWidth > 0 ? float(width) / texWidth : 0.0f;
    m_data.tex_u = texHeight > 0 ? float(height) / texHeight : 0.0f;
    m_data.bAllocated = true;
    return result;
}

void ofTexture::loadData(const uint8_t* pixels, int width, int height, TextureFormat pixelFormat) {
    if (!m_data.bAllocated || !pixels) return;
    // RGB8 is opaque by its format and RGBA8 only when every alpha byte is 255; any other format
    // counts as not opaque.
    m_opaque = pixelFormat == TextureFormat::RGB8;
    if (pixelFormat == TextureFormat::RGBA8) m_opaque = rgbaPixelsOpaque(pixels, size_t(width) * size_t(height));
    GraphicsBackend& backend = ofGetGraphicsBackend();
    if (m_data.format == TextureFormat::RGBA4444 && pixelFormat == TextureFormat::RGBA8) {
        std::vector<uint16_t> texels = convertToRGBA4444(pixels, size_t(width) * height);
        backend.uploadTexture(m_data.textureID, width, height, TextureFormat::RGBA4444, texels.data());
        return;
    }
    backend.uploadTexture(m_data.textureID, width, height, pixelFormat, pixels);
}

void ofTexture::loadRows(const uint8_t* pixels, int width, int firstRow, int rows, TextureFormat pixelFormat) {
    if (!m_data.bAllocated || !pixels || rows <= 0) return;
    const size_t bytesPerPixel = pixelFormat == TextureFormat::RGB8 ? 3 : 4;
    // pixels points at row 0 of the whole picture, so the band starts firstRow full rows in: width
    // 10, RGBA, firstRow 3 gives 120 bytes. Every format but RGB8 steps 4 bytes per pixel.
    const uint8_t* band = pixels + size_t(firstRow) * size_t(width) * bytesPerPixel;
    // A picture is opaque when every band was.
    if (firstRow == 0) m_opaque = pixelFormat == TextureFormat::RGB8 || pixelFormat == TextureFormat::RGBA8;
    // Row 0 resets the flag from the format, and each later RGBA band can only clear it.
    if (pixelFormat == TextureFormat::RGBA8)
        m_opaque = m_opaque && rgbaPixelsOpaque(band, size_t(width) * size_t(rows));
    GraphicsBackend& backend = ofGetGraphicsBackend();
    if (m_data.format == TextureFormat::RGBA4444 && pixelFormat == TextureFormat::RGBA8) {
        std::vector<uint16_t> texels = convertToRGBA4444(band, size_t(width) * rows);
        backend.uploadTextureRows(m_data.textureID, width, firstRow, rows, TextureFormat::RGBA4444, texels.data());
        return;
    }
    backend.uploadTextureRows(m_data.textureID, width, firstRow, rows, pixelFormat, band);
}

void ofTexture::clear() {
    if (m_data.textureID != 0) ofGetGraphicsBackend().deleteTexture(m_data.textureID);
    // Resets every field, so the texture reads as unallocated and draws do nothing until the next
    // allocate.
    m_data = ofTextureData();
    m_opaque = false;
}

bool ofTexture::isValid() const {
    return m_data.bAllocated && ofGetGraphicsBackend().isTexture(m_data.textureID);
}

ofPoint ofTexture::getCoordFromPoint(float xPos, float yPos) const {
    if (!m_data.bAllocated) return ofPoint(xPos, yPos);
    // Divides by the allocated size, so x 100 in a 128-wide texture gives 0.78125.
    return ofPoint(xPos / m_data.tex_w, yPos / m_data.tex_h);
}

void ofTexture::draw(float x, float y, float w, float h) const {
    drawSubsection(x, y, 0.0f, w, h, 0.0f, 0.0f, getWidth(), getHeight());
}

void ofTexture::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                               float sh) const {
    if (!m_data.bAllocated) return;
    const ofPoint uv0 = getCoordFromPoint(sx, sy);
    const ofPoint uv1 = getCoordFromPoint(sx + sw, sy + sh);
    const GraphicsVertex corners[4] = {{x, y, z, uv0.x, uv0.y},
                                       {x + w, y, z, uv1.x, uv0.y},
                                       {x + w, y + h, z, uv1.x, uv1.y},
                                       {x, y + h, z, uv0.x, uv1.y}};
    GraphicsBackend& backend = ofGetGraphicsBackend();
    // Blending goes off only for an opaque picture drawn under alpha blending at full draw alpha,
    // and alpha blending is set back right after the quad.
    const bool unblended = m_opaque && ofGetBlendMode() == BlendMode::Alpha && ofGetDrawAlpha() >= 1.0f;
    if (unblended) backend.setBlendMode(BlendMode::Disabled);
    backend.drawQuad(corners, m_data.textureID);
    if (unblended) backend.setBlendMode(BlendMode::Alpha);
}
