/*
 * Turns the bytes of a DDS file into 8-bit RGBA pixels. decodeDds checks the signature, header and
 * dimensions, then settles on either a block kind or a set of channel masks. From that choice it
 * works out how many bytes the top level needs and refuses a shorter file before allocating the
 * image. Only then does decodeBlocks or decodeMasked run; neither checks bounds on its input, so
 * both depend on that size check. Failures return an empty optional and put a reason in the error
 * string.
 */
#include "gfx/image/dds_decoder.h"

#include <array>
#include <bit>
#include <cstddef>

#include "gfx/image/image_file.h"

namespace {

// Byte offsets inside the 128-byte start of a DDS file (magic + header).
constexpr std::size_t kHeaderSizeOffset = 4;
constexpr std::size_t kHeightOffset = 12;
constexpr std::size_t kWidthOffset = 16;
constexpr std::size_t kPixelFlagsOffset = 80;
constexpr std::size_t kFourCcOffset = 84;
constexpr std::size_t kBitCountOffset = 88;
constexpr std::size_t kRedMaskOffset = 92;
constexpr std::size_t kGreenMaskOffset = 96;
constexpr std::size_t kBlueMaskOffset = 100;
constexpr std::size_t kAlphaMaskOffset = 104;
// The 4 bytes of magic plus the 124 of kHeaderSize; pixel data starts here.
constexpr std::size_t kDataOffset = 128;
constexpr std::uint32_t kHeaderSize = 124;

// Pixel format flags.
constexpr std::uint32_t kAlphaPixels = 0x1;
constexpr std::uint32_t kAlphaOnly = 0x2;
constexpr std::uint32_t kFourCc = 0x4;
constexpr std::uint32_t kRgb = 0x40;
constexpr std::uint32_t kLuminance = 0x20000;

// Packs the first character into the lowest byte, matching what readU32 returns for the same four
// bytes in the file: DXT1 becomes 0x31545844. Going through uint8_t keeps a negative char from
// spreading its sign into the higher bytes.
constexpr std::uint32_t fourCc(char a, char b, char c, char d) {
    return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 |
           std::uint32_t(std::uint8_t(c)) << 16 | std::uint32_t(std::uint8_t(d)) << 24;
}

// Reads little-endian whatever the host's byte order or the alignment. There is no bounds check,
// so the caller must ensure that at + 3 lies inside the span.
std::uint32_t readU32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

std::uint16_t readU16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | p[1] << 8);
}

// A null error pointer just drops the message. decodeDds ignores the false result and returns
// nullopt itself.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = "DDS: " + why;
    return false;
}

// An uncompressed layout: bits per pixel and one mask per channel.
struct MaskFormat {
    std::uint32_t bitCount = 0;
    std::uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    // When false, decodeMasked writes 255 and ignores the alpha mask.
    bool hasAlpha = false;
    bool luminance = false;  // red mask holds a grey level for all three
};

// Older writers put a Direct3D format number in the FourCC field instead of
// masks; the common ones map onto mask layouts.
std::optional<MaskFormat> maskFormatFromCode(std::uint32_t code) {
    switch (code) {
        case 20:
            return MaskFormat{24, 0xFF0000, 0xFF00, 0xFF, 0, false, false};
        case 21:
            return MaskFormat{32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, true, false};
        case 22:
            return MaskFormat{32, 0xFF0000, 0xFF00, 0xFF, 0, false, false};
        // Green has six bits here and red and blue five, so channel scales them by different
        // maxima, 63 and 31.
        case 23:
            return MaskFormat{16, 0xF800, 0x07E0, 0x001F, 0, false, false};
        // Same colour masks as code 25, but the top bit is ignored and the pixel comes out opaque.
        case 24:
            return MaskFormat{16, 0x7C00, 0x03E0, 0x001F, 0, false, false};
        case 25:
            return MaskFormat{16, 0x7C00, 0x03E0, 0x001F, 0x8000, true, false};
        case 26:
            return MaskFormat{16, 0x0F00, 0x00F0, 0x000F, 0xF000, true, false};
        case 28:
            // The zero colour masks make channel return 0, so the pixels are black with varying
            // alpha.
            return MaskFormat{8, 0, 0, 0, 0xFF, true, false};
        case 32:
            return MaskFormat{32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u, true, false};
        case 33:
            return MaskFormat{32, 0xFF, 0xFF00, 0xFF0000, 0, false, false};
        case 50:
            return MaskFormat{8, 0xFF, 0, 0, 0, false, true};
        case 51:
            return MaskFormat{16, 0xFF, 0, 0, 0xFF00, true, true};
        default:
            return std::nullopt;
    }
}

// Extracts one channel by its mask and stretches it to 0..255 (rounded), so a
// 5-bit 31 becomes 255 and a 1-bit alpha becomes 0 or 255.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
    // An absent channel must leave here: a zero mask would make the shift below 32, which is
    // undefined for a 32-bit value, and max a zero divisor.
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t max = mask >> shift;
    const std::uint64_t value = (pixel & mask) >> shift;
    // Adding half of max rounds to nearest: a 5-bit 16 gives (4080 + 15) / 31 = 132. The 64-bit
    // operands keep value * 255 from overflowing when a mask covers most of the 32 bits.
    return std::uint8_t((value * 255 + max / 2) / max);
}

// Rows are taken as tightly packed, with no padding, which is also how decodeDds computes the size
// it checks. The caller must have sized img.rgba to width * height * 4 and made bitCount a
// multiple of 8 no larger than 32.
void decodeMasked(std::span<const std::uint8_t> data, const MaskFormat& f, ImageData& img) {
    const std::size_t bytesPerPixel = f.bitCount / 8;
    const std::size_t pitch = std::size_t(img.width) * bytesPerPixel;
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* row = data.data() + std::size_t(y) * pitch;
        std::uint8_t* out = img.rgba.data() + std::size_t(y) * img.width * 4;
        for (int x = 0; x < img.width; ++x, out += 4) {
            std::uint32_t pixel = 0;
            for (std::size_t k = 0; k < bytesPerPixel; ++k) {
                // The first byte goes lowest, so the 24-bit bytes 0x10 0x20 0x30 make 0x302010,
                // and a red mask of 0xFF0000 picks out 0x30.
                pixel |= std::uint32_t(row[x * bytesPerPixel + k]) << (8 * k);
            }
            const std::uint8_t r = channel(pixel, f.red);
            out[0] = r;
            out[1] = f.luminance ? r : channel(pixel, f.green);
            out[2] = f.luminance ? r : channel(pixel, f.blue);
            out[3] = f.hasAlpha ? channel(pixel, f.alpha) : 255;
        }
    }
}

std::array<std::uint8_t, 3> expand565(std::uint16_t c) {
    const unsigned r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // Copying the top bits into the freed low bits makes the full range reachable: red 31 becomes
    // 248 | 7 = 255, red 16 becomes 128 | 4 = 132, and 0 stays 0.
    return {std::uint8_t(r << 3 | r >> 2), std::uint8_t(g << 2 | g >> 4),
            std::uint8_t(b << 3 | b >> 2)};
}

// The colour half of every DXT block. DXT1 switches to three colours plus
// transparent black when the first endpoint is not the larger; DXT2-5 always
// use the four-colour mode.
void decodeColorBlock(const std::uint8_t* block, bool dxt1, std::uint8_t out[16][4]) {
    const std::uint16_t c0 = readU16(block), c1 = readU16(block + 2);
    const auto e0 = expand565(c0), e1 = expand565(c1);
    std::uint8_t palette[4][4];
    // The packed 16-bit values are compared, not the expanded colours. Equal endpoints in DXT1
    // therefore select the three-colour mode.
    const bool fourColors = !dxt1 || c0 > c1;
    for (int k = 0; k < 3; ++k) {
        palette[0][k] = e0[k];
        palette[1][k] = e1[k];
        if (fourColors) {
            // The two extra colours sit a third of the way in from each end: endpoints 255 and 0
            // give 170 and 85. The division truncates.
            palette[2][k] = std::uint8_t((2 * e0[k] + e1[k]) / 3);
            palette[3][k] = std::uint8_t((e0[k] + 2 * e1[k]) / 3);
        } else {
            palette[2][k] = std::uint8_t((e0[k] + e1[k]) / 2);
            palette[3][k] = 0;
        }
    }
    palette[0][3] = palette[1][3] = palette[2][3] = 255;
    // Index 3 is the only entry that can be transparent, and only in the three-colour mode.
    palette[3][3] = fourColors ? 255 : 0;
    const std::uint32_t bits = std::uint32_t(block[4]) | std::uint32_t(block[5]) << 8 |
                               std::uint32_t(block[6]) << 16 | std::uint32_t(block[7]) << 24;
    for (int i = 0; i < 16; ++i) {
        // Two bits per texel, row by row from the lowest bits. Texel 5, the second of the second
        // row, uses bits 10 and 11, which lie in block[5].
        const std::uint8_t* p = palette[(bits >> (2 * i)) & 3];
        for (int k = 0; k < 4; ++k) out[i][k] = p[k];
    }
}

// DXT3: sixteen explicit 4-bit alphas, row by row, low nibble first.
void decodeExplicitAlpha(const std::uint8_t* block, std::uint8_t out[16][4]) {
    for (int i = 0; i < 16; ++i) {
        const unsigned nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
        // Multiplying by 17 repeats the nibble in both halves of the byte, so 15 becomes 255 and 8
        // becomes 136. It overwrites the alpha that decodeColorBlock stored, so it has to run
        // after it.
        out[i][3] = std::uint8_t(nibble * 17);
    }
}

// DXT5: two alpha endpoints and 3-bit indices into eight interpolated values
// (or six plus fully transparent and fully opaque when a0 <= a1).
void decodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t out[16][4]) {
    const unsigned a0 = block[0], a1 = block[1];
    unsigned palette[8] = {a0, a1};
    if (a0 > a1) {
        // Entries 2 to 7 step from a0 towards a1 in sevenths: with 255 and 0 they run from 218
        // down to 36.
        for (unsigned k = 1; k <= 6; ++k) palette[k + 1] = ((7 - k) * a0 + k * a1) / 7;
    } else {
        // Only entries 2 to 5 are blended here, in fifths: with 0 and 255 they are 51, 102, 153
        // and 204.
        for (unsigned k = 1; k <= 4; ++k) palette[k + 1] = ((5 - k) * a0 + k * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t bits = 0;
    // The 48 index bits are gathered into one integer because a 3-bit index can straddle two
    // bytes, as texel 2 does with bits 6 to 8.
    for (int k = 0; k < 6; ++k) bits |= std::uint64_t(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i) out[i][3] = std::uint8_t(palette[(bits >> (3 * i)) & 7]);
}

enum class BlockKind { Dxt1, Dxt3, Dxt5 };

// Walks the 4x4 blocks left to right and top to bottom. Each is decoded whole into texels and then
// copied, so the block decoders need not know about the image edges. The data must hold every
// block, partial ones included.
void decodeBlocks(std::span<const std::uint8_t> data, BlockKind kind, ImageData& img) {
    const std::size_t blockBytes = kind == BlockKind::Dxt1 ? 8 : 16;
    // Rounds up, since a partly used block is still stored whole: a width of 5 takes two blocks.
    const int blocksWide = (img.width + 3) / 4, blocksHigh = (img.height + 3) / 4;
    const std::uint8_t* block = data.data();
    for (int by = 0; by < blocksHigh; ++by) {
        for (int bx = 0; bx < blocksWide; ++bx, block += blockBytes) {
            std::uint8_t texels[16][4];
            if (kind == BlockKind::Dxt1) {
                decodeColorBlock(block, true, texels);
            } else {
                // The alpha half comes first in the 16 bytes and the colour half second. Colour is
                // decoded first because it also writes alpha 255, which the alpha decoder then
                // replaces.
                decodeColorBlock(block + 8, false, texels);
                if (kind == BlockKind::Dxt3) {
                    decodeExplicitAlpha(block, texels);
                } else {
                    decodeInterpolatedAlpha(block, texels);
                }
            }
            // Blocks on the right and bottom edges may hang over the image.
            for (int i = 0; i < 16; ++i) {
                const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x >= img.width || y >= img.height) continue;
                std::uint8_t* out = img.rgba.data() + (std::size_t(y) * img.width + x) * 4;
                for (int k = 0; k < 4; ++k) out[k] = texels[i][k];
            }
        }
    }
}

}  // namespace

bool looksLikeDds(std::span<const std::uint8_t> bytes) {
    // The size test must come first, since it stops the indexing on shorter input.
    return bytes.size() >= 4 && bytes[0] == 'D' && bytes[1] == 'D' && bytes[2] == 'S' &&
           bytes[3] == ' ';
}

std::optional<ImageData> decodeDds(std::span<const std::uint8_t> bytes, std::string* error) {
    if (!looksLikeDds(bytes)) {
        fail(error, "missing \"DDS \" signature");
        return std::nullopt;
    }
    // Every header read below relies on this check, because readU32 does not test its offset.
    if (bytes.size() < kDataOffset) {
        fail(error, "file of " + std::to_string(bytes.size()) +
                        " bytes is shorter than the 128-byte header");
        return std::nullopt;
    }
    if (readU32(bytes, kHeaderSizeOffset) != kHeaderSize) {
        fail(error, "header size field is " + std::to_string(readU32(bytes, kHeaderSizeOffset)) +
                        ", expected 124");
        return std::nullopt;
    }
    const std::uint32_t width = readU32(bytes, kWidthOffset);
    const std::uint32_t height = readU32(bytes, kHeightOffset);
    // The fields are read as unsigned, so a negative size stored by a writer shows up as a huge
    // one and is refused here.
    if (width == 0 || height == 0 || width > std::uint32_t(kMaxImageDimension) ||
        height > std::uint32_t(kMaxImageDimension)) {
        fail(error, "dimensions " + std::to_string(width) + "x" + std::to_string(height) +
                        " outside 1.." + std::to_string(kMaxImageDimension));
        return std::nullopt;
    }

    const std::uint32_t flags = readU32(bytes, kPixelFlagsOffset);
    const std::uint32_t code = readU32(bytes, kFourCcOffset);
    std::optional<BlockKind> blocks;
    std::optional<MaskFormat> masks;
    // The FourCC flag wins over the mask flags if both are set. Past this chain exactly one of
    // blocks and masks holds a value, which the size computation and the final dispatch rely on.
    if (flags & kFourCc) {
        if (code == fourCc('D', 'X', 'T', '1')) {
            blocks = BlockKind::Dxt1;
        } else if (code == fourCc('D', 'X', 'T', '2') || code == fourCc('D', 'X', 'T', '3')) {
            blocks = BlockKind::Dxt3;  // DXT2 is DXT3 with premultiplied colour, kept as stored
        } else if (code == fourCc('D', 'X', 'T', '4') || code == fourCc('D', 'X', 'T', '5')) {
            // DXT4 shares the DXT5 layout; its colours are not divided by alpha either.
            blocks = BlockKind::Dxt5;
        } else if (code == fourCc('D', 'X', '1', '0')) {
            fail(error, "files with the DX10 extension header are not supported");
            return std::nullopt;
        } else {
            masks = maskFormatFromCode(code);
            if (!masks) {
                fail(error, "unsupported pixel format code " + std::to_string(code));
                return std::nullopt;
            }
        }
    } else if (flags & (kRgb | kLuminance | kAlphaOnly)) {
        MaskFormat f;
        f.bitCount = readU32(bytes, kBitCountOffset);
        f.red = readU32(bytes, kRedMaskOffset);
        f.green = readU32(bytes, kGreenMaskOffset);
        f.blue = readU32(bytes, kBlueMaskOffset);
        f.alpha = readU32(bytes, kAlphaMaskOffset);
        f.hasAlpha = (flags & (kAlphaPixels | kAlphaOnly)) != 0;
        f.luminance = (flags & kLuminance) != 0;
        // Clears whatever the colour mask fields hold, so alpha-only pixels decode to black.
        if (flags & kAlphaOnly) f.red = f.green = f.blue = 0;
        if (f.bitCount != 8 && f.bitCount != 16 && f.bitCount != 24 && f.bitCount != 32) {
            fail(error, "unsupported bit count " + std::to_string(f.bitCount));
            return std::nullopt;
        }
        // The largest value the pixel can hold, such as 0xFFFF for 16 bits. A wider mask would
        // raise the maximum that channel divides by above anything the pixel can reach. The shift
        // is done in 64 bits because shifting a 32-bit one by 32 is undefined.
        const std::uint64_t limit = (std::uint64_t(1) << f.bitCount) - 1;
        for (std::uint32_t m : {f.red, f.green, f.blue, f.alpha}) {
            if (m > limit) {
                fail(error,
                     "channel mask wider than the " + std::to_string(f.bitCount) + "-bit pixel");
                return std::nullopt;
            }
        }
        masks = f;
    } else {
        fail(error, "pixel format is neither compressed, RGB, luminance nor alpha");
        return std::nullopt;
    }

    std::uint64_t needed = 0;
    if (blocks) {
        const std::uint64_t blockBytes = *blocks == BlockKind::Dxt1 ? 8 : 16;
        // Counts whole blocks as decodeBlocks does: a 5x5 DXT1 image needs 2 * 2 * 8 = 32 bytes.
        // The 64-bit product keeps a large claim from wrapping to a small one.
        needed = std::uint64_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
    } else {
        needed = std::uint64_t(width) * height * (masks->bitCount / 8);
    }
    const std::uint64_t present = bytes.size() - kDataOffset;
    // Extra bytes are accepted, since smaller mip levels or further faces may follow the top
    // level.
    if (needed > present) {
        fail(error, "truncated: top level of " + std::to_string(width) + "x" +
                        std::to_string(height) + " needs " + std::to_string(needed) +
                        " bytes, file holds " + std::to_string(present));
        return std::nullopt;
    }

    ImageData img;
    img.width = int(width);
    img.height = int(height);
    // Allocated only now, so a short file with a large claimed size never gets this far.
    img.rgba.assign(std::size_t(width) * height * 4, 0);
    const auto data = bytes.subspan(kDataOffset, std::size_t(needed));
    if (blocks) {
        decodeBlocks(data, *blocks, img);
    } else {
        decodeMasked(data, *masks, img);
    }
    return img;
}
