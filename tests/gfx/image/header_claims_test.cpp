/*
 * Builds BMP, TGA and PNG files in memory whose headers may promise more than the bytes behind
 * them, and passes them to decodeImage. One table holds files that must be refused, each with a
 * word the error has to contain. The other holds files with just enough data, so that a size check
 * which is too strict shows up as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/image/image_file.h"

// A header may claim any size; the picture must be refused unless the file
// can hold it, before stb reserves memory for it.

namespace {

using Bytes = std::vector<std::uint8_t>;

// Little-endian; bits above the low 16 are dropped. The bytes must already exist.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = std::uint8_t(v), b[at + 1] = std::uint8_t(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xFFFF), put16(b, at + 2, v >> 16);
}

// A BMP with the 40-byte header, `palette` four-byte entries and
// `pixelBytes` zero bytes of pixels.
Bytes bmp(std::int32_t w, std::int32_t h, std::uint32_t bpp, std::uint32_t compression,
          std::size_t pixelBytes, std::uint32_t palette = 0) {
    // Pixels start after the 14-byte file header, the 40-byte info header and the palette: two
    // entries give 62.
    const std::uint32_t offset = 14 + 40 + 4 * palette;
    Bytes b(offset + pixelBytes, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 2, std::uint32_t(b.size()));
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, std::uint32_t(w));
    // A negative height is stored in two's complement, so -3 becomes 0xFFFFFFFD.
    put32(b, 22, std::uint32_t(h));
    put16(b, 26, 1);
    put16(b, 28, bpp);
    put32(b, 30, compression);
    return b;
}

// The older 12-byte OS/2 header, 24 bits a pixel.
Bytes os2Bmp(std::uint32_t w, std::uint32_t h, std::size_t pixelBytes) {
    Bytes b(14 + 12 + pixelBytes, 0);
    b[0] = 'B', b[1] = 'M';
    put32(b, 10, 26);
    put32(b, 14, 12);
    // Width and height are 16-bit fields in this header, unlike the 32-bit ones in bmp.
    put16(b, 18, w), put16(b, 20, h), put16(b, 22, 1), put16(b, 24, 24);
    return b;
}

// A 24-bit TGA, run-length coded (type 10) or not (type 2), followed by `body`.
Bytes tga(std::uint32_t type, std::uint32_t w, std::uint32_t h, const Bytes& body,
          std::uint8_t bits = 24) {
    Bytes b(18 + body.size(), 0);
    b[2] = std::uint8_t(type);
    put16(b, 12, w), put16(b, 14, h);
    b[16] = bits;
    std::copy(body.begin(), body.end(), b.begin() + 18);
    return b;
}

// Run packets of 128 copies of one grey pixel, enough for `pixels`.
Bytes tgaRuns(std::size_t pixels) {
    Bytes body;
    // 0xFF is the run flag 0x80 plus a count of 127, which means 128 pixels. The packet count
    // rounds up: 9600 pixels take 75 packets of 4 bytes, the 300 bytes named in the table below.
    for (std::size_t i = 0; i < (pixels + 127) / 128; ++i) body.insert(body.end(), {0xFF, 7, 7, 7});
    return body;
}

Bytes pngOfWidth(int w) {
    const std::vector<std::uint8_t> grey(std::size_t(w) * 3, 90);
    return encodePng(w, 1, grey.data(), 3);
}

constexpr std::uint32_t kMax = kMaxImageDimension;

TEST(HeaderClaims, LyingOrUnsupportedHeadersAreRefusedWithAReason) {
    // The short files mostly hold one row or less: 1000x1000 at 24 bits needs 3,000,000 bytes but
    // gets 3000, and the negative-height BMP holds one row of 100 * 4 bytes out of 100. The TGA
    // that is too wide has all its pixels, so only the dimension limit can refuse it.
    const struct {
        const char* name;
        Bytes bytes;
        const char* mentions;
    } cases[] = {
        // stb reads a compression code of -22 as "none" and reserved 359 MB.
        {"BMP with a negative compression code", bmp(9488, 9472, 8, 0xFFFFFFEA, 16, 1),
         "compression"},
        {"BMP run-length coded, which stb cannot read", bmp(64, 64, 8, 1, 64, 2), "compression"},
        {"BMP of 0 bits per pixel", bmp(int(kMax), int(kMax), 0, 0, 16), "bits per pixel"},
        {"BMP claiming 1000x1000 with one row", bmp(1000, 1000, 24, 0, 3000), "truncated"},
        {"BMP upside down (negative height) cut short", bmp(100, -100, 32, 0, 400), "truncated"},
        {"BMP of 8 bits without a palette", bmp(4, 4, 8, 0, 16, 0), "palette"},
        {"BMP wider than the largest texture", bmp(int(kMax) + 1, 1, 8, 0, kMax + 4, 1), "larger"},
        {"BMP with an unknown header size",
         [] {
             Bytes b = bmp(1, 1, 24, 0, 4);
             put32(b, 14, 20);
             return b;
         }(),
         "header"},
        {"OS/2 BMP claiming 4000x4000", os2Bmp(4000, 4000, 12), "truncated"},
        {"TGA coded in runs claiming 8192x8192 with 300 bytes", tga(10, kMax, kMax, tgaRuns(9600)),
         "truncated"},
        {"TGA wider than the largest texture, every pixel present",
         tga(2, kMax + 1, 1, Bytes(3 * (kMax + 1), 1)), "larger"},
        {"TGA of 0 bits per pixel", tga(2, kMax, kMax, {}, 0), "not an image"},
        {"PNG wider than the largest texture", pngOfWidth(int(kMax) + 1), "larger"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, &error).has_value()) << c.name;
        // A refusal for the wrong reason fails too, so rewording an error message can break this
        // table.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
    }
}

TEST(HeaderClaims, PicturesTheFileCanHoldStillDecode) {
    // BMP rows round up to four bytes, and the sizes here are exact: 2x2 at 24 bits takes 2 * 8 =
    // 16 bytes, 3x2 at 8 bits takes 2 * 4 = 8, and the single OS/2 pixel takes 4.
    const struct {
        const char* name;
        Bytes bytes;
        int width, height;
    } cases[] = {
        {"BMP 2x2 of 24 bits, rows padded to four bytes", bmp(2, 2, 24, 0, 16), 2, 2},
        {"BMP 3x2 of 8 bits with a two-colour palette", bmp(3, 2, 8, 0, 8, 2), 3, 2},
        {"BMP top row first (negative height)", bmp(1, -3, 32, 0, 12), 1, 3},
        {"OS/2 BMP 1x1", os2Bmp(1, 1, 4), 1, 1},
        {"TGA coded in runs, as wide as the largest texture", tga(10, kMax, 1, tgaRuns(kMax)),
         int(kMax), 1},
        {"PNG as wide as the largest texture", pngOfWidth(int(kMax)), int(kMax), 1},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto image = decodeImage(c.bytes, &error);
        // Must be an ASSERT, because the lines below dereference the image.
        ASSERT_TRUE(image) << c.name << ": " << error;
        EXPECT_EQ(image->width, c.width) << c.name;
        EXPECT_EQ(image->height, c.height) << c.name;
    }
}

}  // namespace
