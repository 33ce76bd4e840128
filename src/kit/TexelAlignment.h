#pragma once
// Whether a run of textured triangles lands its texels one to one on the
// window's pixel centres. There nearest sampling reads exactly the texels a
// bilinear filter would (its weights are all 0 or 1), at a fraction of the
// cost in a software renderer, so the backend may sample such runs nearest.

#include <cstddef>

#include "kit/GraphicsBackend.h"

// Where a run is drawn: the model-view and projection matrices (column
// major, as OpenGL keeps them), the viewport and the texture's size in
// texels.
struct TexelMapping {
    const float* modelView = nullptr;
    const float* projection = nullptr;
    int viewport[4] = {0, 0, 0, 0};
    int textureWidth = 0;
    int textureHeight = 0;
};

// True when every triangle of the run (vertices [0, count), positions of
// positionSize 2 or 3 components) is drawn without rotation, scale or
// perspective, with its texels on whole-pixel offsets (upright or mirrored
// top to bottom) and its coordinates inside the texture. Any doubt gives
// false: the run keeps its filter.
bool texelsLandOnPixels(const BatchVertex* vertices, size_t count, int positionSize, const TexelMapping& mapping);

// The window rectangle (x, y, width, height in pixels, bottom-left origin)
// a quad covers under the matrices and viewport of the mapping (its texture
// size is not used), when the quad lands upright on whole pixels: corners
// in the quad's order (top left, top right, bottom right, bottom left) on
// pixel edges, without turn, mirror or perspective. Such a quad covers
// exactly the pixels of the rectangle. False otherwise.
bool quadOnWholePixels(const GraphicsVertex (&corners)[4], const TexelMapping& mapping, int (&rect)[4]);
