/*
 * Converts between design units and this image's own pixels with two factors: its scale (content
 * pixels per image pixel) and the screen's content scale. Loading goes through the kit with
 * loadFactor as the shrink.
 */
#include "media/ScalingImage.h"

#include "media/ScreenScaler.h"

namespace {

float scalingContentScale() { return ScreenScaler::instance().contentScale; }

}  // namespace

void ScalingImage::draw(float x, float y, float w, float h) {
    const float c = scalingContentScale();
    ofImage::draw(x * c, y * c, w * c, h * c);
}

// Example: 100 pixels high with scale 2 and content scale 2 gives 100 x 2 / 2 = 100 design units.
float ScalingImage::getHeight() { return static_cast<float>(getPixelHeight()) * scale / scalingContentScale(); }

float ScalingImage::getWidth() { return static_cast<float>(getPixelWidth()) * scale / scalingContentScale(); }

int ScalingImage::loadImage(const std::string& path, bool freePixels) { return load(path, loadFactor, freePixels); }

int ScalingImage::reload() {
    // An image with no file name cannot be loaded again.
    if (getFileName().empty()) return kNotDecodable;
    return loadImage(getFileName(), getFreePixels());
}

void ScalingImage::drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh) {
    drawSubsectionScaled(x, y, 0.0f, w, h, sx, sy, sw, sh);
}

void ScalingImage::drawSubsectionScaled(float x, float y, float z, float w, float h, float sx, float sy, float sw,
                                        float sh) {
    const float c = scalingContentScale();
    // Turns design units of the source into image pixels: content scale 2 and scale 4 make sx 10
    // into 5.
    const float toPixels = c / scale;
    ofImage::drawSubsection(x * c, y * c, z, w * c, h * c, sx * toPixels, sy * toPixels, sw * toPixels,
                            sh * toPixels);
}
