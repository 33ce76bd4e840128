#pragma once
// A batch of coloured, textured triangles drawn with one call whenever the
// texture or the drawing state changes, the batch is full, or its owner
// flushes it. The device makes the implementation (Device::createVertexBuffer);
// skeletons and radial progress bars draw through it.

#include <cstdint>

#include "kit/GraphicsBackend.h"

class ofImage;

class VertexBuffer {
public:
    // Position, colour and texture coordinates. u and v are given in pixels
    // of the texture source's picture; the buffer converts them.
    using Vertex = BatchVertex;

    // A request names the picture whose texture it is drawn with (none:
    // untextured) and a state key: requests with another key are never
    // batched together, so that owners can change drawing state between them.
    struct Triangle {
        Vertex vertices[3];
        ofImage* texture = nullptr;
        int32_t stateKey = 0;
    };
    // Corners q0, q1, q2, q3, drawn as the triangles q0-q1-q3 and q3-q2-q1.
    struct Quad {
        Vertex vertices[4];
        ofImage* texture = nullptr;
        int32_t stateKey = 0;
    };

    virtual ~VertexBuffer() = default;
    // Append to the batch, drawing it first when the texture or key changes
    // or the request does not fit.
    virtual void addTriangle(const Triangle& triangle) = 0;
    virtual void addQuad(const Quad& quad) = 0;
    // Draws the batch and empties it. Owners call it after their last request
    // of a frame and before changing drawing state the batch does not track.
    virtual void flush() = 0;
};
