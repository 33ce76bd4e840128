#pragma once
// Where the draws the recording backend listed landed in the window: its
// matrix stack, colours and scissors replayed. A draw in a colour without
// alpha lands nowhere. The shipped-screen checks compare these rectangles
// with the design area and with the widgets a draw must keep off.

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "kit/RecordingGraphicsBackend.h"

namespace drawn {

struct Rect {
    float x0, y0, x1, y1;
};

using Matrix = std::array<float, 16>;  // column-major, as the graphics stack

inline Matrix identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

inline Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            m[column * 4 + row] = sum;
        }
    return m;
}

// Calls `seen` with every visible shape and the window rectangle it covers
// after the scissor of the moment, in drawing order.
inline void replay(const std::vector<GraphicsCommand>& commands, float windowHeight,
                   const std::function<void(const GraphicsCommand&, const Rect&, const Matrix&)>& seen) {
    std::vector<Matrix> stack{identity()};
    float alpha = 1.0f;
    bool scissor = false;
    Rect clip{0, 0, 0, 0};
    for (const GraphicsCommand& c : commands) {
        Matrix& top = stack.back();
        switch (c.kind) {
        case GraphicsCommandKind::PushMatrix: stack.push_back(top); break;
        case GraphicsCommandKind::PopMatrix:
            if (stack.size() > 1) stack.pop_back();
            break;
        case GraphicsCommandKind::Translate: {
            Matrix t = identity();
            t[12] = c.values[0];
            t[13] = c.values[1];
            top = multiply(top, t);
            break;
        }
        case GraphicsCommandKind::Scale: {
            Matrix s = identity();
            s[0] = c.values[0];
            s[5] = c.values[1];
            top = multiply(top, s);
            break;
        }
        case GraphicsCommandKind::Rotate: {
            const float r = c.values[0] * static_cast<float>(M_PI) / 180.0f;
            Matrix m = identity();
            m[0] = std::cos(r);
            m[1] = std::sin(r);
            m[4] = -std::sin(r);
            m[5] = std::cos(r);
            top = multiply(top, m);
            break;
        }
        case GraphicsCommandKind::MultMatrix: {
            Matrix m;
            std::copy(c.values.begin(), c.values.begin() + 16, m.begin());
            top = multiply(top, m);
            break;
        }
        case GraphicsCommandKind::SetupScreen: stack.back() = identity(); break;
        case GraphicsCommandKind::Color: alpha = c.values.size() > 3 ? c.values[3] : 1.0f; break;
        case GraphicsCommandKind::Scissor:
            scissor = !c.values.empty() && c.values[0] != 0.0f;
            if (scissor)
                clip = {c.values[1], windowHeight - (c.values[2] + c.values[4]), c.values[1] + c.values[3],
                        windowHeight - c.values[2]};
            break;
        case GraphicsCommandKind::Quad:
        case GraphicsCommandKind::Triangles:
        case GraphicsCommandKind::Batch: {
            bool visible = c.kind == GraphicsCommandKind::Batch ? false : alpha > 0.0f;
            for (uint32_t colour : c.colors) visible = visible || (colour >> 24) != 0;
            if (c.kind == GraphicsCommandKind::Batch && c.colors.empty()) visible = alpha > 0.0f;
            if (!visible || c.vertices.empty()) break;
            Rect r{1e9f, 1e9f, -1e9f, -1e9f};
            for (const GraphicsVertex& v : c.vertices) {
                const float x = top[0] * v.x + top[4] * v.y + top[12];
                const float y = top[1] * v.x + top[5] * v.y + top[13];
                r = {std::min(r.x0, x), std::min(r.y0, y), std::max(r.x1, x), std::max(r.y1, y)};
            }
            if (scissor) r = {std::max(r.x0, clip.x0), std::max(r.y0, clip.y0), std::min(r.x1, clip.x1),
                              std::min(r.y1, clip.y1)};
            if (r.x1 > r.x0 && r.y1 > r.y0) seen(c, r, top);
            break;
        }
        default: break;
        }
    }
}

inline std::vector<Rect> drawnRects(const std::vector<GraphicsCommand>& commands, float windowHeight) {
    std::vector<Rect> found;
    replay(commands, windowHeight, [&](const GraphicsCommand&, const Rect& r, const Matrix&) { found.push_back(r); });
    return found;
}

// The texture's RGBA8 texels as its creation and uploads (whole or in bands
// of rows) left them, with the width of a row; empty for a texture of
// another format or none listed.
inline std::vector<uint8_t> texels(const std::vector<GraphicsCommand>& commands, TextureId texture, int& width) {
    std::vector<uint8_t> pixels;
    width = 0;
    for (const GraphicsCommand& c : commands) {
        if (c.texture != texture || c.format != TextureFormat::RGBA8) continue;
        if (c.kind == GraphicsCommandKind::CreateTexture && c.values.size() >= 2) {
            width = int(c.values[0]);
            pixels.assign(size_t(width) * size_t(c.values[1]) * 4, 0);
        } else if (c.kind == GraphicsCommandKind::UploadTexture && int(c.values[0]) == width) {
            const size_t first = c.values.size() > 2 ? size_t(c.values[2]) : 0;
            const size_t at = first * size_t(width) * 4;
            if (at + c.pixels.size() <= pixels.size()) std::copy(c.pixels.begin(), c.pixels.end(), pixels.begin() + at);
        }
    }
    return pixels;
}

// Where the texture's opaque texels landed, one rectangle per quad that
// drew it unturned; `pixels` are its RGBA8 texels, `width` a row's count.
// The texture coordinates of the quad's corners say which texels it shows.
inline std::vector<Rect> inkRects(const std::vector<GraphicsCommand>& commands, float windowHeight,
                                  TextureId texture, const std::vector<uint8_t>& pixels, int width) {
    std::vector<Rect> found;
    const int height = width > 0 ? int(pixels.size() / 4 / size_t(width)) : 0;
    replay(commands, windowHeight, [&](const GraphicsCommand& c, const Rect&, const Matrix& top) {
        if (c.kind != GraphicsCommandKind::Quad || c.texture != texture || height == 0) return;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
        for (const GraphicsVertex& v : c.vertices) {
            const float x = top[0] * v.x + top[4] * v.y + top[12];
            const float y = top[1] * v.x + top[5] * v.y + top[13];
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            u0 = std::min(u0, v.u), v0 = std::min(v0, v.v), u1 = std::max(u1, v.u), v1 = std::max(v1, v.v);
        }
        // Texture coordinates run to the largest coordinate, 1 for a whole
        // texture; texels are counted from the top row.
        const int tx0 = int(std::floor(u0 * width)), tx1 = int(std::ceil(u1 * width));
        const int ty0 = int(std::floor(v0 * height)), ty1 = int(std::ceil(v1 * height));
        int inkX0 = tx1, inkY0 = ty1, inkX1 = tx0, inkY1 = ty0;
        for (int y = std::max(ty0, 0); y < std::min(ty1, height); ++y)
            for (int x = std::max(tx0, 0); x < std::min(tx1, width); ++x)
                if (pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] != 0) {
                    inkX0 = std::min(inkX0, x), inkY0 = std::min(inkY0, y);
                    inkX1 = std::max(inkX1, x + 1), inkY1 = std::max(inkY1, y + 1);
                }
        if (inkX1 <= inkX0 || inkY1 <= inkY0 || tx1 <= tx0 || ty1 <= ty0) return;
        const float sx = (x1 - x0) / float(tx1 - tx0), sy = (y1 - y0) / float(ty1 - ty0);
        found.push_back({x0 + float(inkX0 - tx0) * sx, y0 + float(inkY0 - ty0) * sy, x0 + float(inkX1 - tx0) * sx,
                         y0 + float(inkY1 - ty0) * sy});
    });
    return found;
}

}  // namespace drawn
