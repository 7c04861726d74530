#pragma once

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
