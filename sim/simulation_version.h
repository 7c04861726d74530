#pragma once

// Which simulation a recorded run was driven in. A record keeps it so that a
// run made by another version is known for what it is. Raise it whenever a
// step of the car, the walker or the collisions gives other numbers from the
// same inputs.
inline constexpr int kSimulationVersion = 1;
