#include "gfx/image/image_file.h"

#include <algorithm>
#include <fstream>

#include "gfx/files/small_file.h"
#include "gfx/image/dds_decoder.h"
#include "gfx/image/header_claims.h"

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
#define STBI_MAX_DIMENSIONS 8192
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

bool startsWith(std::span<const std::uint8_t> b, std::initializer_list<std::uint8_t> magic) {
    if (b.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), b.begin());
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
    // Recognised the way stb tells the formats apart, so the check that runs
    // is always the one for the decoder stb will pick.
    bool plausible = true;
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) {
        plausible = pngClaimIsBounded(bytes, error);
    } else if (startsWith(bytes, {0xFF, 0xD8})) {
        plausible = jpegClaimIsBounded(bytes, error);
    } else if (startsWith(bytes, {'B', 'M'})) {
        plausible = bmpClaimIsBounded(bytes, error);
    } else {
        plausible = tgaClaimIsBounded(bytes, error);  // the one format without a signature
    }
    if (!plausible) return std::nullopt;
    return decodeWithStb(bytes, error);
}

std::optional<ImageData> loadImageFile(const std::string& path, std::string* error) {
    const SmallFileRead file = readSmallFile(path, kMaxFileBytes);
    if (!file.ok()) {
        fail(error, describeRefusal(path, file));
        return std::nullopt;
    }
    std::string why;
    auto img = decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                     file.bytes.size()),
                           &why);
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
