#pragma once
// 2-D affine matrices of six floats a, b, c, d, tx, ty, mapping (x, y) to
// (a·x + c·y + tx, b·x + d·y + ty): a widget's local-to-parent transform, the
// application's design-to-window transform, and the small functions that
// build, combine, invert and apply them.

#include <array>

#include "utils/ofTypes.h"

struct AffineTransform {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    bool operator!=(const AffineTransform& o) const { return !(*this == o); }
};

// The point through the matrix; z becomes 0.
ofPoint transformPoint(const ofPoint& point, const AffineTransform& m);
// The axis-aligned box around the rectangle's four transformed corners.
ofRectangle transformRect(const ofRectangle& rect, const AffineTransform& m);
// The inverse; a singular matrix (a zero scale) gives infinities.
AffineTransform invertTransform(const AffineTransform& m);
// The matrix followed by a translation, a rotation or a scale in its own
// (local) space, as the graphics library's matrix stack composes them.
AffineTransform translateTransform(const AffineTransform& m, float x, float y);
AffineTransform rotateTransform(const AffineTransform& m, float radians);
AffineTransform scaleTransform(const AffineTransform& m, float sx, float sy);
// outer after inner: a point goes through inner first. A child's matrix with
// its parent's as outer maps the child's space into the grandparent's.
AffineTransform concatTransforms(const AffineTransform& outer, const AffineTransform& inner);
// The 4x4 column-major matrix the graphics library multiplies onto its stack.
std::array<float, 16> initTransformMatrix(const AffineTransform& m);
