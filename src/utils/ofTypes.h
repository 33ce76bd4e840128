#pragma once
// The application kit's value types: points, rectangles, colours and the 2D
// vector. Plain data with public fields, passed and copied by value; every
// subsystem uses them, so this header stays small and free of dependencies.

#include <cmath>

// A point or 3D offset; 2D code leaves z at 0.
struct ofPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    ofPoint() = default;
    ofPoint(float px, float py, float pz = 0.0f) : x(px), y(py), z(pz) {}

    void set(float px, float py, float pz = 0.0f) {
        x = px;
        y = py;
        z = pz;
    }

    ofPoint operator+(const ofPoint& o) const { return ofPoint(x + o.x, y + o.y, z + o.z); }
    ofPoint operator-(const ofPoint& o) const { return ofPoint(x - o.x, y - o.y, z - o.z); }
    ofPoint operator*(const ofPoint& o) const { return ofPoint(x * o.x, y * o.y, z * o.z); }
    ofPoint operator/(const ofPoint& o) const {
        return ofPoint(o.x != 0 ? x / o.x : x, o.y != 0 ? y / o.y : y, o.z != 0 ? z / o.z : z);
    }
    ofPoint operator*(float f) const { return ofPoint(x * f, y * f, z * f); }
    ofPoint operator/(float f) const {
        return f != 0 ? ofPoint(x / f, y / f, z / f) : *this;
    }
    ofPoint operator-() const { return ofPoint(-x, -y, -z); }

    ofPoint& operator+=(const ofPoint& o) { return *this = *this + o; }
    ofPoint& operator-=(const ofPoint& o) { return *this = *this - o; }
    ofPoint& operator*=(const ofPoint& o) { return *this = *this * o; }
    ofPoint& operator/=(const ofPoint& o) { return *this = *this / o; }
    ofPoint& operator*=(float f) { return *this = *this * f; }
    ofPoint& operator/=(float f) { return *this = *this / f; }

    bool operator==(const ofPoint& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const ofPoint& o) const { return !(*this == o); }
};

// An axis-aligned rectangle: origin top left, y downwards.
struct ofRectangle {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    ofRectangle() = default;
    ofRectangle(float px, float py, float w, float h) : x(px), y(py), width(w), height(h) {}

    void set(float px, float py, float w, float h) {
        x = px;
        y = py;
        width = w;
        height = h;
    }

    // Strictly inside: a point on an edge is outside.
    bool inside(float px, float py) const {
        return px > x && py > y && px < x + width && py < y + height;
    }
    bool inside(const ofPoint& p) const { return inside(p.x, p.y); }

    bool operator==(const ofRectangle& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
    bool operator!=(const ofRectangle& o) const { return !(*this == o); }
};

// Red, green, blue and alpha as floats, 0 to 255 unless a caller says otherwise
// (the tint uses 0 to 1).
struct ofColor {
    float r = 255.0f;
    float g = 255.0f;
    float b = 255.0f;
    float a = 255.0f;

    ofColor() = default;
    ofColor(float red, float green, float blue, float alpha = 255.0f)
        : r(red), g(green), b(blue), a(alpha) {}

    void set(float red, float green, float blue, float alpha = 255.0f) {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }

    bool operator==(const ofColor& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const ofColor& o) const { return !(*this == o); }
};

// The 2D vector of the vector-math addon. Angles are in degrees.
struct ofxVec2f {
    float x = 0.0f;
    float y = 0.0f;

    ofxVec2f() = default;
    ofxVec2f(float px, float py) : x(px), y(py) {}
    explicit ofxVec2f(const ofPoint& p) : x(p.x), y(p.y) {}

    void set(float px, float py) {
        x = px;
        y = py;
    }

    ofxVec2f operator+(const ofxVec2f& o) const { return ofxVec2f(x + o.x, y + o.y); }
    ofxVec2f operator-(const ofxVec2f& o) const { return ofxVec2f(x - o.x, y - o.y); }
    ofxVec2f operator*(float f) const { return ofxVec2f(x * f, y * f); }
    ofxVec2f operator/(float f) const { return f != 0 ? ofxVec2f(x / f, y / f) : *this; }
    ofxVec2f operator-() const { return ofxVec2f(-x, -y); }
    ofxVec2f& operator+=(const ofxVec2f& o) { return *this = *this + o; }
    ofxVec2f& operator-=(const ofxVec2f& o) { return *this = *this - o; }
    ofxVec2f& operator*=(float f) { return *this = *this * f; }
    ofxVec2f& operator/=(float f) { return *this = *this / f; }
    bool operator==(const ofxVec2f& o) const { return x == o.x && y == o.y; }
    bool operator!=(const ofxVec2f& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float lengthSquared() const { return x * x + y * y; }
    float distance(const ofxVec2f& o) const { return (*this - o).length(); }
    float dot(const ofxVec2f& o) const { return x * o.x + y * o.y; }

    // A zero vector stays zero instead of becoming NaN.
    ofxVec2f normalized() const {
        float len = length();
        return len > 0 ? ofxVec2f(x / len, y / len) : *this;
    }
    ofxVec2f& normalize() { return *this = normalized(); }

    ofxVec2f perpendicular() const { return ofxVec2f(-y, x).normalized(); }

    ofxVec2f rotated(float degrees) const {
        float a = degrees * 3.14159265358979323846f / 180.0f;
        float c = std::cos(a);
        float s = std::sin(a);
        return ofxVec2f(x * c - y * s, x * s + y * c);
    }
    ofxVec2f& rotate(float degrees) { return *this = rotated(degrees); }

    // Signed angle from this vector to the other, -180 to 180.
    float angle(const ofxVec2f& o) const {
        return std::atan2(x * o.y - y * o.x, x * o.x + y * o.y) * 180.0f / 3.14159265358979323846f;
    }

    ofxVec2f& scale(float len) {
        float cur = length();
        if (cur > 0) *this *= len / cur;
        return *this;
    }
    ofxVec2f& limit(float maxLength) {
        if (length() > maxLength) scale(maxLength);
        return *this;
    }

    ofPoint toPoint() const { return ofPoint(x, y, 0.0f); }
};
