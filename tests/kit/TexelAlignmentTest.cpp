/*
 * Tests two checks on what a transform does to drawn coordinates. texelsLandOnPixels says whether
 * a run of batch triangles puts each texel of a texture on exactly one window pixel.
 * quadOnWholePixels says whether a quad covers a window rectangle whose corners lie on pixel
 * edges, and writes that rectangle out. Each case fills a TexelMapping with column-major
 * model-view and projection matrices, a 256-pixel viewport and, for texels, the texture size, then
 * compares the answer. Under the pixel camera one unit is one pixel, so vertex coordinates read
 * directly as window pixels.
 */
#include "kit/TexelAlignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kViewport = 256;

// One unit per pixel, origin top left, y downwards, over a 256 x 256
// viewport: as glOrtho(0, 256, 256, 0, -1, 1) makes it.
const float kPixelCamera[16] = {2.0f / kViewport, 0, 0, 0, 0, -2.0f / kViewport, 0, 0, 0, 0, -1, 0, -1, 1, 0, 1};
// Under this identity model-view, vertex coordinates reach the pixel camera unchanged.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A rectangle as the batch draws it: two triangles, texture coordinates of
// its top-left and bottom-right corners.
void addQuad(std::vector<BatchVertex>& out, float x, float y, float w, float h, float u0, float v0, float u1,
             float v1) {
    auto corner = [](float x, float y, float u, float v) {
        BatchVertex vertex;
        vertex.x = x;
        vertex.y = y;
        vertex.u = u;
        vertex.v = v;
        return vertex;
    };
    const BatchVertex tl = corner(x, y, u0, v0), tr = corner(x + w, y, u1, v0);
    const BatchVertex br = corner(x + w, y + h, u1, v1), bl = corner(x, y + h, u0, v1);
    // Two triangles share the top-left to bottom-right diagonal, giving six vertices per quad.
    for (const BatchVertex& v : {tl, tr, br, tl, br, bl}) out.push_back(v);
}

TEST(TexelAlignment, OnlyTexelsOnWholePixelsAtTheirOwnSizeLandOnPixels) {
    // A 64 x 64 texture: one texel is 1/64 of the coordinates.
    const float t = 1.0f / 64.0f;
    // Column-major: a quarter turn, then 100 units along x in the last column.
    const float rotated[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
    const float movedWhole[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, -7, 0, 1};
    const float movedHalf[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3.5f, 0, 0, 1};
    struct Case {
        const char* name;
        std::vector<BatchVertex> run;
        const float* modelView;
        int textureWidth;
        bool lands;
    };
    std::vector<Case> cases;
    auto run = [](float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
        std::vector<BatchVertex> out;
        addQuad(out, x, y, w, h, u0, v0, u1, v1);
        return out;
    };
    cases.push_back({"whole texture, own size", run(10, 20, 64, 64, 0, 0, 1, 1), kIdentity, 64, true});
    // The cell spans u from 16 to 32 texels and v from 32 to 40 texels: 16 x 8 texels drawn over
    // 16 x 8 pixels.
    cases.push_back({"atlas cell on whole pixels", run(10, 20, 16, 8, 16 * t, 32 * t, 32 * t, 40 * t), kIdentity,
                     64, true});
    // v runs from 8 texels back to 0, so the rows are flipped top to bottom and still land on
    // pixels.
    cases.push_back({"stored bottom row first", run(10, 20, 16, 8, 0, 8 * t, 16 * t, 0), kIdentity, 64, true});
    // An offset of 0.0002 pixels counts as whole.
    cases.push_back({"within rounding of whole", run(10.0002f, 20, 16, 8, 0, 0, 16 * t, 8 * t), kIdentity, 64, true});
    cases.push_back({"moved by whole pixels", run(10, 20, 16, 8, 0, 0, 16 * t, 8 * t), movedWhole, 64, true});
    cases.push_back({"half a pixel off", run(10.5f, 20, 16, 8, 0, 0, 16 * t, 8 * t), kIdentity, 64, false});
    cases.push_back({"a quarter pixel down", run(10, 20.25f, 16, 8, 0, 0, 16 * t, 8 * t), kIdentity, 64, false});
    cases.push_back({"moved by half a pixel", run(10, 20, 16, 8, 0, 0, 16 * t, 8 * t), movedHalf, 64, false});
    // 16 x 8 texels spread over 32 x 16 pixels put each texel on 2 x 2 pixels.
    cases.push_back({"twice its size", run(10, 20, 32, 16, 0, 0, 16 * t, 8 * t), kIdentity, 64, false});
    cases.push_back({"wider only", run(10, 20, 17, 8, 0, 0, 16 * t, 8 * t), kIdentity, 64, false});
    // Unlike the vertical flip above, swapping u0 and u1 does not land on pixels.
    cases.push_back({"mirrored left to right", run(10, 20, 16, 8, 16 * t, 0, 0, 8 * t), kIdentity, 64, false});
    cases.push_back({"turned a quarter", run(10, 20, 16, 8, 0, 0, 16 * t, 8 * t), rotated, 64, false});
    // 128 pixels for u from 0 to 2 is the right scale, but coordinates past 1 repeat the texture.
    cases.push_back({"repeated past the edge", run(0, 0, 128, 64, 0, 0, 2, 1), kIdentity, 64, false});
    // At a width of 32, u from 0 to 1 is 32 texels drawn over 64 pixels.
    cases.push_back({"texture of another size", run(10, 20, 64, 64, 0, 0, 1, 1), kIdentity, 32, false});
    cases.push_back({"texture size unknown", run(10, 20, 64, 64, 0, 0, 1, 1), kIdentity, 0, false});
    std::vector<BatchVertex> mixed = run(10, 20, 16, 8, 0, 0, 16 * t, 8 * t);
    addQuad(mixed, 40.5f, 20, 16, 8, 0, 0, 16 * t, 8 * t);
    // One quad half a pixel off fails the whole run.
    cases.push_back({"one quad of two off", mixed, kIdentity, 64, false});
    cases.push_back({"no triangle", {}, kIdentity, 64, false});

    for (const Case& c : cases) {
        TexelMapping mapping;
        mapping.modelView = c.modelView;
        mapping.projection = kPixelCamera;
        mapping.viewport[2] = kViewport;
        mapping.viewport[3] = kViewport;
        mapping.textureWidth = c.textureWidth;
        // Only the width varies between cases; the height stays at 64.
        mapping.textureHeight = 64;
        // The 3 makes x, y and z of each vertex count.
        EXPECT_EQ(texelsLandOnPixels(c.run.data(), c.run.size(), 3, mapping), c.lands) << c.name;
    }
}

TEST(TexelAlignment, CornersAtDifferentDepthsUnderPerspectiveDoNotLandOnPixels) {
    // glFrustum(-1, 1, -1, 1, 1, 10): a corner farther away shrinks.
    const float frustum[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -11.0f / 9, -1, 0, 0, -20.0f / 9, 0};
    // Moved to one unit in front of the eye, where one unit spans half the
    // viewport: scaled back so that one unit is one pixel there.
    const float s = 2.0f / kViewport;
    // Scaled by 2/256, y flipped, and moved to x = -1, y = 1, z = -1. On the near plane the
    // frustum maps eye x straight to screen x, so x = 0 lands on the left edge and x = 256 on the
    // right.
    const float near[16] = {s, 0, 0, 0, 0, -s, 0, 0, 0, 0, 1, 0, -1, 1, -1, 1};
    std::vector<BatchVertex> flat;
    addQuad(flat, 10, 20, 64, 64, 0, 0, 1, 1);
    std::vector<BatchVertex> tilted = flat;
    // Vertices 1, 2 and 4 are the right-hand corners. At z = -0.5 they sit 1.5 units from the eye
    // and shrink by a third.
    tilted[1].z = tilted[2].z = tilted[4].z = -0.5f;
    TexelMapping mapping;
    mapping.modelView = near;
    mapping.projection = frustum;
    mapping.viewport[2] = kViewport;
    mapping.viewport[3] = kViewport;
    mapping.textureWidth = 64;
    mapping.textureHeight = 64;
    EXPECT_TRUE(texelsLandOnPixels(flat.data(), flat.size(), 3, mapping));
    EXPECT_FALSE(texelsLandOnPixels(tilted.data(), tilted.size(), 3, mapping));
    // With two components the depth is not read.
    EXPECT_TRUE(texelsLandOnPixels(tilted.data(), tilted.size(), 2, mapping));
}

TEST(TexelAlignment, OnlyUprightQuadsWithCornersOnPixelEdgesCoverAWindowRectangle) {
    const float scaledTwice[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 4, 6, 0, 1};
    const float movedHalf[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1};
    const float quarterTurn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 100, 0, 0, 1};
    const float mirrored[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 200, 0, 0, 1};
    struct Case {
        const char* name;
        float x, y, w, h;
        const float* modelView;
        bool covers;
        // On the viewport's bottom-left origin, the top band y = 0, h = 64 starts at 256 - 0 - 64
        // = 192.
        int rect[4];  // bottom-left origin: y counts up from the viewport's bottom
    };
    const Case cases[] = {
        {"whole viewport", 0, 0, 256, 256, kIdentity, true, {0, 0, 256, 256}},
        {"band along the top", 0, 0, 256, 64, kIdentity, true, {0, 192, 256, 64}},
        {"inside, off the origin", 10, 20, 30, 40, kIdentity, true, {10, 196, 30, 40}},
        {"within rounding of whole", 10.0002f, 20, 30, 40, kIdentity, true, {10, 196, 30, 40}},
        {"scaled by two, on whole pixels", 1, 1, 8, 8, scaledTwice, true, {6, 232, 16, 16}},
        {"reaching past the viewport", -8, 250, 30, 20, kIdentity, true, {-8, -14, 30, 20}},
        {"half a pixel off", 10.5f, 20, 30, 40, kIdentity, false, {}},
        {"moved half a pixel down", 10, 20, 30, 40, movedHalf, false, {}},
        {"a quarter turn", 10, 20, 30, 40, quarterTurn, false, {}},
        {"mirrored left to right", 10, 20, 30, 40, mirrored, false, {}},
        {"no width", 10, 20, 0, 40, kIdentity, false, {}},
    };
    for (const Case& c : cases) {
        const GraphicsVertex corners[4] = {
            {c.x, c.y, 0, 0, 0}, {c.x + c.w, c.y, 0, 1, 0}, {c.x + c.w, c.y + c.h, 0, 1, 1}, {c.x, c.y + c.h, 0, 0, 1}};
        TexelMapping mapping;
        mapping.modelView = c.modelView;
        mapping.projection = kPixelCamera;
        mapping.viewport[2] = kViewport;
        mapping.viewport[3] = kViewport;
        // Filled with -1 so that any value the call leaves unwritten shows up in the comparison.
        int rect[4] = {-1, -1, -1, -1};
        // Asserted, so a wrong answer stops before the rectangle is compared. A quad that does not
        // cover leaves nothing to check.
        ASSERT_EQ(quadOnWholePixels(corners, mapping, rect), c.covers) << c.name;
        if (!c.covers) continue;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(rect[i], c.rect[i]) << c.name << ", value " << i;
    }
}

}  // namespace
