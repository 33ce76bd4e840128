#pragma once
// Quads gathered for one draw call: a backend that batches keeps the
// model-view matrix on the CPU as well (relative to the matrix it had when
// the batch's base was taken), so quads drawn under different transforms by
// different widgets still land in one array, each corner already moved and
// coloured. The backend draws the array with the base matrix whenever the
// texture or any state the array does not carry changes.
//
// Owned by its backend; main thread only. The array and the matrix stack
// keep their memory, so a steady frame allocates nothing here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/GraphicsBackend.h"

class QuadBatch {
public:
    QuadBatch();

    // The matrix becomes the identity (the base) and its stack empties;
    // vertices gathered so far are kept.
    void resetMatrix();
    void pushMatrix();
    // A pop of a matrix pushed before the base was taken leaves the matrix
    // unknown here until the next reset: quads are then drawn on their own.
    void popMatrix();
    void translate(float x, float y, float z);
    void scale(float x, float y, float z);
    void rotate(float degrees);  // about z
    void multMatrix(const float* matrix4x4);  // column-major
    // False under a projective or unknown matrix: a corner could not be
    // moved here as the graphics layer moves it, so such quads are drawn on
    // their own.
    bool affine() const;

    // Moves and colours the corners (0xAABBGGRR bytes from colours 0 to 1)
    // and appends them as the triangles 0-1-2 and 0-2-3, the split the
    // graphics layer gives a quad drawn alone, so the pixels are the same.
    // The caller draws the batch first when the texture differs.
    void add(const GraphicsVertex (&corners)[4], TextureId texture, const float (&color)[4]);

    const BatchVertex* vertices() const { return m_vertices.data(); }
    size_t count() const { return m_vertices.size(); }
    bool empty() const { return m_vertices.empty(); }
    TextureId texture() const { return m_texture; }
    void clear() { m_vertices.clear(); }

private:
    using Matrix = std::array<float, 16>;

    Matrix m_matrix;
    std::vector<Matrix> m_stack;
    bool m_unknown = false;
    std::vector<BatchVertex> m_vertices;
    TextureId m_texture = 0;
};
