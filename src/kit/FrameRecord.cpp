#include "kit/FrameRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

DamageRect damageUnion(const DamageRect& a, const DamageRect& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool damageTouches(const DamageRect& a, const DamageRect& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Off the picture's plane a corner lands anywhere once projected.
bool offPlane(const BatchVertex& v) { return std::fabs(v.z) > 1e-4f; }

// Two triangles sharing the diagonal v0-v2 (v3 and v4 repeat its ends), v1
// and v5 the other corners of an upright rectangle with some width and
// height: the six corners a quad is gathered as.
bool isUprightQuadShape(const BatchVertex* v) {
    if (v[3].x != v[0].x || v[3].y != v[0].y || v[4].x != v[2].x || v[4].y != v[2].y) return false;
    const float ax = v[0].x, ay = v[0].y, bx = v[2].x, by = v[2].y;
    if (ax == bx || ay == by) return false;
    const bool oneWay = v[1].x == ax && v[1].y == by && v[5].x == bx && v[5].y == ay;
    const bool otherWay = v[1].x == bx && v[1].y == ay && v[5].x == ax && v[5].y == by;
    return oneWay || otherWay;
}

// Corners all at alpha 0: blended, with the texture's colour multiplied by
// theirs, such a piece leaves every pixel as it was wherever it lies.
bool unseen(const BatchVertex* v, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (v[i].a != 0) return false;
    return true;
}

}  // namespace

void DamageList::add(DamageRect rect) {
    if (rect.empty()) return;
    // Whatever the new rectangle touches is taken into it, repeatedly, as
    // the grown rectangle may reach further ones.
    bool grown = true;
    while (grown) {
        grown = false;
        for (size_t i = 0; i < m_count; ++i) {
            if (!damageTouches(m_rects[i], rect)) continue;
            rect = damageUnion(m_rects[i], rect);
            m_rects[i] = m_rects[--m_count];
            grown = true;
            break;
        }
    }
    m_rects[m_count++] = rect;
    if (m_count <= kMaxRects) return;
    size_t bestA = 0, bestB = 1;
    long bestWaste = -1;
    for (size_t a = 0; a < m_count; ++a) {
        for (size_t b = a + 1; b < m_count; ++b) {
            const long waste = damageUnion(m_rects[a], m_rects[b]).area() - m_rects[a].area() - m_rects[b].area();
            if (bestWaste < 0 || waste < bestWaste) {
                bestWaste = waste;
                bestA = a;
                bestB = b;
            }
        }
    }
    const DamageRect merged = damageUnion(m_rects[bestA], m_rects[bestB]);
    m_rects[bestB] = m_rects[--m_count];
    m_rects[bestA] = merged;
    // The merged rectangle may now touch another: add it again.
    const DamageRect again = m_rects[bestA];
    m_rects[bestA] = m_rects[--m_count];
    add(again);
}

long DamageList::area() const {
    long total = 0;
    for (size_t i = 0; i < m_count; ++i) total += m_rects[i].area();
    return total;
}

DamageRect DamageList::bounds() const {
    if (m_count == 0) return {};
    DamageRect all = m_rects[0];
    for (size_t i = 1; i < m_count; ++i) all = damageUnion(all, m_rects[i]);
    return all;
}

bool DamageList::showsAsOne() const {
    // Up to this many pixels copied for nothing cost the window system about
    // what one more round trip to it does; one copy saves a round trip for
    // every rectangle but one.
    constexpr long kFreePixels = 65536;
    if (m_count < 2) return true;
    const long total = area();
    return bounds().area() - total <= std::max(total, kFreePixels * long(m_count - 1));
}

bool FrameRecord::State::operator==(const State& other) const {
    if (blend != other.blend || scissor != other.scissor) return false;
    return !scissor || (scissorX == other.scissorX && scissorY == other.scissorY && scissorW == other.scissorW &&
                        scissorH == other.scissorH);
}

void FrameRecord::reset(int width, int height) {
    m_width = width;
    m_height = height;
    m_pixelBaseKnown = false;
    m_items.clear();
    m_vertices.clear();
}

void FrameRecord::setPixelBase(const float* matrix) {
    std::copy(matrix, matrix + 16, m_pixelBase.begin());
    m_pixelBaseKnown = true;
}

void FrameRecord::addClear(const State& state, const float (&color)[4]) {
    Item item;
    item.clear = true;
    std::copy(color, color + 4, item.clearColor);
    item.state = state;
    item.first = m_vertices.size();
    m_items.push_back(item);
}

void FrameRecord::addRun(const State& state, const float* base, TextureId texture, uint64_t textureVersion,
                         const BatchVertex* vertices, size_t count) {
    Item item;
    item.state = state;
    std::copy(base, base + 16, item.base.begin());
    item.texture = texture;
    item.textureVersion = textureVersion;
    item.first = m_vertices.size();
    item.count = count;
    m_vertices.insert(m_vertices.end(), vertices, vertices + count);
    m_items.push_back(item);
}

DamageRect FrameRecord::clipped(const Item& item, DamageRect rect) const {
    rect.x0 = std::max(rect.x0, 0);
    rect.y0 = std::max(rect.y0, 0);
    rect.x1 = std::min(rect.x1, m_width);
    rect.y1 = std::min(rect.y1, m_height);
    if (item.state.scissor) {
        const State& s = item.state;
        rect.x0 = std::max(rect.x0, s.scissorX);
        rect.x1 = std::min(rect.x1, s.scissorX + s.scissorW);
        rect.y0 = std::max(rect.y0, m_height - (s.scissorY + s.scissorH));
        rect.y1 = std::min(rect.y1, m_height - s.scissorY);
    }
    return rect;
}

DamageRect FrameRecord::boundsOf(const Item& item, size_t first, size_t count) const {
    const DamageRect window{0, 0, m_width, m_height};
    if (item.clear || !m_pixelBaseKnown || item.base != m_pixelBase) return clipped(item, window);
    if (count == 0) return {};
    const BatchVertex* v = m_vertices.data() + item.first + first;
    float minX = v[0].x, maxX = v[0].x, minY = v[0].y, maxY = v[0].y;
    for (size_t i = 0; i < count; ++i) {
        // Off the picture's plane a corner lands anywhere once projected.
        if (std::fabs(v[i].z) > 1e-4f || !std::isfinite(v[i].x) || !std::isfinite(v[i].y))
            return clipped(item, window);
        minX = std::min(minX, v[i].x);
        maxX = std::max(maxX, v[i].x);
        minY = std::min(minY, v[i].y);
        maxY = std::max(maxY, v[i].y);
    }
    if (maxX - minX > 1e6f || maxY - minY > 1e6f) return clipped(item, window);
    // A pixel's worth around: rounding at the edges never reaches further.
    return clipped(item, {int(std::floor(minX)) - 1, int(std::floor(minY)) - 1, int(std::ceil(maxX)) + 1,
                          int(std::ceil(maxY)) + 1});
}

bool FrameRecord::quadCovers(const BatchVertex* v, const DamageRect& rect) {
    // An upright quad's two triangles leave no pixel inside it unwritten.
    if (!isUprightQuadShape(v)) return false;
    for (int i = 0; i < 6; ++i) {
        if (std::fabs(v[i].z) > 1e-4f || !std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return false;
    }
    const float ax = v[0].x, ay = v[0].y, bx = v[2].x, by = v[2].y;
    // A pixel is written when its centre lies inside: edges on the
    // rectangle's own border leave half a pixel to spare for rounding.
    return std::min(ax, bx) <= float(rect.x0) && std::max(ax, bx) >= float(rect.x1) &&
           std::min(ay, by) <= float(rect.y0) && std::max(ay, by) >= float(rect.y1);
}

bool FrameRecord::covers(const Item& item, const DamageRect& rect) const {
    if (rect.empty()) return false;
    // The item's scissor must let all of the rectangle through.
    const DamageRect open = clipped(item, rect);
    if (open.x0 != rect.x0 || open.y0 != rect.y0 || open.x1 != rect.x1 || open.y1 != rect.y1) return false;
    if (item.clear) return true;
    if (item.state.blend != BlendMode::Disabled || !m_pixelBaseKnown || item.base != m_pixelBase) return false;
    const BatchVertex* v = vertices(item);
    for (size_t q = 0; q + 6 <= item.count; q += 6) {
        if (quadCovers(v + q, rect)) return true;
    }
    return false;
}

const BatchVertex* FrameRecord::trianglesMeeting(const Item& item, const DamageRect& rect,
                                               std::vector<BatchVertex>& scratch, size_t& count) const {
    const BatchVertex* v = vertices(item);
    // Copied only from the first triangle left out: until then the record's
    // own vertices serve.
    bool copying = false;
    for (size_t i = 0; i + 3 <= item.count; i += 3) {
        if (!boundsOf(item, i, 3).meets(rect)) {
            if (!copying) scratch.assign(v, v + i);
            copying = true;
        } else if (copying) {
            scratch.insert(scratch.end(), v + i, v + i + 3);
        }
    }
    if (!copying) {
        count = item.count;
        return v;
    }
    count = scratch.size();
    return scratch.data();
}

namespace {

// A triangle's corner while it is cut, in doubles so that a cut corner
// interpolates its texture place as closely as the driver will.
struct CutCorner {
    double x, y, z, u, v;
};

bool cornerBefore(const CutCorner& a, const CutCorner& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

// Where the edge a-b crosses the line at `at` along x (alongX) or y; taken
// from the same end whichever way the edge is walked, so that two triangles
// sharing the edge get the very same corner there.
CutCorner crossing(CutCorner a, CutCorner b, double at, bool alongX) {
    if (cornerBefore(b, a)) std::swap(a, b);
    const double from = alongX ? a.x : a.y;
    const double to = alongX ? b.x : b.y;
    const double t = (at - from) / (to - from);
    CutCorner c{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.u + t * (b.u - a.u),
                a.v + t * (b.v - a.v)};
    (alongX ? c.x : c.y) = at;
    return c;
}

// Keeps the part of the polygon on one side of a line: x >= at (keepAbove,
// alongX), x <= at, or the same along y. A triangle cut by the four sides
// of a rectangle has at most seven corners.
constexpr size_t kMaxCutCorners = 8;

size_t cutPolygon(const CutCorner* in, size_t n, CutCorner* out, double at, bool alongX, bool keepAbove) {
    auto inside = [&](const CutCorner& c) {
        const double value = alongX ? c.x : c.y;
        return keepAbove ? value >= at : value <= at;
    };
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        const CutCorner& a = in[i];
        const CutCorner& b = in[(i + 1) % n];
        const bool aIn = inside(a);
        const bool bIn = inside(b);
        if (aIn) out[kept++] = a;
        if (aIn != bIn && kept < kMaxCutCorners) out[kept++] = crossing(a, b, at, alongX);
    }
    return kept;
}

bool sameColour(const BatchVertex& a, const BatchVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// An upright quad in one colour whose texture place follows x and y alone,
// as a picture's quad does.
bool isUprightQuad(const BatchVertex* v) {
    if (!isUprightQuadShape(v)) return false;
    if (v[3].u != v[0].u || v[3].v != v[0].v || v[4].u != v[2].u || v[4].v != v[2].v) return false;
    // Opposite corners sum alike: the two triangles lie in one plane.
    if (v[1].u + v[5].u != v[0].u + v[2].u || v[1].v + v[5].v != v[0].v + v[2].v) return false;
    if (v[1].z + v[5].z != v[0].z + v[2].z) return false;
    for (int i = 1; i < 6; ++i) {
        if (!sameColour(v[i], v[0])) return false;
    }
    return true;
}

// The part of such a quad inside the rectangle, as a quad of the same
// shape: two triangles again, where cutting each triangle would give a fan
// whose inner edges the renderer shades twice.
void appendUprightQuadCut(const BatchVertex* v, double x0, double y0, double x1, double y1,
                          std::vector<BatchVertex>& out) {
    const double ax = v[0].x, ay = v[0].y, bx = v[2].x, by = v[2].y;
    // v1 shares its x with v0 or its y: the other corner of the pair gives
    // the other direction.
    const BatchVertex& sameX = v[1].x == v[0].x ? v[1] : v[5];
    const BatchVertex& sameY = v[1].x == v[0].x ? v[5] : v[1];
    auto at = [&](double x, double y) {
        const double tx = (x - ax) / (bx - ax);
        const double ty = (y - ay) / (by - ay);
        BatchVertex corner = v[0];
        corner.x = float(x);
        corner.y = float(y);
        corner.z = float(v[0].z + tx * (double(sameY.z) - v[0].z) + ty * (double(sameX.z) - v[0].z));
        corner.u = float(v[0].u + tx * (double(sameY.u) - v[0].u) + ty * (double(sameX.u) - v[0].u));
        corner.v = float(v[0].v + tx * (double(sameY.v) - v[0].v) + ty * (double(sameX.v) - v[0].v));
        return corner;
    };
    // Each corner keeps its side of the quad.
    const double nax = ax < bx ? x0 : x1, nbx = ax < bx ? x1 : x0;
    const double nay = ay < by ? y0 : y1, nby = ay < by ? y1 : y0;
    const BatchVertex a = at(nax, nay);
    const BatchVertex b = at(nbx, nby);
    const BatchVertex c1 = v[1].x == v[0].x ? at(nax, nby) : at(nbx, nay);
    const BatchVertex c5 = v[1].x == v[0].x ? at(nbx, nay) : at(nax, nby);
    for (const BatchVertex& corner : {a, c1, b, a, b, c5}) out.push_back(corner);
}

}  // namespace

bool FrameRecord::appendCutTo(const Item& item, const DamageRect* rects, size_t rectCount,
                              std::vector<BatchVertex>& out) const {
    if (item.clear) return false;
    if (item.count < 3) return true;
    // The rectangles as the item's scissor and the window leave them, and
    // only those it can reach.
    DamageRect open[DamageList::kMaxRects];
    size_t openCount = 0;
    const DamageRect reach = bounds(item);
    for (size_t r = 0; r < rectCount && openCount < DamageList::kMaxRects; ++r) {
        const DamageRect rect = clipped(item, rects[r]);
        if (!rect.empty() && rect.meets(reach)) open[openCount++] = rect;
    }
    if (openCount == 0) return true;
    if (!m_pixelBaseKnown || item.base != m_pixelBase) return false;
    const size_t start = out.size();
    const BatchVertex* v = vertices(item);
    for (size_t i = 0; i + 3 <= item.count; i += 3) {
        const BatchVertex* t = v + i;
        if (offPlane(t[0]) || offPlane(t[1]) || offPlane(t[2])) {
            out.resize(start);
            return false;
        }
        if (i % 6 == 0 && i + 6 <= item.count && !offPlane(t[3]) && !offPlane(t[4]) && !offPlane(t[5]) &&
            isUprightQuad(t)) {
            const float qx0 = std::min(t[0].x, t[2].x), qx1 = std::max(t[0].x, t[2].x);
            const float qy0 = std::min(t[0].y, t[2].y), qy1 = std::max(t[0].y, t[2].y);
            for (size_t r = 0; r < openCount; ++r) {
                const DamageRect& rect = open[r];
                const double x0 = std::max(double(qx0), double(rect.x0)), x1 = std::min(double(qx1), double(rect.x1));
                const double y0 = std::max(double(qy0), double(rect.y0)), y1 = std::min(double(qy1), double(rect.y1));
                if (!(x0 < x1 && y0 < y1)) continue;
                if (x0 == qx0 && x1 == qx1 && y0 == qy0 && y1 == qy1) {
                    out.insert(out.end(), t, t + 6);
                } else {
                    appendUprightQuadCut(t, x0, y0, x1, y1, out);
                }
            }
            i += 3;
            continue;
        }
        const float minX = std::min({t[0].x, t[1].x, t[2].x});
        const float maxX = std::max({t[0].x, t[1].x, t[2].x});
        const float minY = std::min({t[0].y, t[1].y, t[2].y});
        const float maxY = std::max({t[0].y, t[1].y, t[2].y});
        for (size_t r = 0; r < openCount; ++r) {
            const DamageRect& rect = open[r];
            // A pixel is drawn when its centre is inside: a triangle off the
            // rectangle's edges draws none of its pixels, one within them
            // exactly those the scissor would let through.
            if (!(maxX > float(rect.x0) && minX < float(rect.x1) && maxY > float(rect.y0) && minY < float(rect.y1)))
                continue;
            if (minX >= float(rect.x0) && maxX <= float(rect.x1) && minY >= float(rect.y0) &&
                maxY <= float(rect.y1)) {
                out.insert(out.end(), t, t + 3);
                continue;
            }
            if (!sameColour(t[0], t[1]) || !sameColour(t[0], t[2])) {
                out.resize(start);
                return false;
            }
            CutCorner a[kMaxCutCorners];
            CutCorner b[kMaxCutCorners];
            for (int k = 0; k < 3; ++k) a[k] = {t[k].x, t[k].y, t[k].z, t[k].u, t[k].v};
            size_t n = 3;
            n = cutPolygon(a, n, b, rect.x0, true, true);
            n = cutPolygon(b, n, a, rect.x1, true, false);
            n = cutPolygon(a, n, b, rect.y0, false, true);
            n = cutPolygon(b, n, a, rect.y1, false, false);
            for (size_t k = 1; k + 1 < n; ++k) {
                for (const CutCorner* c : {&a[0], &a[k], &a[k + 1]}) {
                    BatchVertex corner = t[0];
                    corner.x = float(c->x);
                    corner.y = float(c->y);
                    corner.z = float(c->z);
                    corner.u = float(c->u);
                    corner.v = float(c->v);
                    out.push_back(corner);
                }
            }
        }
    }
    return true;
}

bool FrameRecord::sameHeader(const Item& a, const Item& b) const {
    if (a.clear != b.clear || !(a.state == b.state)) return false;
    if (a.clear) return std::memcmp(a.clearColor, b.clearColor, sizeof a.clearColor) == 0;
    return a.texture == b.texture && a.textureVersion == b.textureVersion && a.base == b.base;
}

bool FrameRecord::addChangedTriangles(const FrameRecord& earlier, const Item& before, const Item& after,
                                      DamageList& damage) const {
    if (!sameHeader(before, after)) return false;
    if (after.clear) return true;
    // Two triangles at a time: a quad's pair, or a piece of text.
    constexpr size_t kStep = 6;
    const size_t common = std::min(before.count, after.count);
    const BatchVertex* old = earlier.vertices(before);
    const BatchVertex* now = vertices(after);
    // A twinkling star that has faded out may go on moving unseen.
    const bool blended = after.state.blend != BlendMode::Disabled;
    for (size_t i = 0; i < common; i += kStep) {
        const size_t n = std::min(kStep, common - i);
        if (std::memcmp(old + i, now + i, n * sizeof(BatchVertex)) == 0) continue;
        if (blended && unseen(old + i, n) && unseen(now + i, n)) continue;
        damage.add(earlier.boundsOf(before, i, n));
        damage.add(boundsOf(after, i, n));
    }
    if (before.count > common) damage.add(earlier.boundsOf(before, common, before.count - common));
    if (after.count > common) damage.add(boundsOf(after, common, after.count - common));
    return true;
}

bool FrameRecord::comparableTo(const FrameRecord& shown) const {
    return shown.m_width == m_width && shown.m_height == m_height && shown.m_items.size() == m_items.size() &&
           m_pixelBaseKnown && shown.m_pixelBaseKnown && shown.m_pixelBase == m_pixelBase;
}

size_t FrameRecord::holdSmallMoves(const FrameRecord& shown, float pixels) {
    if (!(pixels > 0.0f) || !comparableTo(shown)) return 0;
    auto movedLess = [pixels](const BatchVertex& a, const BatchVertex& b) {
        return std::fabs(a.x - b.x) < pixels && std::fabs(a.y - b.y) < pixels && a.z == b.z && a.u == b.u &&
               a.v == b.v && a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    constexpr size_t kStep = 6;
    size_t held = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& before = shown.m_items[i];
        const Item& after = m_items[i];
        // Corners are window pixels only under the pixel base.
        if (after.clear || before.count != after.count || !sameHeader(before, after) || after.base != m_pixelBase)
            continue;
        const BatchVertex* old = shown.vertices(before);
        BatchVertex* now = m_vertices.data() + after.first;
        for (size_t k = 0; k + kStep <= after.count; k += kStep) {
            if (std::memcmp(old + k, now + k, kStep * sizeof(BatchVertex)) == 0) continue;
            bool near = true;
            for (size_t c = 0; near && c < kStep; ++c) near = movedLess(old[k + c], now[k + c]);
            if (!near) continue;
            std::copy(old + k, old + k + kStep, now + k);
            ++held;
        }
    }
    return held;
}

bool FrameRecord::changesAreGentle(const FrameRecord& shown, float pixels) const {
    if (!comparableTo(shown)) return false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& before = shown.m_items[i];
        const Item& after = m_items[i];
        if (before.count != after.count || !sameHeader(before, after)) return false;
        if (after.clear) continue;
        const bool inPixels = after.base == m_pixelBase;
        const BatchVertex* old = shown.vertices(before);
        const BatchVertex* now = vertices(after);
        for (size_t k = 0; k < after.count; ++k) {
            const BatchVertex& a = old[k];
            const BatchVertex& b = now[k];
            if (a.z != b.z || a.u != b.u || a.v != b.v) return false;
            if (a.x == b.x && a.y == b.y) continue;
            if (!inPixels || !(std::fabs(a.x - b.x) < pixels) || !(std::fabs(a.y - b.y) < pixels)) return false;
        }
    }
    return true;
}

void FrameRecord::damageSince(const FrameRecord& earlier, DamageList& damage) const {
    damage.clear();
    if (earlier.m_width != m_width || earlier.m_height != m_height) {
        damage.add({0, 0, m_width, m_height});
        return;
    }
    const size_t before = earlier.m_items.size();
    const size_t after = m_items.size();
    auto addWhole = [&](const FrameRecord& record, const Item& item) {
        damage.add(record.boundsOf(item, 0, item.count));
    };
    if (before == after) {
        for (size_t i = 0; i < after; ++i) {
            if (addChangedTriangles(earlier, earlier.m_items[i], m_items[i], damage)) continue;
            addWhole(earlier, earlier.m_items[i]);
            addWhole(*this, m_items[i]);
        }
        return;
    }
    // Items added or removed: the runs alike at both ends are compared in
    // pairs, everything between them is taken whole.
    size_t head = 0;
    while (head < before && head < after &&
           addChangedTriangles(earlier, earlier.m_items[head], m_items[head], damage))
        ++head;
    size_t tail = 0;
    while (tail < before - head && tail < after - head &&
           addChangedTriangles(earlier, earlier.m_items[before - 1 - tail], m_items[after - 1 - tail], damage))
        ++tail;
    for (size_t i = head; i < before - tail; ++i) addWhole(earlier, earlier.m_items[i]);
    for (size_t i = head; i < after - tail; ++i) addWhole(*this, m_items[i]);
}
