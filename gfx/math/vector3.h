#pragma once

#include <cmath>

// Three 32-bit floats, y up, left-handed world. Same layout as the vector the
// game was first written against, so arrays of them can go straight to GL.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr bool operator==(const Vector3& o) const = default;
};

// The vector helpers every part shares. Everything is single precision and
// none of them guards against degenerate input: a zero-length vector gives
// not-a-number values, and the collision code and the camera rely on how
// those propagate (the build never uses fast-math).

inline Vector3 subtract(const Vector3& u, const Vector3& v) {
    return {u.x - v.x, u.y - v.y, u.z - v.z};
}

inline Vector3 negate(const Vector3& v) {
    return {-v.x, -v.y, -v.z};
}

inline Vector3 scaleBy(float k, const Vector3& v) {
    return {k * v.x, k * v.y, k * v.z};
}

inline float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The cross product, component by component as usual.
inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline float length(const Vector3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Divides v by its length in place; a zero vector becomes not-a-number.
inline void normalize(Vector3& v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v.x /= len;
    v.y /= len;
    v.z /= len;
}

// a at t = 0, b at t = 1.
inline Vector3 lerp(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
