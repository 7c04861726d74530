#include "gfx/image/image_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#include "gfx/image/dds_decoder.h"

// stb is compiled here and only here, with its functions private to this file
// so nothing clashes with a system copy, restricted to the formats a texture
// can come in, and with our own dimension cap.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

static_assert(STBI_MAX_DIMENSIONS == kMaxImageDimension);

namespace {

// Anything bigger is not a texture of this game; it also keeps stb's int sizes safe.
constexpr std::uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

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

bool startsWith(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> magic) {
    if (b.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), b.begin());
}

// stb fills the missing part of an uncompressed BMP or TGA with zeros rather
// than failing, after allocating what the header claims. These checks make a
// short file an error before any of that happens.
bool bmpFitsInFile(std::span<const std::uint8_t> b, std::string* error) {
    if (b.size() < 34) return fail(error, "BMP: header truncated");
    const std::uint32_t compression = le32(b, 30);
    if (compression != 0 && compression != 3) return true;  // stb reports its own errors
    const std::uint64_t offset = le32(b, 10);
    const std::int32_t width = std::int32_t(le32(b, 18));
    const std::int32_t height = std::int32_t(le32(b, 22));
    const std::uint32_t bpp = le16(b, 28);
    if (width <= 0 || height == 0 || height == INT32_MIN) {
        return fail(error, "BMP: bad dimensions");
    }
    const std::uint64_t absHeight = std::uint64_t(height < 0 ? -std::int64_t(height) : height);
    const std::uint64_t rowBytes = (std::uint64_t(width) * bpp + 31) / 32 * 4;
    if (offset + rowBytes * absHeight > b.size()) {
        return fail(error, "BMP: truncated pixel data (" + std::to_string(b.size()) + " bytes)");
    }
    return true;
}

bool tgaFitsInFile(std::span<const std::uint8_t> b, std::string* error) {
    if (b.size() < 18) return fail(error, "TGA: header truncated");
    const std::uint32_t idLength = b[0], mapType = b[1], type = b[2];
    const std::uint64_t mapLength = le16(b, 5), mapBits = b[7];
    const std::uint64_t width = le16(b, 12), height = le16(b, 14), bits = b[16];
    if (width == 0 || height == 0) return fail(error, "TGA: zero width or height");
    const std::uint64_t pixelBytes = (bits + 7) / 8;
    const std::uint64_t header = 18 + idLength + (mapType ? mapLength * ((mapBits + 7) / 8) : 0);
    const std::uint64_t pixels = width * height;
    std::uint64_t least = 0;
    if (type == 1 || type == 2 || type == 3) {
        least = pixels * pixelBytes;
    } else if (type == 9 || type == 10 || type == 11) {
        least = (pixels + 127) / 128 * (1 + pixelBytes);  // one run packet per 128 pixels
    } else {
        return fail(error,
                    "TGA: unknown image type " + std::to_string(type) + " (or not an image file)");
    }
    if (header + least > b.size()) {
        return fail(error, "TGA: truncated, " + std::to_string(width) + "x" +
                               std::to_string(height) + " needs more than the " +
                               std::to_string(b.size()) + " bytes present");
    }
    return true;
}

// A JPEG cut short still decodes in stb, with its lower part filled in; the
// end-of-image marker tells us the stream is complete.
bool jpegHasEnd(std::span<const std::uint8_t> b, std::string* error) {
    for (std::size_t i = b.size(); i >= 2; --i) {
        if (b[i - 2] == 0xFF && b[i - 1] == 0xD9) return true;
    }
    return fail(error, "JPEG: truncated (no end-of-image marker)");
}

// Every 8x8 block of a JPEG's first component costs at least one bit of
// coded data, so a file holds at most this many pixels per byte. stb sizes its
// buffers from the frame header alone; a few bytes claiming 16384x16384 would
// have it allocate gigabytes before finding there is no picture behind them.
constexpr std::uint64_t kMaxJpegPixelsPerByte = 8 * 64;

// Walks the markers the way stb finds them (padding skipped, entropy-coded
// data up to the next real marker; bytes past the end read as zero, as in
// stb) and refuses what stb would mishandle: a frame larger than the file can
// code, a Huffman table of more than 256 codes, which the stb we build
// against writes past its arrays on, and a scan that decodes with a Huffman
// table no earlier segment defined, which stb reads uninitialised and indexes
// with.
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
            if (width * height > kMaxJpegPixelsPerByte * b.size()) {
                return fail(error, "JPEG: " + std::to_string(width) + "x" + std::to_string(height) +
                                       " is more than " + std::to_string(b.size()) +
                                       " bytes can hold");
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

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
           std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
}

// Deflate turns one byte into at most about 1032.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// stb grows its buffer for compressed data by each chunk's stated length
// before reading it, and reserves the whole decompressed picture before
// inflating. So every chunk must fit in the file, and the picture the header
// announces must be within what the compressed data can expand to.
bool pngChunksAreSafe(std::span<const std::uint8_t> b, std::string* error) {
    std::uint64_t compressed = 0, rowBits = 0, rows = 0;
    std::size_t pos = 8;
    while (pos + 8 <= b.size()) {
        const std::uint64_t length = be32(b, pos);
        const std::uint32_t type = be32(b, pos + 4);
        if (length > b.size() - pos - 8)
            return fail(error, "PNG: chunk runs past the end of the file");
        if (type == 0x49484452 && length >= 10) {  // IHDR
            if (be32(b, pos + 8) > kMaxImageDimension || be32(b, pos + 12) > kMaxImageDimension) {
                return fail(error, "PNG: larger than " + std::to_string(kMaxImageDimension) +
                                       " pixels across");
            }
            static constexpr std::uint64_t kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
            const std::uint32_t colourType = b[pos + 17];
            rowBits = be32(b, pos + 8) * std::uint64_t(b[pos + 16]) *
                      (colourType < 7 ? kChannels[colourType] : 0);
            rows = be32(b, pos + 12);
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

std::optional<ImageData> decodeWithStb(std::span<const std::uint8_t> bytes, std::string* error) {
    int w = 0, h = 0, comp = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp, STBI_rgb_alpha);
    if (!pixels) {
        fail(error, std::string("cannot decode image: ") + stbi_failure_reason());
        return std::nullopt;
    }
    // stb hands back an empty picture for some headers that state a zero
    // size (a BMP of unknown compression, say); no texture can come of it.
    if (w <= 0 || h <= 0) {
        stbi_image_free(pixels);
        fail(error, "image has no pixels (" + std::to_string(w) + "x" + std::to_string(h) + ")");
        return std::nullopt;
    }
    ImageData img;
    img.width = w;
    img.height = h;
    img.rgba.assign(pixels, pixels + std::size_t(w) * h * 4);
    stbi_image_free(pixels);
    return img;
}

void appendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

}  // namespace

std::optional<ImageData> decodeImage(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() > kMaxFileBytes) {
        fail(error, "image file too large (" + std::to_string(bytes.size()) + " bytes)");
        return std::nullopt;
    }
    if (looksLikeDds(bytes)) return decodeDds(bytes, error);
    bool plausible = true;
    if (startsWith(bytes, {0x89, 'P', 'N', 'G'})) {
        plausible = pngChunksAreSafe(bytes, error);
    } else if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) {
        plausible = jpegHasEnd(bytes, error) && jpegSegmentsAreSafe(bytes, error);
    } else if (startsWith(bytes, {'B', 'M'})) {
        plausible = bmpFitsInFile(bytes, error);
    } else {
        plausible = tgaFitsInFile(bytes, error);  // the one format without a signature
    }
    if (!plausible) return std::nullopt;
    return decodeWithStb(bytes, error);
}

std::optional<ImageData> loadImageFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        fail(error, "cannot open " + path);
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0 || std::uint64_t(size) > kMaxFileBytes) {
        fail(error, path + ": unreadable or too large");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        fail(error, "cannot read " + path);
        return std::nullopt;
    }
    std::string why;
    auto img = decodeImage(bytes, &why);
    if (!img) fail(error, path + ": " + why);
    return img;
}

std::vector<std::uint8_t> encodePng(int w, int h, const std::uint8_t* rgb_or_rgba, int channels) {
    std::vector<std::uint8_t> out;
    if (w <= 0 || h <= 0 || !rgb_or_rgba || (channels != 3 && channels != 4)) return out;
    if (!stbi_write_png_to_func(appendToVector, &out, w, h, channels, rgb_or_rgba, w * channels)) {
        out.clear();
    }
    return out;
}

bool writePng(const std::string& path, int w, int h, const std::uint8_t* rgb_or_rgba,
              int channels) {
    const auto bytes = encodePng(w, h, rgb_or_rgba, channels);
    if (bytes.empty()) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}
