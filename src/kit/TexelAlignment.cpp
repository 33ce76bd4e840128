#include "kit/TexelAlignment.h"

#include <cmath>

namespace {

// Far below what a bilinear weight of eight bits can tell apart, far above
// the rounding of a float pixel camera over a window's width.
constexpr double kTolerance = 1.0 / 1024.0;

bool near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

bool nearWhole(double value) { return near(value, std::round(value)); }

// A corner in window pixels (bottom-left origin) and in texels.
struct Corner {
    double x, y, w;
    double s, t;
};

bool toWindow(const BatchVertex& v, int positionSize, const double (&m)[16], const int (&viewport)[4],
              Corner& out) {
    const double z = positionSize == 3 ? v.z : 0.0;
    const double cx = m[0] * v.x + m[4] * v.y + m[8] * z + m[12];
    const double cy = m[1] * v.x + m[5] * v.y + m[9] * z + m[13];
    const double cw = m[3] * v.x + m[7] * v.y + m[11] * z + m[15];
    if (!(cw > 0.0)) return false;
    out.x = viewport[0] + (cx / cw + 1.0) * 0.5 * viewport[2];
    out.y = viewport[1] + (cy / cw + 1.0) * 0.5 * viewport[3];
    out.w = cw;
    return std::isfinite(out.x) && std::isfinite(out.y);
}

void projectionTimesModelView(const TexelMapping& mapping, double (&m)[16]) {
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += double(mapping.projection[k * 4 + row]) * double(mapping.modelView[col * 4 + k]);
            m[col * 4 + row] = sum;
        }
    }
}

}  // namespace

bool texelsLandOnPixels(const BatchVertex* vertices, size_t count, int positionSize, const TexelMapping& mapping) {
    if (!vertices || count < 3 || !mapping.modelView || !mapping.projection || mapping.textureWidth <= 0 ||
        mapping.textureHeight <= 0 || mapping.viewport[2] <= 0 || mapping.viewport[3] <= 0)
        return false;
    double m[16];
    projectionTimesModelView(mapping, m);
    const size_t whole = count - count % 3;
    for (size_t first = 0; first < whole; first += 3) {
        Corner c[3];
        for (int i = 0; i < 3; ++i) {
            const BatchVertex& v = vertices[first + i];
            // Outside the texture the wrap mode, not the filter, decides.
            if (v.u < -kTolerance || v.u > 1.0 + kTolerance || v.v < -kTolerance || v.v > 1.0 + kTolerance)
                return false;
            if (!toWindow(v, positionSize, m, mapping.viewport, c[i])) return false;
            c[i].s = double(v.u) * mapping.textureWidth;
            c[i].t = double(v.v) * mapping.textureHeight;
        }
        // Perspective would bend the mapping between the corners.
        if (std::fabs(c[1].w - c[0].w) > kTolerance * c[0].w || std::fabs(c[2].w - c[0].w) > kTolerance * c[0].w)
            return false;
        // Texel columns follow pixel columns one to one, on a whole offset:
        // a pixel centre then falls on a texel centre.
        const double ds = c[0].s - c[0].x;
        if (!nearWhole(ds) || !near(c[1].s - c[1].x, ds) || !near(c[2].s - c[2].x, ds)) return false;
        // Rows either way up: pictures are usually stored top row first.
        const double down = c[0].t + c[0].y;
        const double up = c[0].t - c[0].y;
        const bool mirrored = nearWhole(down) && near(c[1].t + c[1].y, down) && near(c[2].t + c[2].y, down);
        const bool upright = nearWhole(up) && near(c[1].t - c[1].y, up) && near(c[2].t - c[2].y, up);
        if (!mirrored && !upright) return false;
    }
    return whole > 0;
}

bool quadOnWholePixels(const GraphicsVertex (&corners)[4], const TexelMapping& mapping, int (&rect)[4]) {
    if (!mapping.modelView || !mapping.projection || mapping.viewport[2] <= 0 || mapping.viewport[3] <= 0)
        return false;
    double m[16];
    projectionTimesModelView(mapping, m);
    Corner c[4];
    for (int i = 0; i < 4; ++i) {
        BatchVertex v;
        v.x = corners[i].x;
        v.y = corners[i].y;
        v.z = corners[i].z;
        if (!toWindow(v, 3, m, mapping.viewport, c[i])) return false;
        if (std::fabs(c[i].w - c[0].w) > kTolerance * c[0].w) return false;
        if (!nearWhole(c[i].x) || !nearWhole(c[i].y)) return false;
    }
    // Window rows count upwards: the top edge has the larger y.
    const double left = std::round(c[0].x);
    const double right = std::round(c[1].x);
    const double top = std::round(c[0].y);
    const double bottom = std::round(c[3].y);
    if (!near(c[3].x, left) || !near(c[2].x, right) || !near(c[1].y, top) || !near(c[2].y, bottom)) return false;
    if (!(right > left) || !(top > bottom)) return false;
    constexpr double kFar = 1 << 24;
    if (left < -kFar || right > kFar || bottom < -kFar || top > kFar) return false;
    rect[0] = static_cast<int>(left);
    rect[1] = static_cast<int>(bottom);
    rect[2] = static_cast<int>(right - left);
    rect[3] = static_cast<int>(top - bottom);
    return true;
}
