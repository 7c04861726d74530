// same_picture WINDOW.xwd PICTURE.png: exit 0 when the PNG holds exactly the
// pixels of the window dump (xwd -id, 24- or 32-bit TrueColor), else 1 with
// the number of pixels that differ. The end-to-end test checks with it that
// a screenshot the game saved is the picture its window shows.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/image/image_file.h"

namespace {

struct Dump {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

std::uint32_t bigEndian(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
           (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

int shiftOf(std::uint32_t mask) {
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The header is 25 big-endian words, then the window's name, the colour map
// (12 bytes an entry) and the rows.
bool readDump(const char* path, Dump& dump, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 100) return error = "too short for an xwd header", false;
    auto word = [&](int i) { return bigEndian(b, static_cast<std::size_t>(i) * 4); };
    const std::uint32_t headerSize = word(0), format = word(2), byteOrder = word(7);
    const std::uint32_t bitsPerPixel = word(11), bytesPerLine = word(12);
    const std::uint32_t masks[3] = {word(14), word(15), word(16)};
    const std::uint32_t colours = word(19);
    dump.width = static_cast<int>(word(4));
    dump.height = static_cast<int>(word(5));
    if (format != 2 || bitsPerPixel != 32) return error = "not a 32-bit ZPixmap dump", false;
    const std::size_t start = headerSize + std::size_t{colours} * 12;
    if (b.size() < start + std::size_t{bytesPerLine} * dump.height)
        return error = "cut short", false;
    dump.rgb.resize(static_cast<std::size_t>(dump.width) * dump.height * 3);
    for (int y = 0; y < dump.height; ++y) {
        for (int x = 0; x < dump.width; ++x) {
            const std::size_t at = start + std::size_t{bytesPerLine} * y + std::size_t(x) * 4;
            std::uint32_t p = bigEndian(b, at);
            if (byteOrder == 0)  // least significant byte first
                p = (p >> 24) | ((p >> 8) & 0xFF00) | ((p << 8) & 0xFF0000) | (p << 24);
            for (int c = 0; c < 3; ++c)
                dump.rgb[(static_cast<std::size_t>(y) * dump.width + x) * 3 + c] =
                    static_cast<std::uint8_t>((p & masks[c]) >> shiftOf(masks[c]));
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: same_picture WINDOW.xwd PICTURE.png\n");
        return 2;
    }
    Dump dump;
    std::string error;
    if (!readDump(argv[1], dump, error)) {
        std::fprintf(stderr, "same_picture: %s: %s\n", argv[1], error.c_str());
        return 2;
    }
    const auto png = loadImageFile(argv[2], &error);
    if (!png) {
        std::fprintf(stderr, "same_picture: %s: %s\n", argv[2], error.c_str());
        return 2;
    }
    if (png->width != dump.width || png->height != dump.height) {
        std::printf("sizes differ: window %dx%d, picture %dx%d\n", dump.width, dump.height,
                    png->width, png->height);
        return 1;
    }
    long different = 0;
    for (std::size_t i = 0, n = dump.rgb.size() / 3; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            if (png->rgba[i * 4 + c] != dump.rgb[i * 3 + c]) {
                ++different;
                break;
            }
    if (different) std::printf("%ld of %zu pixels differ\n", different, dump.rgb.size() / 3);
    return different ? 1 : 0;
}
