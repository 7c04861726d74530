/*
 * Shrinks an RGBA picture by one level with integer arithmetic, each channel by itself.
 */
#include "gfx/gl/mip_chain.h"

#include <algorithm>
#include <cstddef>

bool halvesExactly(int side) {
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 6 & 5 is 4.
    return side > 0 && (side & (side - 1)) == 0;
}

void nextMipLevel(const std::uint8_t* in, int width, int height, std::vector<std::uint8_t>& out) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    // This may move the storage, so `in` must not point into `out`.
    out.resize(static_cast<std::size_t>(w) * h * 4);
    // Rounding at both steps matters: 0, 1 over 0, 0 gives 1 and 0, then 1, where a single rounded
    // mean gives 0.
    auto mean = [](int a, int b) { return (a + b + 1) >> 1; };
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* top = in + static_cast<std::size_t>(std::min(2 * y, height - 1)) * width * 4;
        const std::uint8_t* bottom =
            in + static_cast<std::size_t>(std::min(2 * y + 1, height - 1)) * width * 4;
        std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            const int left = std::min(2 * x, width - 1) * 4;
            const int right = std::min(2 * x + 1, width - 1) * 4;
            for (int c = 0; c < 4; ++c) {
                row[x * 4 + c] = static_cast<std::uint8_t>(
                    mean(mean(top[left + c], top[right + c]), mean(bottom[left + c], bottom[right + c])));
            }
        }
    }
}
