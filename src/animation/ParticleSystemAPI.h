#pragma once
// What a particle system needs of a renderer: particle textures, blending, a
// colour, untextured squares and textured quads. Particle systems never draw
// with the graphics layer themselves; the one renderer in use is the shared,
// batching ParticleBatchedAPI. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A rectangle of four integers: x, y, width, height.
struct ParticleRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
};

class ParticleSystemAPI {
public:
    // A particle texture as the renderer hands it out; owned by whoever
    // loaded it.
    class Image {
    public:
        virtual ~Image() = default;
        virtual int width() = 0;
        virtual int height() = 0;
        // A copy of the picture's pixel rows (bitsPerPixel / 8 bytes a
        // pixel); empty when there are none.
        virtual std::vector<uint8_t> pixels() = 0;
        virtual int bitsPerPixel() = 0;
        // The picture's own pixel size, which the pixel rows follow.
        virtual int pixelWidth() = 0;
        virtual int pixelHeight() = 0;
    };

    virtual ~ParticleSystemAPI() = default;

    // Loads a particle texture; keepPixels keeps its pixel rows readable.
    virtual std::unique_ptr<Image> loadImage(const std::string& name, bool keepPixels) = 0;
    // Whether the image can be drawn; here: it exists.
    virtual bool isValid(Image* image) { return image != nullptr; }
    // 1 additive, anything else alpha blending.
    virtual void setBlendMode(int mode) = 0;
    // Colour of what follows, components 0 to 1.
    virtual void setColor(float r, float g, float b, float a) = 0;
    // An untextured rectangle.
    virtual void drawRect(int x, int y, int w, int h) = 0;
    // A textured quad centred on the destination's (x, y), of its size.
    virtual void drawImage(Image* image, const ParticleRect& destination, const ParticleRect& source) = 0;
    virtual void drawImageAt(Image* image, int x, int y, int w, int h) = 0;
    // A textured quad centred on (x, y), the image's size times scale,
    // turned by angle (radians).
    virtual void drawImageRotated(Image* image, int x, int y, float angle, float scale,
                                  const ParticleRect& source) = 0;
    virtual void drawImageRotatedAt(Image* image, int x, int y, float angle, float scale) = 0;
    // Discards what waits to be drawn.
    virtual void resetBatches() = 0;
    // Draws what waits to be drawn.
    virtual void flush() = 0;
};
