#pragma once

#include "gfx/math/vector3.h"

// Where the car and the walker stand when the game starts, which way they
// face, and how big they are to the collision code. The tools check and draw
// the city against these, so they live in one place.
struct StartPlace {
    Vector3 position;
    float yaw;
    float footprintLength;
    float footprintWidth;
    float boundingRadius;
};

inline constexpr StartPlace kCarStart{Vector3(0, 2, 2), 0.0f, 11.4f, 4.8f, 6.5f};
inline constexpr StartPlace kWalkerStart{Vector3(0, 10, 0), 0.0f, 3.5f, 3.5f, 3.5f};
