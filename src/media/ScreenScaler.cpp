/*
 * Recomputes the design-to-window mapping whenever the window, design or content size changes, and
 * converts points, rectangles and clips with it. update keeps designWidth x viewScale x
 * contentScale within the usable width (and likewise the height), splitting the leftover by the
 * alignment nibbles. Conversions to design units divide by viewScale and contentScale, so update
 * and setContentScale refuse inputs that would make either of them zero.
 */
#include "media/ScreenScaler.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "kit/ofGraphics.h"
#include "utils/Geometry.h"

namespace {

// Where a span of `scaled` pixels starts inside `usable` pixels for one
// nibble of the alignment word (1 near edge, 3 far edge, else centred).
uint32_t alignedOffset(uint32_t nibble, uint32_t usable, uint32_t scaled) {
    // Rounding can make the scaled span a pixel wider than the window; the
    // unsigned subtraction must not wrap round then.
    const uint32_t spare = usable > scaled ? usable - scaled : 0;
    // Example: usable 1000 and scaled 800 give 0 for nibble 1, 200 for nibble 3 and 100 for any
    // other.
    if (nibble == 1) return 0;
    if (nibble == 3) return spare;
    return spare / 2;
}

}  // namespace

ScreenScaler& ScreenScaler::instance() {
    // Allocated and never deleted, so it is never destroyed at exit.
    static ScreenScaler* scaler = new ScreenScaler();
    return *scaler;
}

void ScreenScaler::setWindowSize(uint32_t width, uint32_t height) {
    windowWidth = width;
    windowHeight = height;
    // An inset as large as the window leaves no usable area instead of wrapping round.
    usableWidth = windowWidth > insetX ? windowWidth - insetX : 0;
    usableHeight = windowHeight > insetY ? windowHeight - insetY : 0;
    update();
    // The first size sends no resize event; every later one does, even with unchanged numbers.
    if (firstResize) {
        firstResize = false;
        return;
    }
    sendEventByName(event_screen_resized, this);
}

void ScreenScaler::setDesignSize(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return;
    designWidth = width;
    designHeight = height;
    update();
}

void ScreenScaler::setContentScale(uint32_t imageSetWidth, uint32_t imageSetHeight) {
    if (designWidth == 0 || designHeight == 0) return;
    const float scale = std::min(static_cast<float>(imageSetWidth) / static_cast<float>(designWidth),
                                 static_cast<float>(imageSetHeight) / static_cast<float>(designHeight));
    // A zero scale would divide every later conversion by zero.
    if (!(scale > 0.0f) || scale == contentScale) return;
    contentScale = scale;
    update();
}

void ScreenScaler::update() {
    // A minimised window has no area: a view scale of 0 would send every
    // later conversion to infinity, so the last good mapping stays.
    if (designWidth == 0 || designHeight == 0 || !hasArea()) return;
    const float sx = static_cast<float>(usableWidth) / static_cast<float>(designWidth);
    const float sy = static_cast<float>(usableHeight) / static_cast<float>(designHeight);
    // Example: usable 1920x1080, design 1024x768 and content scale 2 give sx 1.875 and sy 1.40625;
    // the smaller divided by 2 is view scale 0.703125, the scaled span is 1440x1080, and the
    // centred offsets are 240 and 0.
    viewScale = (sx > sy ? sy : sx) / contentScale;
    const auto scaledWidth = static_cast<uint32_t>(static_cast<float>(designWidth) * viewScale * contentScale);
    const auto scaledHeight = static_cast<uint32_t>(static_cast<float>(designHeight) * viewScale * contentScale);
    offsetX = alignedOffset(alignment & 0x0F, usableWidth, scaledWidth);
    offsetY = alignedOffset((alignment & 0xF0) >> 4, usableHeight, scaledHeight);
}

ofPoint ScreenScaler::toDesignPoint(const ofPoint& windowPoint) const {
    // Inverse of toWindowRect: removes the letterbox offset, then undoes both scales.
    return ofPoint((windowPoint.x - static_cast<float>(offsetX)) / viewScale / contentScale,
                   (windowPoint.y - static_cast<float>(offsetY)) / viewScale / contentScale, 0.0f);
}

ofRectangle ScreenScaler::toWindowRect(const ofRectangle& r) const {
    const float s = viewScale * contentScale;
    return ofRectangle(static_cast<float>(offsetX) + r.x * s, static_cast<float>(offsetY) + r.y * s, r.width * s,
                       r.height * s);
}

ofRectangle ScreenScaler::toDesignRect(const ofRectangle& r) const {
    return ofRectangle((r.x - static_cast<float>(offsetX)) / viewScale / contentScale,
                       (r.y - static_cast<float>(offsetY)) / viewScale / contentScale,
                       r.width / viewScale / contentScale, r.height / viewScale / contentScale);
}

AffineTransform ScreenScaler::drawTransform() const {
    AffineTransform m;
    if (offsetX != 0 || offsetY != 0)
        m = translateTransform(m, static_cast<float>(offsetX), static_cast<float>(offsetY));
    if (viewScale != 1.0f) m = scaleTransform(m, viewScale, viewScale);
    return m;
}

void ScreenScaler::applyDrawTransform() const { ofMultMatrix(initTransformMatrix(drawTransform()).data()); }

void ScreenScaler::drawRect(float x, float y, float w, float h) const {
    const float c = contentScale;
    // Applies only the content scale; the view scale and offsets come from the draw transform
    // already applied.
    ofRect(x * c, y * c, w * c, h * c);
}

void ScreenScaler::pushDesignScissor() const {
    // Dropping the active clip first means pushScissor finds nothing to intersect with, so a
    // parent's clip does not narrow the design rectangle.
    ofDisableScissor();
    if (designWidth > 0 && designHeight > 0 && hasArea())
        pushScissor(ofRectangle(0.0f, 0.0f, static_cast<float>(designWidth), static_cast<float>(designHeight)));
}

void ScreenScaler::pushScissor(const ofRectangle& designRect) const {
    ofRectangle r = toWindowRect(designRect);
    ofRectangle active;
    // Clips nest: the new rectangle is cut down to the active one and never widened.
    if (ofGetScissor(active)) r = intersectRects(r, active);
    ofPushScissor(static_cast<float>(usableHeight), r);
}
