/*
 * Decodes picture files with FreeImage into 8-bit RGB or RGBA rows, then moves them into an
 * ofTexture. ofDecodeImageFile and ofReadImageHeader use no graphics state. ofImage::decode fills
 * m_pixels, and load skips that step when the same file and factor are already decoded. After
 * that, upload or uploadRows fill the texture. m_rowsUploaded links the two upload paths, so a
 * banded upload can be finished by load. draw reloads from the file when the texture has been
 * lost.
 */
#include "kit/ofImage.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <sys/stat.h>

#include "utils/ofLog.h"

namespace {

// The decoder's own complaints are worth a line only at the verbose level,
// which the log itself filters; the hook is installed before the first decode.
void imageDecoderMessage(FREE_IMAGE_FORMAT /*format*/, const char* message) {
    logMessage(OF_VERBOSE, "%s", message ? message : "");
}

void installDecoderMessages() {
    static std::once_flag once;
    // call_once installs the hook once, even when several loader threads decode their first file
    // at the same time.
    std::call_once(once, [] { FreeImage_SetOutputMessage(imageDecoderMessage); });
}

struct BitmapDeleter {
    // unique_ptr calls this only for a non-null bitmap, so failed loads need no check before
    // release.
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

bool fileExists(const std::string& path) {
    struct stat info {};
    // S_ISREG turns away directories and other non-regular paths, which FreeImage would otherwise
    // be asked to open.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool hasTransparency(FIBITMAP* bitmap) {
    switch (FreeImage_GetImageType(bitmap)) {
    case FIT_RGBA16:
    case FIT_RGBAF:
        return true;
    case FIT_BITMAP:
        // True for a palette or grey file with a transparent entry, and for
        // 32 bits only when some pixel is not opaque.
        return FreeImage_IsTransparent(bitmap) == TRUE;
    default:
        return false;
    }
}

// Eight bits per channel, with an alpha channel only where the file has
// transparency.
Bitmap toEightBitChannels(Bitmap bitmap, bool alpha) {
    const FREE_IMAGE_TYPE type = FreeImage_GetImageType(bitmap.get());
    if (type != FIT_BITMAP && type != FIT_RGB16 && type != FIT_RGBA16) {
        // Float and integer types are scaled to 8-bit standard bitmaps. 16-bit RGB types pass
        // through to the conversions below.
        bitmap.reset(FreeImage_ConvertToStandardType(bitmap.get(), TRUE));
        if (!bitmap) return bitmap;
    }
    const unsigned bpp = FreeImage_GetBPP(bitmap.get());
    // Already in the wanted layout, so the bitmap is returned as it is.
    if (FreeImage_GetImageType(bitmap.get()) == FIT_BITMAP && bpp == (alpha ? 32u : 24u)) return bitmap;
    // The argument is freed when it goes out of scope. A null result reaches the caller, which
    // reports it.
    return Bitmap(alpha ? FreeImage_ConvertTo32Bits(bitmap.get()) : FreeImage_ConvertTo24Bits(bitmap.get()));
}

}  // namespace

bool ofDecodeImageFile(const std::string& path, float shrinkFactor, std::vector<uint8_t>& pixels, int& width,
                       int& height, int& bitsPerPixel) {
    if (!fileExists(path)) {
        // Not an error by itself: the image cache tries reduced variants and
        // other resolution sets, and says what it could not find at all.
        logMessage(OF_VERBOSE, "ofImage: no file %s", path.c_str());
        return false;
    }
    installDecoderMessages();
    // By content first, so that "x.png_2" decodes; by name for formats
    // without a signature.
    FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) format = FreeImage_GetFIFFromFilename(path.c_str());
    if (format == FIF_UNKNOWN || !FreeImage_FIFSupportsReading(format)) {
        logMessage(OF_ERROR, "ofImage: %s is not a picture this program can read", path.c_str());
        return false;
    }
    // Gamma chunks are ignored, so that the bytes are the file's own.
    const int flags = format == FIF_PNG ? PNG_IGNOREGAMMA : format == FIF_JPEG ? JPEG_ACCURATE : 0;
    Bitmap bitmap(FreeImage_Load(format, path.c_str(), flags));
    if (!bitmap || FreeImage_GetWidth(bitmap.get()) == 0 || FreeImage_GetHeight(bitmap.get()) == 0) {
        logMessage(OF_ERROR, "ofImage: cannot decode %s", path.c_str());
        return false;
    }
    // Decided before the conversion, because a 32-bit result would otherwise always count as
    // having alpha.
    const bool alpha = hasTransparency(bitmap.get());
    bitmap = toEightBitChannels(std::move(bitmap), alpha);
    if (!bitmap) {
        logMessage(OF_ERROR, "ofImage: cannot convert the pixels of %s", path.c_str());
        return false;
    }

    if (shrinkFactor != 1.0f) {
        const unsigned w = FreeImage_GetWidth(bitmap.get());
        const unsigned h = FreeImage_GetHeight(bitmap.get());
        // Each side is rounded up and kept at least 1. For example, 1000 x 750 at factor 3 gives
        // 334 x 250. A factor below 1 enlarges the picture.
        const int shrunkWidth = std::max(1, static_cast<int>(std::ceil(w / double(shrinkFactor))));
        const int shrunkHeight = std::max(1, static_cast<int>(std::ceil(h / double(shrinkFactor))));
        bitmap.reset(FreeImage_Rescale(bitmap.get(), shrunkWidth, shrunkHeight, FILTER_BOX));
        if (!bitmap) {
            logMessage(OF_ERROR, "ofImage: cannot shrink %s", path.c_str());
            return false;
        }
    }

    width = static_cast<int>(FreeImage_GetWidth(bitmap.get()));
    height = static_cast<int>(FreeImage_GetHeight(bitmap.get()));
    // The conversion above guaranteed 32 or 24 bits, so the source steps by the same 4 or 3 bytes
    // as the destination.
    bitsPerPixel = alpha ? 32 : 24;
    const int channels = bitsPerPixel / 8;
    pixels.assign(size_t(width) * height * channels, 0);
    // FreeImage keeps rows bottom-up and channels in its own order.
    for (int y = 0; y < height; ++y) {
        // The scan lines are read from the last one up, which turns the picture top-down.
        // GetScanLine applies the padded pitch of each line.
        const BYTE* source = FreeImage_GetScanLine(bitmap.get(), height - 1 - y);
        uint8_t* row = pixels.data() + size_t(y) * width * channels;
        for (int x = 0; x < width; ++x, source += channels, row += channels) {
            // The FI_RGBA_* offsets give the byte order of FreeImage's pixels on this platform.
            row[0] = source[FI_RGBA_RED];
            row[1] = source[FI_RGBA_GREEN];
            row[2] = source[FI_RGBA_BLUE];
            if (alpha) row[3] = source[FI_RGBA_ALPHA];
        }
    }
    return true;
}

bool ofReadImageHeader(const std::string& path, ofImageHeader& header) {
    // Reset first, so a false result leaves a zero header.
    header = ofImageHeader();
    if (!fileExists(path)) return false;
    installDecoderMessages();
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(path.c_str(), 0);
    if (format == FIF_UNKNOWN) return false;
    // Formats whose header FreeImage cannot read alone say only what they are.
    if (format != FIF_PNG && format != FIF_JPEG && !FreeImage_FIFSupportsNoPixels(format)) return true;
    Bitmap bitmap(FreeImage_Load(format, path.c_str(), FIF_LOAD_NOPIXELS));
    if (!bitmap) return false;
    header.format = format == FIF_PNG ? ofImageHeader::kPNG : format == FIF_JPEG ? ofImageHeader::kJPEG
                                                                                 : ofImageHeader::kOther;
    header.width = static_cast<int>(FreeImage_GetWidth(bitmap.get()));
    header.height = static_cast<int>(FreeImage_GetHeight(bitmap.get()));
    return true;
}

int ofImage::decode(const std::string& path, float shrinkFactor) {
    // NaN fails the first test and infinity the second. Both fall back to 1, like zero or a
    // negative factor.
    if (!(shrinkFactor > 0.0f) || !std::isfinite(shrinkFactor)) shrinkFactor = 1.0f;
    m_fileName = path;
    m_shrinkFactor = shrinkFactor;
    // Band progress belongs to the old pixels.
    m_rowsUploaded = 0;
    m_decoded = ofDecodeImageFile(path, shrinkFactor, m_pixels, m_width, m_height, m_bpp);
    if (!m_decoded) {
        // Swapping with an empty vector releases the memory, which clear() alone would keep.
        std::vector<uint8_t>().swap(m_pixels);
        m_width = m_height = m_bpp = 0;
        return kNotDecodable;
    }
    return kLoaded;
}

int ofImage::load(const std::string& path, float shrinkFactor, bool freePixels) {
    if (!(shrinkFactor > 0.0f) || !std::isfinite(shrinkFactor)) shrinkFactor = 1.0f;
    m_freePixels = freePixels;
    // Freed pixels clear m_decoded, so a load after a freeing load decodes the file again.
    if (!m_decoded || path != m_fileName || shrinkFactor != m_shrinkFactor) {
        const int decoded = decode(path, shrinkFactor);
        if (decoded != kLoaded) return decoded;
    }
    return upload();
}

int ofImage::loadImage(const std::string& path, bool freePixels) { return load(path, 1.0f, freePixels); }

int ofImage::reload() {
    // Nothing has been loaded yet, so there is no file to read.
    if (m_fileName.empty()) return kNotDecodable;
    return load(m_fileName, m_shrinkFactor, m_freePixels);
}

int ofImage::uploadRows(int rows) {
    if (!m_decoded || rows <= 0 || !ofGetGraphicsBackend().hasContext()) return -1;
    const TextureFormat format = m_bpp == 32 ? TextureFormat::RGBA8 : TextureFormat::RGB8;
    // A lost texture restarts from row 0, because the rows already sent went with it.
    if (m_rowsUploaded == 0 || !m_texture.isValid()) {
        m_rowsUploaded = 0;
        if (m_texture.allocate(m_width, m_height, format) != TextureResult::Created) return -1;
    }
    // Example: for 100 rows in bands of 40, the calls answer 60, 20 and then 0.
    const int band = std::min(rows, m_height - m_rowsUploaded);
    m_texture.loadRows(m_pixels.data(), m_width, m_rowsUploaded, band, format);
    m_rowsUploaded += band;
    return m_height - m_rowsUploaded;
}

int ofImage::upload() {
    // Asked first: a thread without a context must not touch the texture.
    if (!ofGetGraphicsBackend().hasContext()) return kNoTexture;
    const TextureFormat format = m_bpp == 32 ? TextureFormat::RGBA8 : TextureFormat::RGB8;
    // Continues a banded upload from m_rowsUploaded instead of allocating and refilling the whole
    // texture.
    if (m_rowsUploaded > 0 && m_texture.isValid()) {
        // Begun in bands: only the rest is missing.
        m_texture.loadRows(m_pixels.data(), m_width, m_rowsUploaded, m_height - m_rowsUploaded, format);
    } else {
        switch (m_texture.allocate(m_width, m_height, format)) {
        case TextureResult::Created:
            break;
        case TextureResult::OutOfMemory:
            return kOutOfTextureMemory;
        case TextureResult::NoContext:
            return kNoTexture;
        }
        m_texture.loadData(m_pixels.data(), m_width, m_height, format);
    }
    // Each finished upload lets the next uploadRows start a fresh texture.
    m_rowsUploaded = 0;
    if (m_freePixels) {
        std::vector<uint8_t>().swap(m_pixels);
        // The width, height and depth stay, so getWidth and getByteSize still answer after the
        // pixels are gone.
        m_decoded = false;
    }
    return kLoaded;
}

void ofImage::clear() {
    // m_fileName is kept, so a later draw reloads the picture.
    m_texture.clear();
    m_rowsUploaded = 0;
    std::vector<uint8_t>().swap(m_pixels);
    m_decoded = false;
    m_width = m_height = m_bpp = 0;
}

bool ofImage::ensureTexture() {
    if (m_texture.isValid()) return true;
    // Answers false even when the reload succeeds, so that frame draws nothing and the next one
    // draws the picture.
    if (!m_fileName.empty()) reload();
    return false;
}

void ofImage::draw(float x, float y, float w, float h) {
    if (ensureTexture()) m_texture.draw(x, y, w, h);
}

void ofImage::draw(float x, float y) { draw(x, y, getWidth(), getHeight()); }

float ofImage::getHeight() { return static_cast<float>(m_height); }

float ofImage::getWidth() { return static_cast<float>(m_width); }

void ofImage::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh) {
    // The 2-D form draws at depth 0.
    drawSubsection(x, y, 0.0f, w, h, sx, sy, sw, sh);
}

void ofImage::drawSubsection(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh) {
    if (ensureTexture()) m_texture.drawSubsection(x, y, z, w, h, sx, sy, sw, sh);
}
