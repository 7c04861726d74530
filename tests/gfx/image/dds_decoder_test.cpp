/*
 * Checks decodeDds against pictures small enough to work out by hand: compressed blocks,
 * uncompressed layouts and files that must be refused. Good files mostly go from a DdsBuilder
 * chain through decodeOrFail, and pixel then picks out single RGBA values to compare. The refusal
 * tests call decodeDds directly, since there a missing picture is the expected result.
 */
#include "gfx/image/dds_decoder.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/gfx/image/dds_builder.h"

namespace {

using Rgba = std::array<int, 4>;

// Rows are stored top to bottom with four bytes a pixel, so (4, 2) in a 5-wide picture starts at
// byte (2 * 5 + 4) * 4 = 56. The caller must keep x and y inside the picture.
Rgba pixel(const ImageData& img, int x, int y) {
    const std::size_t at = (std::size_t(y) * img.width + x) * 4;
    return {img.rgba[at], img.rgba[at + 1], img.rgba[at + 2], img.rgba[at + 3]};
}

ImageData decodeOrFail(const DdsBuilder& dds) {
    std::string error;
    auto img = decodeDds(dds.bytes, &error);
    // EXPECT records the failure but does not stop the test, so the caller then gets a default
    // ImageData. Tests that ASSERT the size first stop before pixel indexes it.
    EXPECT_TRUE(img.has_value()) << error;
    return img.value_or(ImageData{});
}

// Row 0 of a block uses indices 0, 1, 2, 3 from left to right; the other rows index 0.
constexpr std::uint8_t kRampRow = 0xE4;

// 0xE4 is 11 10 01 00 in binary and the lowest two bits belong to the leftmost pixel, which gives
// indices 0, 1, 2, 3. The first endpoint is the larger number, which selects four colours: index 2
// is (2 * 255 + 0) / 3 = 170 and index 3 is (255 + 2 * 0) / 3 = 85.
TEST(DdsDecoder, Dxt1FourColourModeInterpolatesThirds) {
    const auto img = decodeOrFail(
        DdsBuilder(4, 4).fourCc("DXT1").data16({0xFFFF, 0x0000}).data({kRampRow, 0, 0, 0}));
    ASSERT_EQ(img.width, 4);
    ASSERT_EQ(img.height, 4);
    EXPECT_EQ(pixel(img, 0, 0), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(pixel(img, 1, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixel(img, 2, 0), (Rgba{170, 170, 170, 255}));
    EXPECT_EQ(pixel(img, 3, 0), (Rgba{85, 85, 85, 255}));
    EXPECT_EQ(pixel(img, 3, 3), (Rgba{255, 255, 255, 255}));
}

TEST(DdsDecoder, Dxt1ThreeColourModeHasTransparentBlack) {
    // First endpoint (blue, 0x001F) not above the second (red, 0xF800).
    const auto img = decodeOrFail(
        DdsBuilder(4, 4).fourCc("DXT1").data16({0x001F, 0xF800}).data({kRampRow, 0, 0, 0}));
    EXPECT_EQ(pixel(img, 0, 0), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(img, 1, 0), (Rgba{255, 0, 0, 255}));
    // Index 2 is the midpoint of the endpoints here, and 255 / 2 is expected to round down to 127.
    EXPECT_EQ(pixel(img, 2, 0), (Rgba{127, 0, 127, 255}));
    EXPECT_EQ(pixel(img, 3, 0), (Rgba{0, 0, 0, 0}));
}

TEST(DdsDecoder, Dxt3ExplicitAlphaAndAlwaysFourColours) {
    // Alpha nibbles 0..15 in pixel order; the colour endpoints would select
    // DXT1's three-colour mode, which DXT3 must not use.
    const auto img = decodeOrFail(DdsBuilder(4, 4)
                                      .fourCc("DXT3")
                                      .data({0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE})
                                      .data16({0x001F, 0xF800})
                                      .data({kRampRow, 0, 0, 0}));
    // Each alpha byte holds two pixels, low nibble first, and a nibble n widens to n * 17: pixel 2
    // gets 34, pixel 3 gets 51 and pixel 15 gets 255.
    EXPECT_EQ(pixel(img, 0, 0), (Rgba{0, 0, 255, 0}));
    // Two parts blue to one part red, so blue is 170 and red 85. Three-colour mode would give the
    // even mix 127, 0, 127 instead.
    EXPECT_EQ(pixel(img, 2, 0), (Rgba{85, 0, 170, 34}));
    EXPECT_EQ(pixel(img, 3, 0), (Rgba{170, 0, 85, 51}));
    EXPECT_EQ(pixel(img, 3, 3), (Rgba{0, 0, 255, 255}));
}

// A DXT5 block whose pixel i takes alpha index i % 8, over a white colour block.
DdsBuilder dxt5Ramp(std::uint8_t a0, std::uint8_t a1) {
    std::uint64_t bits = 0;
    // Sixteen 3-bit indices fill 48 bits and some straddle a byte boundary, so they are packed
    // into one number first and cut into six bytes afterwards. Indices 0, 1, 2 make the first byte
    // 0x88. The 64-bit cast matters because the shift reaches 45.
    for (int i = 0; i < 16; ++i) bits |= std::uint64_t(i % 8) << (3 * i);
    const auto index = [bits](int k) { return std::uint8_t(bits >> (8 * k)); };
    // The 8-byte alpha block comes before the 8-byte colour block, for a file of 128 + 16 bytes.
    // Returning by value copies the builder out before the temporary in this chain is destroyed.
    return DdsBuilder(4, 4)
        .fourCc("DXT5")
        .data({a0, a1, index(0), index(1), index(2), index(3), index(4), index(5)})
        .data16({0xFFFF, 0x0000})
        .data({0, 0, 0, 0});
}

TEST(DdsDecoder, Dxt5AlphaPalettes) {
    const struct {
        std::uint8_t a0, a1;
        std::array<int, 8> alphas;
    } cases[] = {
        {255, 0, {255, 0, 218, 182, 145, 109, 72, 36}},  // eight-value mode
        {0, 255, {0, 255, 51, 102, 153, 204, 0, 255}},   // six values plus 0 and 255
    };
    // With a0 above a1 the six values between are sevenths, rounded down: 6 * 255 / 7 gives 218.
    // Otherwise only four values lie between, in fifths such as 255 / 5 = 51, and the last two
    // indices mean 0 and 255.
    for (const auto& c : cases) {
        const auto img = decodeOrFail(dxt5Ramp(c.a0, c.a1));
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(pixel(img, i % 4, i / 4), (Rgba{255, 255, 255, c.alphas[i % 8]}))
                << "a0=" << int(c.a0) << " pixel " << i;
        }
    }
}

TEST(DdsDecoder, BlocksHangingOverTheEdgeAreClipped) {
    // 5x3: two blocks across, one down; the second block is red.
    const auto img = decodeOrFail(DdsBuilder(5, 3)
                                      .fourCc("DXT1")
                                      .data16({0xFFFF, 0x0000})
                                      .data({0, 0, 0, 0})
                                      .data16({0xF800, 0x0000})
                                      .data({0, 0, 0, 0}));
    // 60 bytes for the visible pixels only, not the 8x4 area that the two blocks cover.
    ASSERT_EQ(img.rgba.size(), 5u * 3 * 4);
    EXPECT_EQ(pixel(img, 3, 2), (Rgba{255, 255, 255, 255}));
    // Column 4 is the first column of the second block; its other three columns and the fourth row
    // of both blocks are dropped.
    EXPECT_EQ(pixel(img, 4, 0), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(img, 4, 2), (Rgba{255, 0, 0, 255}));
}

TEST(DdsDecoder, UncompressedLayouts) {
    // The masks apply to the pixel read as a little-endian number: bytes 10 20 30 40 (hex) form
    // 0x40302010, so red mask 0xFF0000 yields 0x30. Narrow channels widen to the full range: in
    // 0x8410, red 16 of 31 becomes 132 and green 32 of 63 becomes 130. Without an alpha mask the
    // result must be opaque.
    constexpr std::uint32_t kRgb = 0x40, kRgbAlpha = 0x41, kLum = 0x20000;
    const struct {
        const char* name;
        DdsBuilder dds;
        Rgba first, second;
    } cases[] = {
        {"A8R8G8B8",
         DdsBuilder(2, 1)
             .masks(kRgbAlpha, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
             .data({0x10, 0x20, 0x30, 0x40, 0xFF, 0, 0, 0x80}),
         {0x30, 0x20, 0x10, 0x40},
         {0, 0, 255, 0x80}},
        {"X8R8G8B8 ignores the padding byte",
         DdsBuilder(2, 1).masks(kRgb, 32, 0xFF0000, 0xFF00, 0xFF, 0).data({1, 2, 3, 0, 4, 5, 6, 9}),
         {3, 2, 1, 255},
         {6, 5, 4, 255}},
        {"R8G8B8",
         DdsBuilder(2, 1).masks(kRgb, 24, 0xFF0000, 0xFF00, 0xFF, 0).data({1, 2, 3, 4, 5, 6}),
         {3, 2, 1, 255},
         {6, 5, 4, 255}},
        {"R5G6B5",
         DdsBuilder(2, 1).masks(kRgb, 16, 0xF800, 0x07E0, 0x1F, 0).data16({0xF800, 0x8410}),
         {255, 0, 0, 255},
         {132, 130, 132, 255}},
        {"A1R5G5B5",
         DdsBuilder(2, 1)
             .masks(kRgbAlpha, 16, 0x7C00, 0x03E0, 0x1F, 0x8000)
             .data16({0xFC00, 0x03E0}),
         {255, 0, 0, 255},
         {0, 255, 0, 0}},
        {"L8",
         DdsBuilder(2, 1).masks(kLum, 8, 0xFF, 0, 0, 0).data({0x40, 0xC0}),
         {64, 64, 64, 255},
         {192, 192, 192, 255}},
        {"format code 21 (A8R8G8B8)",
         DdsBuilder(2, 1).formatCode(21).data({0x10, 0x20, 0x30, 0x40, 0xFF, 0, 0, 0x80}),
         {0x30, 0x20, 0x10, 0x40},
         {0, 0, 255, 0x80}},
        {"format code 23 (R5G6B5)",
         DdsBuilder(2, 1).formatCode(23).data16({0x07E0, 0x001F}),
         {0, 255, 0, 255},
         {0, 0, 255, 255}},
    };
    // The two format code cases leave the bit count and masks at zero, so their layout has to come
    // from the code alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto img = decodeOrFail(c.dds);
        ASSERT_EQ(img.rgba.size(), 8u);
        EXPECT_EQ(pixel(img, 0, 0), c.first);
        EXPECT_EQ(pixel(img, 1, 0), c.second);
    }
}

TEST(DdsDecoder, UncompressedRowsAreTightlyPacked) {
    // 3x2 at 24 bits: row 1 starts at byte 9, not at a 4-byte boundary.
    DdsBuilder dds(3, 2);
    dds.masks(0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    // Each byte's value equals its offset, so the expected colours show where the decoder read:
    // pixel (0, 1) covers bytes 9, 10, 11, stored as B, G, R. Rows padded to 12 bytes would give
    // 14, 13, 12.
    for (std::uint8_t i = 0; i < 18; ++i) dds.data({i});
    const auto img = decodeOrFail(dds);
    EXPECT_EQ(pixel(img, 0, 1), (Rgba{11, 10, 9, 255}));
    EXPECT_EQ(pixel(img, 2, 1), (Rgba{17, 16, 15, 255}));
}

TEST(DdsDecoder, MalformedFilesAreRejected) {
    // Takes the builder by value, so the shortened file is a separate copy.
    auto cut = [](DdsBuilder dds, std::size_t size) {
        dds.bytes.resize(size);
        return dds;
    };
    auto headerSize = [] {
        DdsBuilder d(4, 4);
        d.fourCc("DXT1").data({0, 0, 0, 0, 0, 0, 0, 0});
        // Everything else in this file is valid, so the size field is the only ground for refusal.
        d.put32(4, 100);
        return d;
    };
    // The claimed sizes far exceed the data: 1024x1024 in DXT1 needs 256 * 256 blocks of 8 bytes,
    // or 524288 bytes, and 16384x16384 at 32 bits needs 1 GiB.
    const struct {
        const char* name;
        DdsBuilder dds;
    } cases[] = {
        {"header cut short", cut(DdsBuilder(4, 4).fourCc("DXT1"), 100)},
        {"wrong header size", headerSize()},
        {"zero width", DdsBuilder(0, 4).fourCc("DXT1").data({0, 0, 0, 0, 0, 0, 0, 0})},
        {"width over the cap", DdsBuilder(20000, 4).fourCc("DXT1")},
        {"DXT1 claiming 1024x1024 with one block",
         DdsBuilder(1024, 1024).fourCc("DXT1").data({0, 0, 0, 0, 0, 0, 0, 0})},
        {"A8R8G8B8 claiming 16384x16384 with one pixel",
         DdsBuilder(16384, 16384)
             .masks(0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
             .data({1, 2, 3, 4})},
        {"DXT5 one byte short", cut(dxt5Ramp(255, 0), 128 + 15)},
        {"mask wider than the pixel",
         DdsBuilder(1, 1).masks(0x40, 16, 0xFF0000, 0xFF00, 0xFF, 0).data({0, 0, 0, 0})},
        {"odd bit count", DdsBuilder(1, 1).masks(0x40, 12, 0xF00, 0xF0, 0xF, 0).data({0, 0})},
        {"unknown FourCC", DdsBuilder(4, 4).fourCc("ATI2").data({0, 0, 0, 0, 0, 0, 0, 0})},
        {"DX10 header", DdsBuilder(4, 4).fourCc("DX10").data({0, 0, 0, 0, 0, 0, 0, 0})},
        {"no pixel format flags",
         DdsBuilder(1, 1).masks(0, 32, 0xFF0000, 0xFF00, 0xFF, 0).data({0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeDds(c.dds.bytes, &error).has_value()) << c.name;
        // rfind with position 0 can match only at the start, so this tests for the prefix.
        EXPECT_EQ(error.rfind("DDS: ", 0), 0u) << c.name << ": " << error;
    }
}

TEST(DdsDecoder, EveryTruncationOfAValidFileFails) {
    const auto whole = dxt5Ramp(255, 0).bytes;
    // Covers sizes 0 to 143, thus cuts inside the header as well as inside the block.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        const std::span<const std::uint8_t> part(whole.data(), size);
        EXPECT_FALSE(decodeDds(part, nullptr).has_value()) << size;
    }
    // Shows that the refusals above come from the cut and not from some other flaw in the file.
    EXPECT_TRUE(decodeDds(whole, nullptr).has_value());
}

}  // namespace
