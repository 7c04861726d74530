#pragma once

#include <cstdint>
#include <vector>

// A decoded image: 8-bit RGBA, rows top first (row 0 is v = 0).
struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
