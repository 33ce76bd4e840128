#pragma once
// Requests for the vertex buffer, written the short way in tests and
// benchmarks. Colours are 0xRRGGBBAA.

#include <cstdint>

#include "media/VertexBuffer.h"

inline VertexBuffer::Vertex makeVertex(float x, float y, float u, float v, uint32_t rgba = 0xFFFFFFFFu) {
    VertexBuffer::Vertex out;
    out.x = x;
    out.y = y;
    out.u = u;
    out.v = v;
    out.r = static_cast<uint8_t>(rgba >> 24);
    out.g = static_cast<uint8_t>(rgba >> 16);
    out.b = static_cast<uint8_t>(rgba >> 8);
    out.a = static_cast<uint8_t>(rgba);
    return out;
}

// The rectangle (x, y, w, h) showing the source pixels (0, 0)-(u, v), corners
// in the order top left, top right, bottom right, bottom left.
inline VertexBuffer::Quad makeQuad(float x, float y, float w, float h, float u, float v, ofImage* texture,
                                   int32_t stateKey = 0, uint32_t rgba = 0xFFFFFFFFu) {
    VertexBuffer::Quad quad;
    quad.vertices[0] = makeVertex(x, y, 0, 0, rgba);
    quad.vertices[1] = makeVertex(x + w, y, u, 0, rgba);
    quad.vertices[2] = makeVertex(x + w, y + h, u, v, rgba);
    quad.vertices[3] = makeVertex(x, y + h, 0, v, rgba);
    quad.texture = texture;
    quad.stateKey = stateKey;
    return quad;
}
