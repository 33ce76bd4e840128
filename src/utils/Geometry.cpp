/*
 * Plain-geometry and colour helpers on 32-bit floats. Angles are converted with a fixed
 * degrees-per-radian factor, rectangle tests use only the x, y, width and height fields, and
 * colours are blended one byte channel at a time. No function keeps state between calls.
 */
#include "utils/Geometry.h"

#include <algorithm>
#include <cmath>

#include "utils/StringUtils.h"

namespace {

const float kPi = 3.14159265358979323846f;
const float kDegreesPerRadian = 180.0f / kPi;

}  // namespace

float normalizeAngle(float& angle) {
    float sign = angle > 0 ? 1.0f : (angle < 0 ? -1.0f : 0.0f);
    // Whole turns are removed toward zero, leaving a value in (-360, 360) with the sign of the
    // angle: -370 gives -10, which then becomes 350.
    float r = angle - std::floor(std::fabs(angle) / 360.0f) * 360.0f * sign;
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 rounds to 360 in single precision.
    if (r >= 360.0f) r -= 360.0f;
    angle = r;
    return angle;
}

ofPoint angleToVector(float angle) {
    float a = angle * kPi / 180.0f;
    return ofPoint(std::cos(a), std::sin(a), 0.0f);
}

float vectorAngle(const ofPoint& v) {
    float degrees = std::atan2(v.y, v.x) * kDegreesPerRadian;
    // atan2 can answer -pi, as for (-1, -0). That scales to about -180 and is moved to +180 to
    // keep the range open at -180.
    return degrees <= -180.0f ? degrees + 360.0f : degrees;
}

float angleBetween(const ofPoint& a, const ofPoint& b) {
    // This is atan2 of the cross and dot products: a = (0, 1) and b = (1, 0) give atan2(1, 0),
    // which is 90 degrees.
    return std::atan2(b.x * a.y - b.y * a.x, a.x * b.x + a.y * b.y) * kDegreesPerRadian;
}

ofPoint lerpPoint(const ofPoint& start, const ofPoint& end, float t) {
    return ofPoint(start.x + (end.x - start.x) * t, start.y + (end.y - start.y) * t, start.z);
}

ofPoint normalizeVector(const ofPoint& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y);
    return ofPoint(v.x / length, v.y / length, 0.0f);
}

ofPoint rectCenter(const ofRectangle& r) {
    return ofPoint(r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0.0f);
}

bool rectsOverlap(const ofRectangle& a, const ofRectangle& b) {
    // Twice the distance between the centres is compared with the sum of the sizes, which avoids
    // halving. (0, 0, 10, 10) and (10, 0, 10, 10) give 20 < 20, which is false, as they only
    // touch.
    return std::fabs((2.0f * b.x + b.width) - (2.0f * a.x + a.width)) < b.width + a.width &&
           std::fabs((2.0f * b.y + b.height) - (2.0f * a.y + a.height)) < b.height + a.height;
}

ofRectangle intersectRects(const ofRectangle& a, const ofRectangle& b) {
    const float left = std::max(a.x, b.x);
    const float top = std::max(a.y, b.y);
    const float right = std::min(a.x + a.width, b.x + b.width);
    const float bottom = std::min(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top) return ofRectangle();
    return ofRectangle(left, top, right - left, bottom - top);
}

float overlapArea(const ofRectangle& a, const ofRectangle& b) {
    const ofRectangle common = intersectRects(a, b);
    return common.width * common.height;
}

ofRectangle uniteRects(const ofRectangle& a, const ofRectangle& b) {
    const auto empty = [](const ofRectangle& r) { return r.width <= 0.0f || r.height <= 0.0f; };
    if (empty(b)) return empty(a) ? ofRectangle() : a;
    if (empty(a)) return b;
    const float left = std::min(a.x, b.x);
    const float top = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width);
    const float bottom = std::max(a.y + a.height, b.y + b.height);
    return ofRectangle(left, top, right - left, bottom - top);
}

uint32_t parseHexColor(const std::string& text, uint32_t defaultColor) {
    if (text.empty()) return defaultColor;
    bool ok = false;
    uint32_t value = parseHexUInt(text, ok);
    return ok ? value : defaultColor;
}

uint32_t lerpColor(uint32_t from, uint32_t to, float t) {
    uint32_t out = 0;
    // Channels run from alpha (bits 24 to 31) down to blue, and a negative difference blends
    // downward. Alpha from 0xFF to 0x00 with t 0.5 gives trunc(127.5) = 0x7F. With t 2 it gives
    // -255, whose low byte is 0x01.
    for (int shift = 24; shift >= 0; shift -= 8) {
        int f = static_cast<int>((from >> shift) & 0xff);
        int d = static_cast<int>((to >> shift) & 0xff) - f;
        float v = std::trunc(static_cast<float>(f) + static_cast<float>(d) * t);
        // Out-of-range factors still keep the low 8 bits; values no integer can
        // hold give 0 rather than an undefined conversion.
        long long whole = std::isfinite(v) && std::fabs(v) < 1e18f ? static_cast<long long>(v) : 0;
        out |= (static_cast<uint32_t>(whole) & 0xffu) << shift;
    }
    return out;
}

float floatSin(float radians) { return std::sin(radians); }
float floatCos(float radians) { return std::cos(radians); }
float floatTan(float radians) { return std::tan(radians); }
