#pragma once

#include <cstdint>
#include <vector>

// Largest width or height of any picture the game takes, from a file or as a
// texture. Textures of the game are far smaller; at this size one RGBA picture
// is already 256 MB, and the cap keeps a lying header from asking for more.
inline constexpr int kMaxImageDimension = 8192;

// A decoded image: 8-bit RGBA, rows top first (row 0 is v = 0).
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
