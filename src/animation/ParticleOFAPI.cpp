/*
 * Connects the particle renderer to the application kit. Names become cache paths under
 * "particles/", and loadImage acquires a picture from the application's image cache and wraps it
 * in an OFImage that releases that path when destroyed. setColor sets the kit's colour and keeps a
 * packed copy for the quads, and drawRect scales design units by the content scale.
 */
#include "animation/ParticleOFAPI.h"

#include <algorithm>
#include <cmath>

#include "kit/ofGraphics.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"

namespace {

const char kDataPrefix[] = "data/particles/";

// 0..1 to a byte, halves away from zero; out-of-range components are held at
// the ends so that they cannot spill into the next byte of a packed colour.
int toByte(float component) {
    // 0.5 gives 127.5, rounded to 128; 1.2 gives 306 and is held at 255.
    const long value = std::lround(component * 255.0f);
    return static_cast<int>(std::min(255L, std::max(0L, value)));
}

}  // namespace

ImageManager* particleImageCache() { return mediaImages(); }

ParticleOFAPI::OFImage::~OFImage() {
    // Only an image that got a picture releases it, matching loadImage, which acquires nothing
    // without a cache or for an empty name.
    if (!image) return;
    if (ImageManager* cache = particleImageCache()) cache->releaseImage(path);
}

// Without a picture the size is 1, so setSprite's width / height gives one frame rather than
// dividing by zero.
int ParticleOFAPI::OFImage::width() { return image ? static_cast<int>(image->getWidth()) : 1; }

int ParticleOFAPI::OFImage::height() { return image ? static_cast<int>(image->getHeight()) : 1; }

std::vector<uint8_t> ParticleOFAPI::OFImage::pixels() {
    if (!image || !image->getPixels()) return {};
    const uint8_t* rows = image->getPixels();
    // The copy spans bits per pixel / 8 x pixel width x pixel height bytes of the picture's
    // buffer.
    const size_t bytes = static_cast<size_t>(image->getBitsPerPixel() / 8) *
                         static_cast<size_t>(image->getPixelWidth()) * static_cast<size_t>(image->getPixelHeight());
    return std::vector<uint8_t>(rows, rows + bytes);
}

int ParticleOFAPI::OFImage::bitsPerPixel() { return image ? image->getBitsPerPixel() : 0; }

int ParticleOFAPI::OFImage::pixelWidth() { return image ? image->getPixelWidth() : 0; }

int ParticleOFAPI::OFImage::pixelHeight() { return image ? image->getPixelHeight() : 0; }

std::string ParticleOFAPI::imagePath(const std::string& name) {
    const size_t prefix = sizeof(kDataPrefix) - 1;
    // "data/particles/spark.png" and "spark.png" both become "particles/spark.png".
    if (name.compare(0, prefix, kDataPrefix) == 0) return "particles/" + name.substr(prefix);
    return "particles/" + name;
}

std::unique_ptr<ParticleSystemAPI::Image> ParticleOFAPI::loadImage(const std::string& name, bool keepPixels) {
    const std::string path = imagePath(name);
    ScalingImage* picture = nullptr;
    // An empty name would ask the cache for the folder itself.
    ImageManager* cache = particleImageCache();
    if (cache && path != "particles/") picture = cache->acquireImage(path, keepPixels, false, 0);
    return std::make_unique<OFImage>(path, picture);
}

void ParticleOFAPI::setColor(float r, float g, float b, float a) {
    const int red = toByte(r);
    const int green = toByte(g);
    const int blue = toByte(b);
    const int alpha = toByte(a);
    ofSetColor(red, green, blue, alpha);
    // Red 255, green 0, blue 0 and alpha 128 pack to 0x800000FF.
    m_color = static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16 |
              static_cast<uint32_t>(alpha) << 24;
}

void ParticleOFAPI::drawRect(int x, int y, int w, int h) {
    // Particle positions are design units and drawing is in content units,
    // as for the textured quads.
    const float c = ScreenScaler::instance().contentScale;
    // With contentScale 2, a 10 x 10 rectangle at (5, 5) is drawn 20 x 20 at (10, 10).
    ofRect(static_cast<float>(x) * c, static_cast<float>(y) * c, static_cast<float>(w) * c,
           static_cast<float>(h) * c);
}
