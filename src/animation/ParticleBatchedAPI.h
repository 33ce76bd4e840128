#pragma once
// The particle renderer in use: textured quads are gathered per texture and
// each texture's quads drawn with one call, so a frame's particles cost a
// handful of draw calls instead of one per particle. One renderer is shared
// by every particle widget, counted: acquire makes it with the first widget,
// release deletes it with the last. Main thread only.
//
// Blending is applied lazily: a change of mode draws what was gathered under
// the old mode before anything is drawn under the new one, and quads gathered
// under the same mode on either side of a change back and forth stay one
// batch.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "kit/GraphicsBackend.h"
#include "animation/ParticleOFAPI.h"

class ParticleBatchedAPI : public ParticleOFAPI {
public:
    // Quads drawn by one call at most; a batch beyond it is drawn in chunks.
    static constexpr size_t kMaxQuadsPerDraw = 2000;

    // The shared renderer, made by the first call; every call counts.
    static ParticleBatchedAPI* acquire();
    // Gives one count back; the renderer goes with the last.
    static void release();
    // How many holders the shared renderer has (0: none exists).
    static int referenceCount();

    ParticleBatchedAPI();
    ~ParticleBatchedAPI() override;
    ParticleBatchedAPI(const ParticleBatchedAPI&) = delete;
    ParticleBatchedAPI& operator=(const ParticleBatchedAPI&) = delete;

    // The image exists and holds a picture of the cache.
    bool isValid(Image* image) override;
    void setBlendMode(int mode) override;
    void drawRect(int x, int y, int w, int h) override;
    // The source rectangle, in the image's units, picks the part of the
    // picture (one frame of a sheet); an empty one takes the whole picture.
    void drawImage(Image* image, const ParticleRect& destination, const ParticleRect& source) override;
    void drawImageAt(Image* image, int x, int y, int w, int h) override;
    void drawImageRotated(Image* image, int x, int y, float angle, float scale, const ParticleRect& source) override;
    void drawImageRotatedAt(Image* image, int x, int y, float angle, float scale) override;
    // Alpha blending, and what waits is dropped.
    void resetBatches() override;
    void flush() override;

    // Quads waiting for the next flush.
    size_t pendingQuads() const;

private:
    struct Quad {
        float corners[4][2];  // top left, top right, bottom right, bottom left
        float source[4];      // left, top, right, bottom, as fractions of the picture
        uint32_t color;
    };
    using Batch = std::vector<Quad>;

    // One quad centred on (x, y), w x h, turned by angle; corners in content
    // units. The source is in the image's units; null for the whole picture.
    void addQuad(Image* image, float x, float y, float w, float h, float angle, const ParticleRect* source);
    // Draws what waits under another mode before drawing under the wanted one.
    void settleBlend();
    void applyBlend(BlendMode mode);

    // Ordered by image, each kept with its capacity from frame to frame.
    std::map<ParticleOFAPI::OFImage*, Batch> m_batches;
    size_t m_pending = 0;
    BlendMode m_wanted = BlendMode::Alpha;
    BlendMode m_pendingBlend = BlendMode::Alpha;
    BlendMode m_applied = BlendMode::Disabled;
    // Six vertices a quad, for one draw call; allocated once.
    std::unique_ptr<BatchVertex[]> m_vertices;
};
