/*
 * Supplies the vector, colour and 2D transform values the scene graph computes with. An Affine
 * starts as a local matrix from trs, is chained onto a parent's by operator*, and is undone by
 * inverse to bring world points back into local space. Depth stays out of the matrix, so whoever
 * needs z carries it separately.
 */
#pragma once
#include <cmath>

#include "engine/core/Trig.h"

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrLength() const { return x * x + y * y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    // Compares floats exactly, with no tolerance; Object's setters rely on this to skip values
    // that did not change.
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
};

// Straight (non-premultiplied) colour, channels 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
};

// 2D affine transform: [a c tx; b d ty]. Columns (a,b) and (c,d) are the images of the x and y axes.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty, so it suits directions and offsets rather than points.
    constexpr Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // The right-hand transform is applied first, hence parent * local. With a move by 10 in x
    // times a scale of 2, the point (1, 0) becomes (2, 0) and then (12, 0).
    constexpr Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    constexpr float determinant() const { return a * d - b * c; }
    Affine inverse() const {
        float det = determinant();
        // A zero scale on either axis flattens the plane and cannot be undone; the identity comes
        // back instead of a division by zero.
        if (det == 0) return {};
        float id = 1.0f / det;
        Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
        // Uses the inverted axes already in r. For scale 2 and tx 10, r.a is 0.5 and r.tx is -5,
        // so x = 10 maps back to 0.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
    // Translation, then rotation (degrees, counter-clockwise), then scale.
    static Affine trs(Vec2 t, float degrees, Vec2 s) {
        float rad = degrees * 3.14159265358979323846f / 180.0f;
        float cs = portableCos(rad), sn = portableSin(rad);
        // Keep quarter turns exact so grid objects land on whole units.
        if (std::fmod(std::fabs(degrees), 90.0f) == 0.0f) {
            cs = std::round(cs);
            sn = std::round(sn);
        }
        // Scale multiplies whole columns, so it acts along the object's own axes before the
        // rotation: 90 degrees with scale (2, 3) sends the x axis to (0, 2) and the y axis to (-3,
        // 0).
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
};

inline constexpr float kPi = 3.14159265358979323846f;

} // namespace eng
