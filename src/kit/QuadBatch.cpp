#include "kit/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint8_t colorByte(float value) {
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, value)) * 255.0f));
}

}  // namespace

// How many runs back a quad may look: both panes of the play screen gather
// into a few runs each within sixteen; the limit keeps the overlap checks of
// a long frame short.
constexpr size_t kRunsBack = 16;
// How many blocks of a run are compared one by one; a pane of the play
// screen has about sixty of one texture.
constexpr size_t kBlocksCompared = 128;
// Quads closer than this (in the base's units, pixels) count as overlapping:
// the rasteriser's edge rules and rounding never reach that far.
constexpr float kOverlapMargin = 1.0f;

QuadBatch::QuadBatch() {
    resetMatrix();
    m_stack.reserve(32);
    // A pane of icons with captions: a few thousand corners in a few runs.
    m_runs.resize(4);
    for (Run& run : m_runs) {
        run.vertices.reserve(6 * 512);
        run.quads.reserve(512);
    }
}

void QuadBatch::clear() {
    for (size_t i = 0; i < m_used; ++i) {
        m_runs[i].vertices.clear();
        m_runs[i].quads.clear();
    }
    m_used = 0;
}

bool QuadBatch::Bounds::overlaps(const Bounds& other) const {
    if (!flat || !other.flat) return true;
    return minX < other.maxX + kOverlapMargin && other.minX < maxX + kOverlapMargin &&
           minY < other.maxY + kOverlapMargin && other.minY < maxY + kOverlapMargin;
}

void QuadBatch::Bounds::include(const BatchVertex& corner, bool first) {
    if (first) {
        minX = maxX = corner.x;
        minY = maxY = corner.y;
    } else {
        minX = std::min(minX, corner.x);
        maxX = std::max(maxX, corner.x);
        minY = std::min(minY, corner.y);
        maxY = std::max(maxY, corner.y);
    }
    if (corner.z != 0.0f) flat = false;
}

void QuadBatch::Bounds::include(const Bounds& other) {
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
    flat = flat && other.flat;
}

bool QuadBatch::overlapsRun(const Run& run, const Bounds& quad) const {
    if (!run.all.overlaps(quad)) return false;
    // A long run is taken as a whole, so a frame of many small pictures
    // never compares each with each.
    if (run.quads.size() > kBlocksCompared) return true;
    for (auto other = run.quads.rbegin(); other != run.quads.rend(); ++other)
        if (other->overlaps(quad)) return true;
    return false;
}

void QuadBatch::resetMatrix() {
    m_matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m_stack.clear();
    m_unknown = false;
}

void QuadBatch::pushMatrix() { m_stack.push_back(m_matrix); }

void QuadBatch::popMatrix() {
    if (m_stack.empty()) {
        m_unknown = true;
        return;
    }
    m_matrix = m_stack.back();
    m_stack.pop_back();
}

void QuadBatch::translate(float x, float y, float z) {
    for (int row = 0; row < 4; ++row)
        m_matrix[12 + row] += m_matrix[row] * x + m_matrix[4 + row] * y + m_matrix[8 + row] * z;
}

void QuadBatch::scale(float x, float y, float z) {
    for (int row = 0; row < 4; ++row) {
        m_matrix[row] *= x;
        m_matrix[4 + row] *= y;
        m_matrix[8 + row] *= z;
    }
}

void QuadBatch::rotate(float degrees) {
    const double radians = static_cast<double>(degrees) * M_PI / 180.0;
    const float c = static_cast<float>(std::cos(radians));
    const float s = static_cast<float>(std::sin(radians));
    for (int row = 0; row < 4; ++row) {
        const float x = m_matrix[row];
        const float y = m_matrix[4 + row];
        m_matrix[row] = x * c + y * s;
        m_matrix[4 + row] = y * c - x * s;
    }
}

void QuadBatch::multMatrix(const float* matrix4x4) {
    Matrix product{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += m_matrix[k * 4 + row] * matrix4x4[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    m_matrix = product;
}

bool QuadBatch::affine() const {
    return !m_unknown && m_matrix[3] == 0.0f && m_matrix[7] == 0.0f && m_matrix[11] == 0.0f && m_matrix[15] == 1.0f;
}

BatchVertex QuadBatch::moved(float x, float y, float z) const {
    BatchVertex out;
    out.x = m_matrix[0] * x + m_matrix[4] * y + m_matrix[8] * z + m_matrix[12];
    out.y = m_matrix[1] * x + m_matrix[5] * y + m_matrix[9] * z + m_matrix[13];
    out.z = m_matrix[2] * x + m_matrix[6] * y + m_matrix[10] * z + m_matrix[14];
    return out;
}

QuadBatch::Run& QuadBatch::runFor(const Bounds& box, TextureId texture) {
    // The earliest run of the texture the block can join: it may move before
    // every run it overlaps nothing of. A pane drawn picture, caption,
    // overlay, picture, ... thus becomes three runs.
    size_t target = m_used;
    for (size_t run = m_used; run-- > 0 && m_used - run <= kRunsBack;) {
        if (m_runs[run].texture == texture) target = run;
        if (overlapsRun(m_runs[run], box)) break;
    }
    if (target == m_used) {
        if (m_runs.size() == m_used) m_runs.emplace_back();
        m_runs[target].texture = texture;
        m_runs[target].all = box;
        ++m_used;
    }
    Run& run = m_runs[target];
    run.quads.push_back(box);
    run.all.include(box);
    return run;
}

void QuadBatch::add(const GraphicsVertex (&corners)[4], TextureId texture, const float (&color)[4]) {
    BatchVertex corner[4];
    Bounds box;
    const uint8_t r = colorByte(color[0]), g = colorByte(color[1]), b = colorByte(color[2]), a = colorByte(color[3]);
    for (int i = 0; i < 4; ++i) {
        const GraphicsVertex& in = corners[i];
        BatchVertex& out = corner[i];
        out = moved(in.x, in.y, in.z);
        out.r = r;
        out.g = g;
        out.b = b;
        out.a = a;
        out.u = in.u;
        out.v = in.v;
        box.include(out, i == 0);
    }
    Run& run = runFor(box, texture);
    for (int i : {0, 1, 2, 0, 2, 3}) run.vertices.push_back(corner[i]);
}

void QuadBatch::addTriangles(const BatchVertex* vertices, size_t count, TextureId texture) {
    if (count == 0) return;
    Bounds box;
    for (size_t i = 0; i < count; ++i) box.include(moved(vertices[i].x, vertices[i].y, 0.0f), i == 0);
    Run& run = runFor(box, texture);
    for (size_t i = 0; i < count; ++i) {
        BatchVertex out = moved(vertices[i].x, vertices[i].y, 0.0f);
        out.r = vertices[i].r;
        out.g = vertices[i].g;
        out.b = vertices[i].b;
        out.a = vertices[i].a;
        out.u = vertices[i].u;
        out.v = vertices[i].v;
        run.vertices.push_back(out);
    }
}

void QuadBatch::addTriangles(const GraphicsVertex* vertices, const uint32_t* colors, size_t count, TextureId texture,
                             const float (&color)[4]) {
    if (count == 0) return;
    Bounds box;
    for (size_t i = 0; i < count; ++i) box.include(moved(vertices[i].x, vertices[i].y, vertices[i].z), i == 0);
    Run& run = runFor(box, texture);
    uint8_t rgba[4] = {colorByte(color[0]), colorByte(color[1]), colorByte(color[2]), colorByte(color[3])};
    for (size_t i = 0; i < count; ++i) {
        BatchVertex out = moved(vertices[i].x, vertices[i].y, vertices[i].z);
        if (colors) std::memcpy(rgba, &colors[i], 4);
        out.r = rgba[0];
        out.g = rgba[1];
        out.b = rgba[2];
        out.a = rgba[3];
        out.u = vertices[i].u;
        out.v = vertices[i].v;
        run.vertices.push_back(out);
    }
}
