#pragma once

#include <cmath>

#include "gfx/math/vector3.h"

// The few vector operations the generator needs, kept here rather than in the
// shared math header, which the game's own parts define.
namespace gen {

inline Vector3 sub(const Vector3& a, const Vector3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 scale(const Vector3& a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vector3& a) {
    return std::sqrt(dot(a, a));
}
inline Vector3 normalize(const Vector3& a) {
    const float len = length(a);
    return len > 0 ? scale(a, 1.0f / len) : Vector3{};
}
inline Vector3 lerp(const Vector3& a, const Vector3& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// The normal of a front face a, b, c. In our left-handed, y-up world a face
// is front-facing when its corners run clockwise as seen by the viewer, and
// then this cross product points towards the viewer. Worked example: seen
// from (0, 0, -10), looking along +z with +x to the right and +y up, the
// triangle a = (0,0,0), b = (0,1,0), c = (1,0,0) runs origin -> up -> right,
// clockwise on screen; (b - a) x (c - a) = (0,1,0) x (1,0,0) = (0,0,-1),
// towards the viewer. So a triangle faces a viewer at E exactly when
// dot(frontNormal(a, b, c), E - a) > 0.
inline Vector3 frontNormal(const Vector3& a, const Vector3& b, const Vector3& c) {
    return cross(sub(b, a), sub(c, a));
}

}  // namespace gen
