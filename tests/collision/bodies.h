#pragma once

#include "collision/collision_body.h"

// The float nearest pi/2: at this yaw the heading is exactly (-1, 0, 0), so
// footprints come out exact and expected values can be worked by hand.
inline constexpr float kYawAlongMinusX = 1.5707964f;

// A body with only what the contact tests read set.
inline CollisionBody makeBody(Vector3 position, float yaw, float length, float width,
                              float radius = 0) {
    CollisionBody b;
    b.position = position;
    b.rotation.y = yaw;
    b.footprintLength = length;
    b.footprintWidth = width;
    b.boundingRadius = radius;
    return b;
}
