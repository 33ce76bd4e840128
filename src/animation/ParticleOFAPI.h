#pragma once
// The particle renderer's side that speaks to the application kit: particle
// textures held through the image cache, the kit's current colour and its
// rectangle primitive. The textured quads are left to the batching renderer
// derived from it (ParticleBatchedAPI).

#include <cstdint>
#include <memory>
#include <string>

#include "animation/ParticleSystemAPI.h"

class ImageManager;
class ScalingImage;

class ParticleOFAPI : public ParticleSystemAPI {
public:
    // A particle texture: a picture of the image cache, given back to the
    // cache when the image goes.
    class OFImage : public Image {
    public:
        OFImage(const std::string& path, ScalingImage* image) : path(path), image(image) {}
        ~OFImage() override;
        OFImage(const OFImage&) = delete;
        OFImage& operator=(const OFImage&) = delete;

        // The picture's size in design units, truncated; 1 without a picture.
        int width() override;
        int height() override;
        std::vector<uint8_t> pixels() override;
        int bitsPerPixel() override;
        int pixelWidth() override;
        int pixelHeight() override;

        // The cache path, "particles/..." in the image folder.
        std::string path;
        // Null when the cache has no such picture.
        ScalingImage* image = nullptr;
    };

    // The cache path of a particle texture name: a leading
    // "data/particles/" goes, and "particles/" comes in front.
    static std::string imagePath(const std::string& name);

    // An image holding the cache's picture of the name, or none inside when
    // the cache does not have it (or there is no cache).
    std::unique_ptr<Image> loadImage(const std::string& name, bool keepPixels) override;
    // The kit's colour, and the same colour kept packed for the quads.
    void setColor(float r, float g, float b, float a) override;
    // At once, in the kit's colour; design units like the quads.
    void drawRect(int x, int y, int w, int h) override;

    // The colour as red in the lowest byte, then green, blue and alpha.
    uint32_t packedColor() const { return m_color; }

protected:
    uint32_t m_color = 0xFFFFFFFFu;
};

// The image cache particle textures come from: the application's.
ImageManager* particleImageCache();
