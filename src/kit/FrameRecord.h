#pragma once
// What a frame drew, kept so that the next frame can be compared with it:
// clears and runs of coloured triangles, each with the drawing state it was
// drawn in (blend mode, scissor, the matrix the corners are relative to,
// the texture and a version of its texels). Two records of the same window
// give the window rectangles outside which both frames are the same pixel
// for pixel; a still screen gives none, a moving part a few small ones.
//
// Owned by the OpenGL backend; main thread only. Both records and the list
// of rectangles keep their memory, so a steady frame allocates nothing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/GraphicsBackend.h"

// A rectangle of window pixels, top-left origin, x1 and y1 excluded.
struct DamageRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    long area() const { return empty() ? 0 : long(x1 - x0) * long(y1 - y0); }
    // Whether the two share a pixel.
    bool meets(const DamageRect& other) const {
        return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
    }
};

// A few rectangles covering everything added to them: touching or
// overlapping ones merge, and past the limit the two whose union wastes
// least become one.
class DamageList {
public:
    static constexpr size_t kMaxRects = 32;

    void clear() { m_count = 0; }
    void add(DamageRect rect);
    size_t size() const { return m_count; }
    const DamageRect& operator[](size_t i) const { return m_rects[i]; }
    long area() const;
    // The smallest rectangle holding all of them.
    DamageRect bounds() const;
    // Whether showing the rectangles costs less as one copy of their bounds:
    // each copy to the window waits for the window system's answer, while
    // copying a few more pixels there costs it less than that wait.
    bool showsAsOne() const;

private:
    std::array<DamageRect, kMaxRects + 1> m_rects;
    size_t m_count = 0;
};

class FrameRecord {
public:
    using Matrix = std::array<float, 16>;

    struct State {
        BlendMode blend = BlendMode::Disabled;
        bool scissor = false;
        int scissorX = 0, scissorY = 0, scissorW = 0, scissorH = 0;  // bottom-left origin
        bool operator==(const State& other) const;
    };

    struct Item {
        bool clear = false;
        float clearColor[4] = {0, 0, 0, 0};
        State state;
        // Corners relative to this matrix (a run) ...
        Matrix base{};
        TextureId texture = 0;
        uint64_t textureVersion = 0;
        // ... are vertices [first, first + count) of the record.
        size_t first = 0;
        size_t count = 0;
    };

    // Starts an empty record of a width x height window whose pixel camera
    // (one unit per pixel, origin top left) is not known yet.
    void reset(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The matrix under which a corner's x and y are its window pixel; runs
    // under another matrix are taken to cover the whole window.
    void setPixelBase(const float* matrix);

    void addClear(const State& state, const float (&color)[4]);
    void addRun(const State& state, const float* base, TextureId texture, uint64_t textureVersion,
                const BatchVertex* vertices, size_t count);

    size_t itemCount() const { return m_items.size(); }
    const Item& item(size_t i) const { return m_items[i]; }
    const BatchVertex* vertices(const Item& item) const { return m_vertices.data() + item.first; }
    // Window pixels an item can touch.
    DamageRect bounds(const Item& item) const { return boundsOf(item, 0, item.count); }
    // The part of the rectangle the window and the item's scissor let through.
    DamageRect clipped(const Item& item, DamageRect rect) const;
    // Whether the item writes every pixel of the rectangle whatever lies
    // beneath: a clear, or an unblended run holding an axis-aligned quad
    // over all of it. Whatever came before it there need not be drawn.
    bool covers(const Item& item, const DamageRect& rect) const;
    // The vertices of the item's triangles that can touch the rectangle, in
    // their order: the record's own when all of them can, else copied into
    // scratch. count is 0 when none can.
    const BatchVertex* trianglesMeeting(const Item& item, const DamageRect& rect,
                                        std::vector<BatchVertex>& scratch, size_t& count) const;
    // Appends the item's triangles cut to the rectangles (which must not
    // overlap), its own scissor and the window: whole where they lie inside
    // one, else the part inside as a fan, so that the pixels drawn are those
    // a scissor to each rectangle lets through. False, with nothing
    // appended, where a cut could not give the same pixels: a clear, corners
    // off the window's pixel plane, or a triangle to cut whose corners
    // differ in colour (bytes cannot hold the colour between them).
    bool appendCutTo(const Item& item, const DamageRect* rects, size_t rectCount,
                     std::vector<BatchVertex>& out) const;

    // The rectangles where this frame can differ from the earlier one of
    // the same window size; none when both drew the same. A blended piece
    // drawn at alpha 0 in both changes no pixel, however it moved.
    void damageSince(const FrameRecord& earlier, DamageList& damage) const;
    // Puts back the shown frame's corners of each piece (two triangles)
    // that only moved, every corner by less than the pixels along each axis
    // (texture coordinates, colour and depth as they were), so that the
    // piece stays where the window shows it until its moves add up. Only
    // items alike in kind, state, texture and size between the two are
    // looked at, in a frame of as many items. The count of pieces kept.
    size_t holdSmallMoves(const FrameRecord& shown, float pixels);
    // Whether every difference from the shown record is gentle: colours
    // only, or corners moved by less than the pixels. Texture coordinates,
    // depth, items and their states are to be alike; corners count as
    // pixels only under the pixel base.
    bool changesAreGentle(const FrameRecord& shown, float pixels) const;

private:
    DamageRect boundsOf(const Item& item, size_t first, size_t count) const;
    // Adds what differs between two items of the same kind, state and
    // texture triangle by triangle; true when they are of that sort.
    bool addChangedTriangles(const FrameRecord& earlier, const Item& before, const Item& after,
                             DamageList& damage) const;
    bool sameHeader(const Item& a, const Item& b) const;
    // Same size, as many items and the same pixel base: pieces of the two
    // can be compared item by item.
    bool comparableTo(const FrameRecord& shown) const;
    static bool quadCovers(const BatchVertex* v, const DamageRect& rect);

    int m_width = 0;
    int m_height = 0;
    bool m_pixelBaseKnown = false;
    Matrix m_pixelBase{};
    std::vector<Item> m_items;
    std::vector<BatchVertex> m_vertices;
};
