#pragma once
// The vertex buffer over the graphics backend: a client-side array of a
// fixed capacity, allocated once, drawn as one batch of triangles. Made by
// the device for its caller, which owns it; used on the main thread only.

#include <cstddef>
#include <memory>

#include "media/VertexBuffer.h"

class OGLVertexBuffer : public VertexBuffer {
public:
    // Capacity in vertices: at least 6 for quads, 3 for triangles.
    explicit OGLVertexBuffer(size_t capacity);

    void addTriangle(const Triangle& triangle) override;
    void addQuad(const Quad& quad) override;
    void flush() override;

    size_t capacity() const { return m_capacity; }
    // Vertices waiting for the next flush.
    size_t count() const { return m_count; }

private:
    // Copies the vertices picked by order (n of them) after flushing when needed.
    void append(const Vertex* vertices, const int* order, size_t n, ofImage* texture, int32_t stateKey);

    std::unique_ptr<Vertex[]> m_vertices;
    size_t m_capacity = 0;
    size_t m_count = 0;
    ofImage* m_texture = nullptr;
    int32_t m_stateKey = 0;
};
