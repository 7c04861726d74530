// Writes the seed corpora of the image and replay script fuzzers: a handful
// of tiny valid files in every format the readers take, byte for byte the
// same on every run. Built and run by tests/fuzz/make-seeds; the output is
// committed, so this only reruns when a seed is added.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include "tests/gfx/image/dds_builder.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Set once by main from its argument before the first save; image and saveText build their folders
// under it.
fs::path outDir;

// Binary mode keeps every byte as given, so the "\r\n" in mouse.txt reaches the disk unchanged on
// every platform, and truncation makes a rerun replace a seed instead of extending it.
void save(const fs::path& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void saveText(const std::string& name, const std::string& text) {
    save(outDir / "corpus-input_script", name, Bytes(text.begin(), text.end()));
}

// Callback for the stb writers, which may hand over one file in several pieces; each piece goes on
// the end of the Bytes that context points to, so image starts with an empty one.
void append(void* context, void* data, int size) {
    auto* out = static_cast<Bytes*>(context);
    const auto* p = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// A small picture with every channel varying, so no encoder can collapse it.
Bytes pattern(int w, int h, int channels) {
    Bytes px(std::size_t(w) * h * channels);
    // Values wrap at 256: in a three-channel picture, x=4, y=1, c=2 gives 148 + 71 + 100 = 319,
    // stored as 63.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c)
                px[(std::size_t(y) * w + x) * channels + c] =
                    std::uint8_t(x * 37 + y * 71 + c * 50);
    return px;
}

// The extension in the name picks the encoder, so it must be one of the four below, in lower case.
void image(const std::string& name, int w, int h, int channels) {
    const Bytes px = pattern(w, h, channels);
    Bytes out;
    const std::string ext = name.substr(name.rfind('.') + 1);
    if (ext == "png") {
        // Only the PNG writer takes a row stride; pattern packs its rows without padding, hence w
        // * channels.
        stbi_write_png_to_func(append, &out, w, h, channels, px.data(), w * channels);
    } else if (ext == "bmp") {
        stbi_write_bmp_to_func(append, &out, w, h, channels, px.data());
    } else if (ext == "tga") {
        stbi_write_tga_to_func(append, &out, w, h, channels, px.data());
    } else if (ext == "jpg") {
        stbi_write_jpg_to_func(append, &out, w, h, channels, px.data(), 80);
    }
    save(outDir / "corpus-image", name, out);
}

// An 8-bit paletted BMP, a layout stb_image_write does not produce.
Bytes palettedBmp() {
    // 54 bytes of headers and four palette entries of 4 bytes make 70, which is also where the
    // pixels start.
    Bytes b(54 + 4 * 4, 0);
    // Writes the low n bytes of v, lowest first, as BMP stores numbers. It overwrites and never
    // grows b, so at + n must stay within the 70 bytes.
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int k = 0; k < n; ++k) b[at + k] = std::uint8_t(v >> (8 * k));
    };
    // Three one-byte pixels are padded to a row of 4, since BMP rows end on a 4-byte boundary.
    const std::uint32_t w = 3, h = 2, row = 4;
    b[0] = 'B', b[1] = 'M';
    // Both sizes rely on b still holding only headers and palette: the file is 70 + 4 * 2 = 78
    // bytes, the pixel offset 70. Appending the pixels earlier would spoil them.
    put(2, std::uint32_t(b.size() + row * h), 4);
    put(10, std::uint32_t(b.size()), 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 8, 2);
    put(46, 4, 4);  // colours used
    for (std::uint32_t i = 0; i < 4; ++i) put(54 + 4 * i, 0x00401020u * (i + 1), 4);
    // Rows run bottom up: 0 1 2, then 3 2 1, each followed by a padding zero. Together they use
    // all four palette entries.
    b.insert(b.end(), {0, 1, 2, 0, 3, 2, 1, 0});
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    outDir = argv[1];

    image("gray_2x2.png", 2, 2, 1);
    image("gray_alpha_3x1.png", 3, 1, 2);
    image("rgb_3x2.png", 3, 2, 3);
    image("rgba_4x4.png", 4, 4, 4);
    image("rgb_2x2.bmp", 2, 2, 3);
    image("rgba_3x2.bmp", 3, 2, 4);
    image("gray_2x2.tga", 2, 2, 1);
    image("rgb_3x2.tga", 3, 2, 3);
    image("rgba_2x2.tga", 2, 2, 4);
    stbi_write_tga_with_rle = 1;
    image("rle_rgb_5x2.tga", 5, 2, 3);
    stbi_write_tga_with_rle = 0;
    image("gray_8x8.jpg", 8, 8, 1);
    image("rgb_16x8.jpg", 16, 8, 3);
    save(outDir / "corpus-image", "paletted_3x2.bmp", palettedBmp());

    const fs::path dds = outDir / "corpus-image";
    // The first end colour, 0xF800, is greater than the second, 0x001F, which selects the DXT1
    // mode with four opaque colours. Each of the last four bytes holds one row of 2-bit indices.
    save(dds, "dxt1_4x4.dds",
         DdsBuilder(4, 4)
             .fourCc("DXT1")
             .data({0x00, 0xF8, 0x1F, 0x00, 0x1B, 0x6C, 0xB1, 0xE4})
             .bytes);
    // The first 8 bytes are 4-bit alphas, the next 8 the colour block.
    save(dds, "dxt3_4x4.dds",
         DdsBuilder(4, 4)
             .fourCc("DXT3")
             .data({0xFF, 0x0F, 0xF0, 0x00, 0x12, 0x34, 0x56, 0x78})
             .data({0xE0, 0x07, 0x00, 0xF8, 0xE4, 0xE4, 0x1B, 0x1B})
             .bytes);
    // First alpha end 0xFF is above the second, 0x20, so the block interpolates six alphas between
    // them.
    save(dds, "dxt5_4x4.dds",
         DdsBuilder(4, 4)
             .fourCc("DXT5")
             .data({0xFF, 0x20, 0x49, 0x92, 0x24, 0x49, 0x92, 0x24})
             .data({0x1F, 0x00, 0xE0, 0x07, 0x55, 0xAA, 0x55, 0xAA})
             .bytes);
    // Bytes are stored lowest first, so the first pixel, 1 2 3 4, reads as 0x04030201: red 3,
    // green 2, blue 1, alpha 4.
    save(dds, "argb_2x2.dds",
         DdsBuilder(2, 2)
             .masks(0x41, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
             .data({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})
             .bytes);
    save(
        dds, "rgb565_2x1.dds",
        DdsBuilder(2, 1).masks(0x40, 16, 0xF800, 0x07E0, 0x001F, 0).data16({0xF800, 0x07E0}).bytes);
    save(dds, "luminance_2x2.dds",
         DdsBuilder(2, 2).masks(0x20000, 8, 0xFF, 0, 0, 0).data({0, 85, 170, 255}).bytes);
    save(dds, "code_a8r8g8b8_1x1.dds", DdsBuilder(1, 1).formatCode(21).data({9, 8, 7, 6}).bytes);

    saveText("keys.txt", "# throttle then a turn\n0-119    Up\n120-179  Up Left\n180      P\n");
    // Mixes both line endings and takes mx to the lowest 32-bit integer.
    saveText("mouse.txt", "181-240  Up mx=25 my=-10\r\n241 dt=0.25 mx=-2147483648\n");
    saveText("every_key.txt",
             "0 Left Right Up Down RControl F1 F2 F3 F4 F5 F6 F7 F8 V P Escape\n1-1 dt=0\n");
    saveText("pad.txt",
             "0-9 Pad PadSouth lx=-0.5 rt=1\n5 PadNorth Backspace ry=0.25\n8 PreviousCamera\n");
    // Frame 15 falls in all three ranges, and the text also has a repeated key, a blank line and
    // an exponent.
    saveText("overlap.txt", "0-999999999 dt=0.016\n10-20 my=1 my=2 # queued twice\n\n15 dt=1e-3\n");
    return 0;
}
