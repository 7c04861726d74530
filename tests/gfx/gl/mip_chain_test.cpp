/*
 * Compares mip levels made on the CPU with the ones the GL driver makes. Each noise picture is
 * uploaded and the driver builds its whole chain; nextMipLevel then works down from the same
 * pixels, and each result must equal the driver's bytes. The side-length check needs no GL
 * context.
 */
#include "gfx/gl/mip_chain.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/gfx/gl/test_window.h"

namespace {

TEST(MipChain, OnlyPowerOfTwoSidesHalveExactly) {
    for (int side : {1, 2, 4, 64, 1024}) EXPECT_TRUE(halvesExactly(side)) << side;
    // An even side is not enough: 6 halves to 3, which is odd.
    for (int side : {0, -4, 3, 6, 100, 1023}) EXPECT_FALSE(halvesExactly(side)) << side;
}

// The levels made here are the driver's own, texel for texel, for square,
// wide, tall and one-texel pictures of noise (where every rounding shows).
TEST(MipChain, EveryLevelIsTheOneTheDriverGenerates) {
    TestWindow window;
    ASSERT_TRUE(window.ok()) << "no offscreen GL context";
    ASSERT_TRUE(window.createContext());
    std::mt19937 random(7);
    const int shapes[][2] = {{1, 1}, {2, 1}, {1, 8}, {4, 4}, {64, 16}, {16, 64}, {256, 256}};
    for (const auto& shape : shapes) {
        const int width = shape[0], height = shape[1];
        std::vector<std::uint8_t> level(static_cast<std::size_t>(width) * height * 4);
        for (std::uint8_t& v : level) v = static_cast<std::uint8_t>(random());
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     level.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        std::vector<std::uint8_t> next, driver;
        // A 64x16 picture takes six rounds: 32x8, 16x4, 8x2, 4x1, 2x1, 1x1. A side that reaches 1
        // stays there, and a 1x1 picture makes no round.
        for (int w = width, h = height, i = 1; w > 1 || h > 1; ++i) {
            nextMipLevel(level.data(), w, h, next);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            driver.assign(next.size(), 0);
            glGetTexImage(GL_TEXTURE_2D, i, GL_RGBA, GL_UNSIGNED_BYTE, driver.data());
            EXPECT_TRUE(next == driver) << width << "x" << height << ", level " << i;
            // The level made here, not the driver's, is the source of the next, so an error
            // carries down the chain.
            level.swap(next);
        }
        glDeleteTextures(1, &texture);
    }
    window.destroyContext();
}

}  // namespace
