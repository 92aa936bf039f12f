#pragma once
// Points, sizes, rectangles, colours and 2D affine transforms in design space
// (origin lower left, y up; rotation in degrees, positive clockwise).
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(Size o) const { return width == o.width && height == o.height; }
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    // Edges count as inside, so a touch on a picture's border hits it.
    bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersectsRect(const Rect& r) const {
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
};

// The axis-aligned box round a quad's four corners.
Rect boundsOf(const Vec2 (&corners)[4]);


// Colour as four floats; the engine clamps to 0..1 where it draws.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4F& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies `inner` first, then this transform.
    AffineTransform operator*(const AffineTransform& inner) const {
        AffineTransform r;
        r.a = a * inner.a + c * inner.b;
        r.b = b * inner.a + d * inner.b;
        r.c = a * inner.c + c * inner.d;
        r.d = b * inner.c + d * inner.d;
        r.tx = a * inner.tx + c * inner.ty + tx;
        r.ty = b * inner.tx + d * inner.ty + ty;
        return r;
    }
    AffineTransform inverse() const {
        const float det = a * d - b * c;
        if (det == 0) return {};
        AffineTransform r;
        r.a = d / det;
        r.b = -b / det;
        r.c = -c / det;
        r.d = a / det;
        r.tx = (c * ty - d * tx) / det;
        r.ty = (b * tx - a * ty) / det;
        return r;
    }
    // Axis-aligned bounds of a transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

constexpr float kPi = 3.14159265358979323846f;
inline float degreesToRadians(float deg) { return deg * kPi / 180.0f; }

}  // namespace engine
