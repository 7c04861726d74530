/*
 * Hashes the four grid corners around a point and blends them into smooth noise; fractalNoise then
 * sums octaves of it, with no state kept between calls.
 */
#include "tools/assetgen/value_noise.h"

#include <cmath>

namespace {

float latticeValue(std::int64_t x, std::int64_t y, std::uint32_t seed) {
    std::uint32_t h =
        std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // The top 24 bits fit a float exactly, so the largest result is 1 - 2^-24 and never rounds up
    // to 1.
    return float(h >> 8) / float(1u << 24);
}

double fade(double t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

float valueNoise(double x, double y, std::uint32_t seed) {
    // floor, not truncation, keeps cells even below zero: x = -0.25 lies in cell -1 at 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const auto ix = std::int64_t(fx), iy = std::int64_t(fy);
    const double tx = fade(x - fx), ty = fade(y - fy);
    const double a = latticeValue(ix, iy, seed), b = latticeValue(ix + 1, iy, seed);
    const double c = latticeValue(ix, iy + 1, seed), d = latticeValue(ix + 1, iy + 1, seed);
    const double top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return float(top + (bottom - top) * ty);
}

float fractalNoise(double x, double y, int octaves, std::uint32_t seed) {
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + std::uint32_t(i) * 101u);
        total += weight;
        weight *= 0.5;
        // Each octave is also shifted, so lattice lines do not line up.
        x = x * 2 + 17.31;
        y = y * 2 - 9.77;
    }
    // Dividing by the weights used keeps the range: three octaves total 1.75. octaves must be at
    // least 1, or this is 0 / 0.
    return float(sum / total);
}
