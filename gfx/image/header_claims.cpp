#include "gfx/image/header_claims.h"

#include <algorithm>
#include <climits>

#include "gfx/image_data.h"

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
}

std::string sizeText(std::uint64_t width, std::uint64_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// The one limit every format shares: no texture of the game is this large,
// and the device could not take one that is.
bool withinLargestTexture(const char* format, std::uint64_t width, std::uint64_t height,
                          std::string* error) {
    if (width <= std::uint64_t(kMaxImageDimension) && height <= std::uint64_t(kMaxImageDimension))
        return true;
    return fail(error, std::string(format) + ": " + sizeText(width, height) + " is larger than " +
                           std::to_string(kMaxImageDimension) + " pixels across");
}

// Deflate turns one byte into at most about 1032.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Every 8x8 block of a JPEG's first component costs at least one bit of
// coded data, so a file holds at most this many pixels per byte.
constexpr std::uint64_t kMaxJpegPixelsPerByte = 8 * 64;

// A TGA run packet is one byte of count and one pixel, for at most 128 pixels.
constexpr std::uint64_t kTgaPixelsPerRun = 128;

}  // namespace

// stb grows its buffer for compressed data by each chunk's stated length
// before reading it, and reserves the whole decompressed picture before
// inflating. So every chunk must fit in the file, and the picture the header
// announces must be within what the compressed data can expand to.
bool pngClaimIsBounded(std::span<const std::uint8_t> b, std::string* error) {
    std::uint64_t compressed = 0, rowBits = 0, rows = 0;
    std::size_t pos = 8;
    while (pos + 8 <= b.size()) {
        const std::uint64_t length = be32(b, pos);
        const std::uint32_t type = be32(b, pos + 4);
        if (length > b.size() - pos - 8)
            return fail(error, "PNG: chunk runs past the end of the file");
        if (type == 0x49484452 && length >= 10) {  // IHDR
            const std::uint64_t width = be32(b, pos + 8), height = be32(b, pos + 12);
            if (!withinLargestTexture("PNG", width, height, error)) return false;
            static constexpr std::uint64_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const std::uint32_t colourType = b[pos + 17];
            rowBits = width * b[pos + 16] * (colourType < 7 ? kChannels[colourType] : 0);
            rows = height;
        } else if (type == 0x49444154) {  // IDAT
            compressed += length;
        } else if (type == 0x49454E44) {  // IEND
            break;
        }
        pos += 8 + length + 4;
    }
    // A filter byte starts every row.
    const std::uint64_t raw = rows * (1 + (rowBits + 7) / 8);
    if (raw > (compressed + 1) * kMaxInflateRatio) {
        return fail(error, "PNG: " + std::to_string(compressed) +
                               " bytes of image data cannot hold the picture the header announces");
    }
    return true;
}

namespace {

// A JPEG cut short still decodes in stb, with its lower part filled in; the
// end-of-image marker tells us the stream is complete.
bool jpegHasEnd(std::span<const std::uint8_t> b, std::string* error) {
    for (std::size_t i = b.size(); i >= 2; --i) {
        if (b[i - 2] == 0xFF && b[i - 1] == 0xD9) return true;
    }
    return fail(error, "JPEG: truncated (no end-of-image marker)");
}

// Walks the markers the way stb finds them (padding skipped, entropy-coded
// data up to the next real marker; bytes past the end read as zero, as in
// stb) and refuses what stb would mishandle: a frame larger than the file can
// code (stb sizes its buffers from the frame header alone), a Huffman table of
// more than 256 codes, which the stb we build against writes past its arrays
// on, and a scan that decodes with a Huffman table no earlier segment defined,
// which stb reads uninitialised and indexes with.
bool jpegSegmentsAreSafe(std::span<const std::uint8_t> b, std::string* error) {
    auto at = [&](std::size_t i) -> std::uint32_t { return i < b.size() ? b[i] : 0; };
    std::uint32_t definedDc = 0, definedAc = 0;  // one bit per table 0..3
    bool progressive = false;
    std::size_t pos = 2;
    while (true) {
        while (pos < b.size() && b[pos] != 0xFF) ++pos;
        while (pos < b.size() && b[pos] == 0xFF) ++pos;
        if (pos >= b.size()) return true;
        const std::uint32_t marker = b[pos++];
        if (marker == 0xD9) return true;
        if (marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        const std::size_t length = std::max<std::size_t>(at(pos) << 8 | at(pos + 1), 2);
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            const std::uint64_t height = at(pos + 3) << 8 | at(pos + 4);
            const std::uint64_t width = at(pos + 5) << 8 | at(pos + 6);
            if (!withinLargestTexture("JPEG", width, height, error)) return false;
            if (width * height > kMaxJpegPixelsPerByte * b.size()) {
                return fail(error, "JPEG: " + sizeText(width, height) + " is more than " +
                                       std::to_string(b.size()) + " bytes can hold");
            }
        }
        if (marker == 0xC4) {
            for (std::size_t p = pos + 2; p < pos + length;) {
                std::size_t codes = 0;
                for (std::size_t i = 1; i <= 16; ++i) codes += at(p + i);
                if (codes > 256) return fail(error, "JPEG: Huffman table with more than 256 codes");
                const std::uint32_t kind = at(p) >> 4, slot = at(p) & 15;
                if (slot < 4 && kind == 0) definedDc |= 1u << slot;
                if (slot < 4 && kind == 1) definedAc |= 1u << slot;
                p += 17 + codes;
            }
        }
        if (marker == 0xDA) {
            // Progressive scans use the DC tables in first DC passes, the AC
            // tables in AC passes; a baseline scan uses both.
            const std::size_t components = at(pos + 2);
            const std::uint32_t start = at(pos + 3 + 2 * components);
            const std::uint32_t high = at(pos + 5 + 2 * components) >> 4;
            const bool usesDc = !progressive || (start == 0 && high == 0);
            const bool usesAc = !progressive || start > 0;
            for (std::size_t c = 0; c < components; ++c) {
                const std::uint32_t dc = at(pos + 4 + 2 * c) >> 4, ac = at(pos + 4 + 2 * c) & 15;
                if ((usesDc && dc < 4 && !(definedDc >> dc & 1)) ||
                    (usesAc && ac < 4 && !(definedAc >> ac & 1))) {
                    return fail(error, "JPEG: scan uses a Huffman table that was never defined");
                }
            }
        }
        pos += length;
        if (marker == 0xDA) {
            while (pos + 1 < b.size() &&
                   !(b[pos] == 0xFF && b[pos + 1] != 0 && b[pos + 1] != 0xFF &&
                     (b[pos + 1] < 0xD0 || b[pos + 1] > 0xD7)))
                ++pos;
        }
    }
}

}  // namespace

bool jpegClaimIsBounded(std::span<const std::uint8_t> b, std::string* error) {
    return jpegHasEnd(b, error) && jpegSegmentsAreSafe(b, error);
}

// stb reads only uncompressed BMPs (bit fields included), and fills what is
// missing of one with zeros after allocating what the header claims; it also
// takes a compression code it does not know, a negative one say, for no
// compression. So the header is read here as stb reads it, everything stb
// cannot decode is refused, and the rows must all be in the file.
bool bmpClaimIsBounded(std::span<const std::uint8_t> b, std::string* error) {
    if (b.size() < 18) return fail(error, "BMP: header truncated");
    const std::uint64_t offset = le32(b, 10);
    const std::uint32_t headerSize = le32(b, 14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 56 && headerSize != 108 &&
        headerSize != 124) {
        return fail(error, "BMP: unknown header of " + std::to_string(headerSize) + " bytes");
    }
    if (b.size() < 14 + headerSize) return fail(error, "BMP: header truncated");
    std::int64_t width = 0, height = 0;
    std::uint32_t bpp = 0, compression = 0;
    if (headerSize == 12) {  // the OS/2 header: 16-bit sizes, never compressed
        width = le16(b, 18);
        height = le16(b, 20);
        bpp = le16(b, 24);
    } else {
        width = std::int32_t(le32(b, 18));
        height = std::int32_t(le32(b, 22));
        bpp = le16(b, 28);
        compression = le32(b, 30);
    }
    if (compression != 0 && compression != 3) {
        return fail(error, "BMP: compression " + std::to_string(compression) +
                               " is not supported (only uncompressed pictures are)");
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
        return fail(error, "BMP: " + std::to_string(bpp) + " bits per pixel is not supported");
    }
    const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
    if (width <= 0 || rows == 0) return fail(error, "BMP: bad dimensions");
    if (!withinLargestTexture("BMP", std::uint64_t(width), rows, error)) return false;
    if (bpp < 16) {
        // The palette fills the space between the header and the pixels; stb
        // counts its entries this way (and its reads of the older header this
        // way too) and leaves entries it did not read uninitialised.
        const std::int64_t space = std::int64_t(offset) - 14 - std::int64_t(headerSize);
        const std::int64_t entries = headerSize == 12 ? (space - 12) / 3 : space / 4;
        if (entries < 1 || entries > 256) {
            return fail(error, "BMP: palette of " + std::to_string(entries) + " entries");
        }
    }
    const std::uint64_t rowBytes = (std::uint64_t(width) * bpp + 31) / 32 * 4;
    if (offset + rowBytes * rows > b.size()) {
        return fail(error, "BMP: truncated pixel data (" + std::to_string(b.size()) + " bytes for " +
                               sizeText(std::uint64_t(width), rows) + ")");
    }
    return true;
}

// TGA has no signature, so the header is checked field by field as stb checks
// it before the size: whatever stb would not take as a TGA is refused here as
// not an image at all.
bool tgaClaimIsBounded(std::span<const std::uint8_t> b, std::string* error) {
    const std::string notImage = "not an image file (nor a TGA of a known type and layout)";
    if (b.size() < 18) return fail(error, notImage);
    const std::uint32_t idLength = b[0], mapType = b[1], type = b[2];
    const std::uint64_t mapLength = le16(b, 5), mapBits = b[7];
    const std::uint64_t width = le16(b, 12), height = le16(b, 14), bits = b[16];
    auto isPixelSize = [](std::uint64_t n) {
        return n == 8 || n == 15 || n == 16 || n == 24 || n == 32;
    };
    if (mapType > 1) return fail(error, notImage);
    if (mapType == 1) {
        if (type != 1 && type != 9) return fail(error, notImage);
        if (!isPixelSize(mapBits) || (bits != 8 && bits != 16)) return fail(error, notImage);
    } else if ((type != 2 && type != 3 && type != 10 && type != 11) || !isPixelSize(bits)) {
        return fail(error, notImage);
    }
    if (width == 0 || height == 0) return fail(error, "TGA: zero width or height");
    if (!withinLargestTexture("TGA", width, height, error)) return false;
    const std::uint64_t pixelBytes = (bits + 7) / 8;
    const std::uint64_t header = 18 + idLength + (mapType ? mapLength * ((mapBits + 7) / 8) : 0);
    const std::uint64_t pixels = width * height;
    const bool runLength = type >= 9;
    const std::uint64_t least = runLength
                                    ? (pixels + kTgaPixelsPerRun - 1) / kTgaPixelsPerRun * (1 + pixelBytes)
                                    : pixels * pixelBytes;
    if (header + least > b.size()) {
        return fail(error, "TGA: truncated, " + sizeText(width, height) +
                               " needs more than the " + std::to_string(b.size()) +
                               " bytes present");
    }
    return true;
}
