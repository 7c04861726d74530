#pragma once

#include <cmath>

#include "gfx/math/portable_maths.h"

// The transcendental functions the simulation steps with: the car, the tyres,
// the walker, the collision pass and the camera call these, never <cmath>'s
// directly. In the frame-time mode they are the C library's, so every drive
// recorded before replays to the bit. The fixed-step mode switches to the
// portable ones, and the same drive then gives the same numbers on every C
// library. The switch is set once before a run starts; each call only tests it
// (always the same way, so the branch costs next to nothing).
inline bool g_portableStepMaths = false;

inline float stepSin(float x) {
    return g_portableStepMaths ? portableSin(x) : std::sin(x);
}
inline float stepCos(float x) {
    return g_portableStepMaths ? portableCos(x) : std::cos(x);
}
inline float stepAtan(float x) {
    return g_portableStepMaths ? portableAtan(x) : std::atan(x);
}
inline float stepAtan2(float y, float x) {
    return g_portableStepMaths ? portableAtan2(y, x) : std::atan2(y, x);
}
inline float stepAcos(float x) {
    return g_portableStepMaths ? portableAcos(x) : std::acos(x);
}
inline float stepHypot(float x, float y) {
    return g_portableStepMaths ? portableHypot(x, y) : std::hypot(x, y);
}
