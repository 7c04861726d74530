#pragma once

#include "gfx/math/vector3.h"

// The generator's vector names over the shared vector helpers. Its normalize
// differs from the game's on purpose: a zero vector stays zero instead of
// turning into not-a-number, and it scales by the reciprocal of the length,
// which the committed models were generated with.
namespace gen {

inline Vector3 sub(const Vector3& a, const Vector3& b) {
    return subtract(a, b);
}
inline Vector3 scale(const Vector3& a, float s) {
    return scaleBy(s, a);
}
using ::cross;
using ::dot;
using ::length;
using ::lerp;
inline Vector3 normalize(const Vector3& a) {
    const float len = length(a);
    return len > 0 ? scale(a, 1.0f / len) : Vector3{};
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
