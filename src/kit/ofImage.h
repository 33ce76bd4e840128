#pragma once
// A picture of the application kit: pixels decoded from a file by FreeImage
// and a texture made from them. Decoding touches no graphics state and may
// run on a loader thread; making the texture needs the main thread's
// graphics context. The image cache builds on the result codes of load.
//
// Pixels are 8-bit RGB, or RGBA when the file has any transparency (an alpha
// channel, or a transparent colour of a palette or grey file), rows top-down.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/ofTexture.h"

class ofImage {
public:
    // Results of load and decode.
    enum LoadResult {
        kLoaded = 0,
        kNotDecodable = 1,       // the file could not be read or decoded
        kOutOfTextureMemory = 2, // the texture could not get its memory (and is gone)
        kNoTexture = 3,          // no graphics context on this thread: no texture at all
    };

    ofImage() = default;
    virtual ~ofImage() = default;
    ofImage(const ofImage&) = delete;
    ofImage& operator=(const ofImage&) = delete;

    // The kit's load: decodes the file (shrunk to ceil(w / f) x ceil(h / f)
    // pixels when f is not 1), then creates and fills the texture. Pixels
    // already decoded from the same file with the same factor are not decoded
    // again, so a decode on a loader thread followed by a load here only
    // uploads. With freePixels the pixels are released after the upload.
    // The file type is taken from the content, then from the name.
    int load(const std::string& path, float shrinkFactor, bool freePixels);
    // load without shrinking; images that know their own factor pass it.
    virtual int loadImage(const std::string& path, bool freePixels = false);
    // Only decodes: kLoaded or kNotDecodable, no graphics state touched.
    int decode(const std::string& path, float shrinkFactor = 1.0f);
    // Fills the texture of decoded pixels a band of at most `rows` rows at a
    // time, so that a large picture need not be uploaded in one go; the
    // first band makes the texture. Answers the rows still missing, or -1
    // when nothing can be uploaded (nothing decoded, no graphics context,
    // no texture memory): a load then does the whole of it. A load of the
    // same file afterwards uploads only the rows still missing.
    int uploadRows(int rows);
    // Loads again from the same file with the same free-pixels flag.
    virtual int reload();
    // Drops pixels and texture.
    void clear();

    // Draw the texture in the current colour. An image whose texture was lost
    // (deleted, or gone with its context) reloads itself instead of drawing.
    virtual void draw(float x, float y, float w, float h);
    virtual void draw(float x, float y);
    virtual float getHeight();
    virtual float getWidth();
    // The source rectangle (sx, sy, sw, sh) in pixels into the destination;
    // negative source sizes mirror.
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh);
    void drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh);

    // Pixel size and depth: 24 or 32 bits, 0 before anything was decoded.
    int getPixelWidth() const { return m_width; }
    int getPixelHeight() const { return m_height; }
    int getBitsPerPixel() const { return m_bpp; }
    // Bytes of the decoded picture, whether or not its pixels are still held.
    int64_t getByteSize() const { return int64_t(m_bpp / 8) * (int64_t(m_width) * m_height); }
    // The rows, or null once freed after the upload.
    const uint8_t* getPixels() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    // For drawing into the pixels; the texture keeps what was uploaded.
    uint8_t* getPixels() { return m_pixels.empty() ? nullptr : m_pixels.data(); }
    ofTexture& getTextureReference() { return m_texture; }
    const std::string& getFileName() const { return m_fileName; }
    // The free-pixels flag of the last load, which a reload repeats.
    bool getFreePixels() const { return m_freePixels; }

private:
    int upload();
    bool ensureTexture();

    std::string m_fileName;
    float m_shrinkFactor = 1.0f;
    bool m_freePixels = false;
    int m_width = 0;
    int m_height = 0;
    int m_bpp = 0;
    std::vector<uint8_t> m_pixels;
    bool m_decoded = false;  // m_pixels hold m_fileName at m_shrinkFactor
    int m_rowsUploaded = 0;  // of m_pixels, into the current texture
    ofTexture m_texture;
};

// Decodes an image file into 8-bit RGB or RGBA rows, top-down; false (with a
// log line for a file that exists but does not decode) when it cannot.
bool ofDecodeImageFile(const std::string& path, float shrinkFactor, std::vector<uint8_t>& pixels, int& width,
                       int& height, int& bitsPerPixel);

// What a picture file says about itself before its pixels are decoded: the
// format recognised by its content (never by its name) and the size its
// header declares (0 x 0 for a format other than PNG or JPEG whose header
// cannot be read alone). False when the file cannot be read or is no picture.
struct ofImageHeader {
    enum Format { kOther, kPNG, kJPEG };
    Format format = kOther;
    int width = 0;
    int height = 0;
};
bool ofReadImageHeader(const std::string& path, ofImageHeader& header);
