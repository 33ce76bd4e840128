#pragma once
// The image class of the whole program: a kit image that knows how many
// content pixels one of its own pixels covers, and so reports and draws its
// size in design units whether it came from a smaller or larger image set, a
// reduced "_2"/"_4" file or a shrinking decode. Only the image cache makes
// them and sets the factors; everything else draws them.

#include <string>

#include "kit/ofImage.h"

class ScalingImage : public ofImage {
public:
    ScalingImage() = default;

    // Draws at a position and size in design units.
    using ofImage::draw;
    void draw(float x, float y, float w, float h) override;
    // Design units: pixels x scale / the screen's content scale.
    float getHeight() override;
    float getWidth() override;
    // The kit's load, shrinking by loadFactor.
    int loadImage(const std::string& path, bool freePixels = false) override;
    // Loads the same file again with the same free-pixels flag.
    int reload() override;

    // The source rectangle, in design units of this image, into the
    // destination in design units. Hides the kit's pixel-unit versions.
    void drawSubsection(float x, float y, float w, float h, float sx, float sy, float sw, float sh);
    // The same at depth z, which is not scaled.
    void drawSubsectionScaled(float x, float y, float z, float w, float h, float sx, float sy, float sw, float sh);

    // Content pixels per pixel of this image: always loadFactor x
    // resolutionFactor x the image set's scale, set by the image cache.
    float scale = 1.0f;
    // Above 1 when the pixels come from a reduced file (2 for "_2").
    float resolutionFactor = 1.0f;
    // The shrink factor of the decode (1: not shrunk).
    float loadFactor = 1.0f;
};
