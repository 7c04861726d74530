#pragma once

#include <cstdint>
#include <vector>

// Mipmap levels made on the CPU, so that no texture waits for the driver to
// build (and, on a software rasterizer, first compile) a shader of its own
// just to shrink pictures: the first texture alone cost a fifth of a second
// at start-up that way.
//
// Each texel of the next level is the mean of a 2 by 2 block, averaged along
// the row first and then down, each mean of two rounded up: the levels
// Mesa's llvmpipe makes with glGenerateMipmap, to the bit, so pictures stay
// what they were. A side already at 1 stays 1 (its block repeats itself).

// True for 1, 2, 4, 8...: the sides whose every level halves exactly. Other
// sizes are left to the driver.
bool halvesExactly(int side);

// Fills `out` with the next level of the RGBA picture `in` (width x height,
// both halving exactly): max(1, width / 2) by max(1, height / 2) texels.
void nextMipLevel(const std::uint8_t* in, int width, int height, std::vector<std::uint8_t>& out);
