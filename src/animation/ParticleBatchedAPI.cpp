/*
 * A shared, reference-counted particle renderer that gathers quads per texture instead of drawing
 * each one. Every image draw becomes a quad with corners already rotated and scaled to screen
 * units and a source rectangle as fractions of the picture; flush then turns each texture's quads
 * into triangles and draws them in chunks with one backend call each. A quad asked for under a
 * different blend mode flushes what is pending first, and a plain rectangle does too. resetBatches
 * starts a frame by emptying the batches and putting alpha blending back.
 */
#include "animation/ParticleBatchedAPI.h"

#include <algorithm>
#include <cmath>

#include "kit/ofGraphics.h"
#include "media/ScalingImage.h"
#include "media/ScreenScaler.h"

namespace {

// Created by the first acquire and deleted when release brings the count to zero; a release with
// no references is ignored.
ParticleBatchedAPI* s_shared = nullptr;
int s_references = 0;

// Textures whose batches stay in the table between frames, empty, so that a
// steady frame allocates nothing; beyond this many the empty ones are dropped.
constexpr size_t kKeptBatches = 64;

// Only an OFImage holding a picture can be batched; every draw skips any other image.
ParticleOFAPI::OFImage* asCacheImage(ParticleSystemAPI::Image* image) {
    auto* ofImage = dynamic_cast<ParticleOFAPI::OFImage*>(image);
    return ofImage && ofImage->image ? ofImage : nullptr;
}

// Mode 1 is additive; any other value means alpha blending.
BlendMode blendOf(int mode) { return mode == 1 ? BlendMode::Additive : BlendMode::Alpha; }

}  // namespace

ParticleBatchedAPI* ParticleBatchedAPI::acquire() {
    if (!s_shared) s_shared = new ParticleBatchedAPI();
    ++s_references;
    return s_shared;
}

void ParticleBatchedAPI::release() {
    if (s_references <= 0) return;
    if (--s_references > 0) return;
    delete s_shared;
    s_shared = nullptr;
}

int ParticleBatchedAPI::referenceCount() { return s_references; }

// One chunk's worth of vertices: six per quad, two triangles.
ParticleBatchedAPI::ParticleBatchedAPI() : m_vertices(new BatchVertex[kMaxQuadsPerDraw * 6]) {}

ParticleBatchedAPI::~ParticleBatchedAPI() = default;

bool ParticleBatchedAPI::isValid(Image* image) { return asCacheImage(image) != nullptr; }

void ParticleBatchedAPI::setBlendMode(int mode) { m_wanted = blendOf(mode); }

// Worked case: quads gathered under alpha, then setBlendMode(1) and a new quad, so the alpha quads
// are drawn now and the pending mode becomes additive.
void ParticleBatchedAPI::settleBlend() {
    if (m_pending > 0 && m_pendingBlend != m_wanted) flush();
    if (m_pending == 0) m_pendingBlend = m_wanted;
}

void ParticleBatchedAPI::applyBlend(BlendMode mode) {
    // The last mode set is tracked, so repeated requests for it change no state.
    if (mode == m_applied) return;
    if (mode == BlendMode::Additive) {
        ofEnableAdditiveBlending();
    } else {
        ofEnableAlphaBlending();
    }
    m_applied = mode;
}

void ParticleBatchedAPI::drawRect(int x, int y, int w, int h) {
    // Quads gathered under another blending are drawn first, so the
    // rectangle lands over them as it would had they been drawn at once.
    settleBlend();
    applyBlend(m_wanted);
    ParticleOFAPI::drawRect(x, y, w, h);
}

void ParticleBatchedAPI::drawImage(Image* image, const ParticleRect& destination, const ParticleRect& source) {
    addQuad(image, static_cast<float>(destination.x), static_cast<float>(destination.y),
            static_cast<float>(destination.w), static_cast<float>(destination.h), 0.0f, &source);
}

void ParticleBatchedAPI::drawImageAt(Image* image, int x, int y, int w, int h) {
    addQuad(image, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h), 0.0f,
            nullptr);
}

void ParticleBatchedAPI::drawImageRotated(Image* image, int x, int y, float angle, float scale,
                                          const ParticleRect& source) {
    if (!asCacheImage(image)) return;
    // The quad has the source's size (one frame of a sheet), scaled.
    const bool whole = source.w <= 0 || source.h <= 0;
    const float w = static_cast<float>(whole ? image->width() : source.w) * scale;
    const float h = static_cast<float>(whole ? image->height() : source.h) * scale;
    addQuad(image, static_cast<float>(x), static_cast<float>(y), w, h, angle, &source);
}

void ParticleBatchedAPI::drawImageRotatedAt(Image* image, int x, int y, float angle, float scale) {
    if (!asCacheImage(image)) return;
    addQuad(image, static_cast<float>(x), static_cast<float>(y), static_cast<float>(image->width()) * scale,
            static_cast<float>(image->height()) * scale, angle, nullptr);
}

void ParticleBatchedAPI::addQuad(Image* image, float x, float y, float w, float h, float angle,
                                 const ParticleRect* source) {
    OFImage* texture = asCacheImage(image);
    if (!texture) return;
    settleBlend();
    // (x, y) is the quad's centre; the corners are rotated about it by the angle in radians, then
    // multiplied by the content scale. Worked case: a 10 by 10 quad at (100, 100), angle 0, scale
    // 2 runs from (190, 190) to (210, 210).
    const float hw = w * 0.5f;
    const float hh = h * 0.5f;
    const float offsets[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
    // An angle of exactly 0 skips the trigonometry.
    const float cosA = angle == 0.0f ? 1.0f : std::cos(angle);
    const float sinA = angle == 0.0f ? 0.0f : std::sin(angle);
    const float c = ScreenScaler::instance().contentScale;
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        const float px = offsets[i][0];
        const float py = offsets[i][1];
        quad.corners[i][0] = (x + px * cosA - py * sinA) * c;
        quad.corners[i][1] = (y + px * sinA + py * cosA) * c;
    }
    // The whole picture by default; a source at x 32, 32 wide, on a 128-wide picture gives 0.25 to
    // 0.5.
    quad.source[0] = 0.0f;
    quad.source[1] = 0.0f;
    quad.source[2] = 1.0f;
    quad.source[3] = 1.0f;
    const float width = static_cast<float>(image->width());
    const float height = static_cast<float>(image->height());
    if (source && source->w > 0 && source->h > 0 && width > 0.0f && height > 0.0f) {
        quad.source[0] = static_cast<float>(source->x) / width;
        quad.source[1] = static_cast<float>(source->y) / height;
        quad.source[2] = static_cast<float>(source->x + source->w) / width;
        quad.source[3] = static_cast<float>(source->y + source->h) / height;
    }
    // The colour in force now is kept with the quad, so later colour changes do not reach it.
    quad.color = m_color;
    // Quads are grouped by texture, so flush draws them texture by texture in the table's order,
    // not in the order they were added.
    m_batches[texture].push_back(quad);
    ++m_pending;
}

// The lists are emptied but kept, so their storage is reused; past kKeptBatches textures the whole
// table goes.
void ParticleBatchedAPI::resetBatches() {
    for (auto& batch : m_batches) batch.second.clear();
    m_pending = 0;
    if (m_batches.size() > kKeptBatches) m_batches.clear();
    // Whatever was drawn in between may have changed the blending.
    ofEnableAlphaBlending();
    // The tracked modes must match the state just set, or the next change could be skipped.
    m_applied = BlendMode::Alpha;
    m_wanted = BlendMode::Alpha;
    m_pendingBlend = BlendMode::Alpha;
}

size_t ParticleBatchedAPI::pendingQuads() const { return m_pending; }

void ParticleBatchedAPI::flush() {
    // With nothing pending no blending is set and nothing is drawn.
    if (m_pending == 0) return;
    applyBlend(m_pendingBlend);
    GraphicsBackend& backend = ofGetGraphicsBackend();
    BatchVertex* out = m_vertices.get();
    // Corners in triangle order; the picture may fill only part of its
    // texture (tx, ty).
    static const int kCornerOrder[6] = {0, 1, 3, 3, 1, 2};
    for (auto& entry : m_batches) {
        Batch& quads = entry.second;
        if (quads.empty()) continue;
        ScalingImage* picture = entry.first->image;
        // A lost texture is reloaded once; if it is still invalid its quads are dropped without
        // drawing.
        if (!picture->getTextureReference().isValid()) picture->reload();
        if (!picture->getTextureReference().isValid()) {
            quads.clear();
            continue;
        }
        const ofTextureData& data = picture->getTextureReference().getTextureData();
        // Worked case: a 100-pixel picture in a 128-pixel texture gives tx 0.78125, so source 1.0
        // lands on that texture coordinate.
        const float tx = data.tex_t;
        const float ty = data.tex_u;
        // N quads take N divided by kMaxQuadsPerDraw draws, rounded up, the last one holding the
        // rest, so the vertex buffer never overflows.
        for (size_t first = 0; first < quads.size(); first += kMaxQuadsPerDraw) {
            const size_t count = std::min(kMaxQuadsPerDraw, quads.size() - first);
            BatchVertex* v = out;
            for (size_t q = first; q < first + count; ++q) {
                const Quad& quad = quads[q];
                // The colour is packed red in the lowest byte, then green, blue and alpha in the
                // highest.
                const uint8_t r = static_cast<uint8_t>(quad.color & 0xFF);
                const uint8_t g = static_cast<uint8_t>((quad.color >> 8) & 0xFF);
                const uint8_t b = static_cast<uint8_t>((quad.color >> 16) & 0xFF);
                const uint8_t a = static_cast<uint8_t>(quad.color >> 24);
                // Corners in order: top left, top right, bottom right, bottom left.
                const float left = quad.source[0] * tx;
                const float top = quad.source[1] * ty;
                const float right = quad.source[2] * tx;
                const float bottom = quad.source[3] * ty;
                const float us[4] = {left, right, right, left};
                const float vs[4] = {top, top, bottom, bottom};
                // The order draws triangles top left, top right, bottom left and bottom left, top
                // right, bottom right.
                for (int corner : kCornerOrder) {
                    v->x = quad.corners[corner][0];
                    v->y = quad.corners[corner][1];
                    v->z = 0.0f;
                    v->r = r;
                    v->g = g;
                    v->b = b;
                    v->a = a;
                    v->u = us[corner];
                    v->v = vs[corner];
                    ++v;
                }
            }
            // Six vertices per quad in this chunk, all from one texture.
            backend.drawBatch(out, count * 6, data.textureID);
        }
        // Emptied but kept, so the same texture reuses its storage next frame.
        quads.clear();
    }
    m_pending = 0;
}
