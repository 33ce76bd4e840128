#pragma once
// Angles, vectors, rectangles and ARGB colour words. Angles are in degrees
// unless named otherwise; all arithmetic is in 32-bit floats. Colour words are
// 0xAARRGGBB.

#include <cstdint>
#include <string>

#include "utils/ofTypes.h"

// Wraps angle into [0, 360) in place and returns it: 370 -> 10, -10 -> 350.
float normalizeAngle(float& angle);
// (cos a, sin a, 0) for the angle in degrees.
ofPoint angleToVector(float angle);
// Direction of v in degrees, in (-180, 180].
float vectorAngle(const ofPoint& v);
// Signed angle in degrees that turns direction b onto direction a.
float angleBetween(const ofPoint& a, const ofPoint& b);
// start + (end - start) * t in x and y; z is start's.
ofPoint lerpPoint(const ofPoint& start, const ofPoint& end, float t);
// v / |v| in x and y, z 0; a zero vector gives non-finite components.
ofPoint normalizeVector(const ofPoint& v);

ofPoint rectCenter(const ofRectangle& r);
// Strict overlap: rectangles that only touch do not overlap.
bool rectsOverlap(const ofRectangle& a, const ofRectangle& b);
// The common part of two rectangles; (0, 0, 0, 0) when they share no area.
ofRectangle intersectRects(const ofRectangle& a, const ofRectangle& b);
// The area two rectangles share; 0 when they only touch or lie apart.
float overlapArea(const ofRectangle& a, const ofRectangle& b);
// The smallest rectangle holding both; a rectangle without area (a width or
// a height of 0 or less) adds nothing, so (0, 0, 0, 0) starts a union.
ofRectangle uniteRects(const ofRectangle& a, const ofRectangle& b);

// The text as a hexadecimal word ("0x" allowed); defaultColor when the text is
// empty or not wholly hexadecimal.
uint32_t parseHexColor(const std::string& text, uint32_t defaultColor);
// Each of the four channels from + (to - from) * t, truncated toward zero,
// low 8 bits kept.
uint32_t lerpColor(uint32_t from, uint32_t to, float t);

// Single-precision trigonometry of an angle in radians.
float floatSin(float radians);
float floatCos(float radians);
float floatTan(float radians);
