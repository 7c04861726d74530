#include "app/hud_font.h"

#include <cstdint>
#include <iterator>

// stb_truetype is compiled here only, its functions private to this file.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "gfx/files/small_file.h"

namespace {

// A font file bigger than this is not the HUD's typeface.
constexpr std::uintmax_t kMaxFontBytes = 64 << 20;

// Bakes one size into the rows [top, top + rows) of the atlas.
bool bakeSize(const std::vector<std::uint8_t>& file, float pixels, std::uint8_t* atlas, int top,
              int rows, std::array<Glyph, HudFont::kCount>& glyphs) {
    stbtt_bakedchar baked[HudFont::kCount];
    const int used =
        stbtt_BakeFontBitmap(file.data(), 0, pixels, atlas + top * HudFont::kAtlasWidth,
                             HudFont::kAtlasWidth, rows, HudFont::kFirst, HudFont::kCount, baked);
    if (used <= 0) return false;  // not a font, or it does not fit
    for (int i = 0; i < HudFont::kCount; ++i) {
        const stbtt_bakedchar& b = baked[i];
        glyphs[static_cast<std::size_t>(i)] = {
            static_cast<float>(b.x0),         static_cast<float>(b.y0 + top),
            static_cast<float>(b.x1),         static_cast<float>(b.y1 + top),
            b.xoff,                           b.yoff,
            b.xadvance};
    }
    return true;
}

}  // namespace

bool HudFont::load(const std::string& path, std::string& error) {
    // A pipe or a device in the font's place must not stop the game.
    const SmallFileRead read = readSmallFile(path, kMaxFontBytes);
    if (read.refusal == SmallFileRead::Refusal::Missing) {
        error = "cannot open it";
        return false;
    }
    if (!read.ok()) {
        error = "it is " + read.reason;
        return false;
    }
    if (read.bytes.empty()) {
        error = "it is empty or too big to be a font";
        return false;
    }
    const std::vector<std::uint8_t> file(read.bytes.begin(), read.bytes.end());
    return bake(file, error);
}

namespace {

// True when the file starts as one TrueType font (not a collection) whose
// table directory and every table it lists lie inside the file. stb reads
// the directory without checking it against the file's size.
bool tablesLieInsideTheFile(const std::vector<std::uint8_t>& file) {
    auto u16 = [&file](std::size_t at) {
        return static_cast<std::uint32_t>(file[at] << 8 | file[at + 1]);
    };
    auto u32 = [&](std::size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (file.size() < 12) return false;
    const std::uint32_t version = u32(0);
    if (version != 0x00010000u && version != 0x74727565u /* true */) return false;
    const std::size_t tables = u16(4);
    if (12 + 16 * tables > file.size()) return false;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + 16 * i;
        const std::uint64_t offset = u32(record + 8), length = u32(record + 12);
        if (offset + length > file.size()) return false;
    }
    return true;
}

}  // namespace

bool HudFont::bake(const std::vector<std::uint8_t>& file, std::string& error) {
    loaded_ = false;
    // stb trusts the tables it is given; check there is a font before it looks.
    stbtt_fontinfo info;
    if (!tablesLieInsideTheFile(file) ||
        !stbtt_InitFont(&info, file.data(), stbtt_GetFontOffsetForIndex(file.data(), 0))) {
        error = "it is not a TrueType font";
        return false;
    }
    atlas_.assign(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight, 0);
    constexpr int kSmallRows = 128;
    if (!bakeSize(file, kSmallPixels, atlas_.data(), 0, kSmallRows, small_) ||
        !bakeSize(file, kLargePixels, atlas_.data(), kSmallRows, kAtlasHeight - kSmallRows,
                  large_)) {
        error = "its letters could not be drawn";
        return false;
    }
    smallCap_ = -glyph(TextSize::Small, 'H').yOffset;
    largeCap_ = -glyph(TextSize::Large, 'H').yOffset;
    loaded_ = true;
    return true;
}

const Glyph& HudFont::glyph(TextSize size, char c) const {
    const auto& glyphs = size == TextSize::Large ? large_ : small_;
    int i = static_cast<unsigned char>(c) - kFirst;
    if (i < 0 || i >= kCount) i = '?' - kFirst;
    return glyphs[static_cast<std::size_t>(i)];
}
