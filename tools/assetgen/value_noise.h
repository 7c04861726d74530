#pragma once

#include <cstdint>

// Smooth pseudo-random noise from a fixed integer hash: the same arguments
// give the same value on every run, which keeps generated textures stable.

// Noise in [0, 1) at a point of the plane, smooth between integer lattice points.
float valueNoise(double x, double y, std::uint32_t seed);

// Sum of `octaves` layers of valueNoise, each twice as fine and half as
// strong as the one before, scaled back into [0, 1).
float fractalNoise(double x, double y, int octaves, std::uint32_t seed);
