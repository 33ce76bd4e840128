#pragma once
// Quads gathered for a few draw calls, one per run of a texture: a backend
// that batches keeps the model-view matrix on the CPU as well (relative to
// the matrix it had when the batch's base was taken), so quads drawn under
// different transforms by different widgets still land in one array, each
// corner already moved and coloured. The backend draws the runs with the
// base matrix whenever any state the arrays do not carry changes.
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
    // A quad joins the earliest run of its texture that it can reach
    // without passing over anything it overlaps (so no pixel sees another
    // order), else it opens a run. A pane of tiles, each drawn picture,
    // caption, then an overlay on both, so becomes three runs.
    void add(const GraphicsVertex (&corners)[4], TextureId texture, const float (&color)[4]);
    // Triangles already coloured, at z 0 (a font's text, say), gathered as
    // one block: they move together, bounded by all their corners.
    void addTriangles(const BatchVertex* vertices, size_t count, TextureId texture);
    // The same for plain corners, coloured from colors (bytes R, G, B, A
    // each) or, without them, all in color.
    void addTriangles(const GraphicsVertex* vertices, const uint32_t* colors, size_t count, TextureId texture,
                      const float (&color)[4]);

    // The runs, drawn in this order, one call each.
    size_t runCount() const { return m_used; }
    const BatchVertex* runVertices(size_t run) const { return m_runs[run].vertices.data(); }
    size_t runVertexCount(size_t run) const { return m_runs[run].vertices.size(); }
    TextureId runTexture(size_t run) const { return m_runs[run].texture; }
    bool empty() const { return m_used == 0; }
    // Keeps every run's memory for the next frame.
    void clear();

private:
    using Matrix = std::array<float, 16>;

    Matrix m_matrix;
    std::vector<Matrix> m_stack;
    bool m_unknown = false;

    // Where a quad lands in the base's x-y plane; a quad off that plane
    // could land anywhere once projected, so it overlaps everything.
    struct Bounds {
        float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
        bool flat = true;
        bool overlaps(const Bounds& other) const;
        void include(const Bounds& other);
        // The first corner sets the bounds; a corner off the plane makes
        // them cover everything.
        void include(const BatchVertex& corner, bool first);
    };
    struct Run {
        TextureId texture = 0;
        std::vector<BatchVertex> vertices;
        std::vector<Bounds> quads;
        Bounds all;
    };
    // Runs past m_used are kept empty for their memory.
    std::vector<Run> m_runs;
    size_t m_used = 0;

    bool overlapsRun(const Run& run, const Bounds& quad) const;
    // The run a block with these bounds and texture joins, opened if new.
    Run& runFor(const Bounds& box, TextureId texture);
    BatchVertex moved(float x, float y, float z) const;
};
