/*
 * These functions do column-vector arithmetic on the six-float matrix. The translate, rotate and
 * scale helpers each right-multiply by an elementary matrix, and the other functions read the same
 * element layout.
 */
#include "utils/AffineTransform.h"

#include <algorithm>
#include <cmath>

ofPoint transformPoint(const ofPoint& p, const AffineTransform& m) {
    return ofPoint(m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty, 0.0f);
}

ofRectangle transformRect(const ofRectangle& r, const AffineTransform& m) {
    const ofPoint corners[4] = {
        transformPoint(ofPoint(r.x, r.y), m),
        transformPoint(ofPoint(r.x + r.width, r.y), m),
        transformPoint(ofPoint(r.x + r.width, r.y + r.height), m),
        transformPoint(ofPoint(r.x, r.y + r.height), m),
    };
    // Starting from the first corner needs no sentinel values; rotating a 10 by 20 box at the
    // origin by 90° gives x from −20 to 0 and y from 0 to 10.
    float left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const ofPoint& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return ofRectangle(left, top, right - left, bottom - top);
}

AffineTransform invertTransform(const AffineTransform& m) {
    const float det = m.a * m.d - m.c * m.b;
    AffineTransform r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    // The translation is minus the inverse linear part applied to (tx, ty): a scale of 2 with tx
    // 10 inverts to a 0.5 and tx −5.
    r.tx = (m.c * m.ty - m.d * m.tx) / det;
    r.ty = (m.b * m.tx - m.a * m.ty) / det;
    return r;
}

AffineTransform translateTransform(const AffineTransform& m, float x, float y) {
    AffineTransform r = m;
    // The new origin is the old matrix applied to (x, y), so the step is measured along the
    // matrix's own axes.
    r.tx = m.a * x + m.c * y + m.tx;
    r.ty = m.b * x + m.d * y + m.ty;
    return r;
}

AffineTransform rotateTransform(const AffineTransform& m, float radians) {
    const float s = std::sin(radians);
    const float k = std::cos(radians);
    AffineTransform r = m;
    // The columns (a, b) and (c, d) turn by the angle; the translation is unchanged.
    r.a = m.a * k + m.c * s;
    r.b = m.b * k + m.d * s;
    r.c = m.c * k - m.a * s;
    r.d = m.d * k - m.b * s;
    return r;
}

AffineTransform scaleTransform(const AffineTransform& m, float sx, float sy) {
    AffineTransform r = m;
    r.a = m.a * sx;
    r.b = m.b * sx;
    r.c = m.c * sy;
    r.d = m.d * sy;
    return r;
}

AffineTransform concatTransforms(const AffineTransform& outer, const AffineTransform& inner) {
    AffineTransform r;
    r.a = outer.a * inner.a + outer.c * inner.b;
    r.b = outer.b * inner.a + outer.d * inner.b;
    r.c = outer.a * inner.c + outer.c * inner.d;
    r.d = outer.b * inner.c + outer.d * inner.d;
    // inner's translation passes through outer's linear part before outer's own translation is
    // added.
    r.tx = outer.a * inner.tx + outer.c * inner.ty + outer.tx;
    r.ty = outer.b * inner.tx + outer.d * inner.ty + outer.ty;
    return r;
}

std::array<float, 16> initTransformMatrix(const AffineTransform& m) {
    std::array<float, 16> out{};
    out[0] = m.a;
    out[1] = m.b;
    out[4] = m.c;
    out[5] = m.d;
    // Column 0 holds a and b, column 1 holds c and d, and column 3 holds the translation; z and w
    // stay as in the identity.
    out[10] = 1.0f;
    out[12] = m.tx;
    out[13] = m.ty;
    out[15] = 1.0f;
    return out;
}
