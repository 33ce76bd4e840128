/*
 * Batches triangles and quads into one fixed client-side vertex array, which the graphics backend
 * draws in a single call. Both add methods go through append. Append flushes first when the
 * texture or state key changes or the new vertices would not fit, so each batch shares one texture
 * and one key. Held vertices are drawn only by the next flush.
 */
#include "media/OGLVertexBuffer.h"

#include "kit/ofImage.h"
#include "utils/ofLog.h"

OGLVertexBuffer::OGLVertexBuffer(size_t capacity) : m_vertices(new Vertex[capacity]), m_capacity(capacity) {}

void OGLVertexBuffer::addTriangle(const Triangle& triangle) {
    static const int kOrder[3] = {0, 1, 2};
    append(triangle.vertices, kOrder, 3, triangle.texture, triangle.stateKey);
}

void OGLVertexBuffer::addQuad(const Quad& quad) {
    // Two triangles, 0-1-3 and 3-2-1, sharing the edge 1-3.
    static const int kOrder[6] = {0, 1, 3, 3, 2, 1};
    append(quad.vertices, kOrder, 6, quad.texture, quad.stateKey);
}

void OGLVertexBuffer::append(const Vertex* vertices, const int* order, size_t n, ofImage* texture,
                             int32_t stateKey) {
    // Example: a buffer of capacity 6 holding a triangle gets a quad; 3 + 6 > 6, so the triangle
    // is drawn before the quad is copied.
    if (texture != m_texture || stateKey != m_stateKey || m_count + n > m_capacity) flush();
    if (n > m_capacity) {
        // Even an empty buffer cannot hold it; copying would run past the array.
        logMessage(OF_ERROR, "VertexBuffer: a request of %zu vertices does not fit a buffer of %zu", n,
                   m_capacity);
        return;
    }
    m_texture = texture;
    m_stateKey = stateKey;
    Vertex* out = m_vertices.get() + m_count;
    for (size_t i = 0; i < n; ++i) out[i] = vertices[order[i]];
    if (texture) {
        const ofTexture& picture = texture->getTextureReference();
        for (size_t i = 0; i < n; ++i) {
            const ofPoint uv = picture.getCoordFromPoint(out[i].u, out[i].v);
            out[i].u = uv.x;
            out[i].v = uv.y;
        }
    }
    m_count += n;
}

void OGLVertexBuffer::flush() {
    if (m_count == 0) return;
    const TextureId texture = m_texture ? m_texture->getTextureReference().getTextureData().textureID : 0;
    ofGetGraphicsBackend().drawBatch(m_vertices.get(), m_count, texture);
    m_count = 0;
}
