#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The HUD's typeface, as shipped by Debian's fonts-dejavu-core.
inline constexpr const char* kHudFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

enum class TextSize { Small, Large };

// Where one character sits in the atlas (texels) and how it is placed on a
// baseline (pixels): its box's offset from the pen and the pen's advance.
struct Glyph {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float xOffset = 0, yOffset = 0, advance = 0;
};

// Printable ASCII in two pixel sizes, baked once at start-up into one
// coverage atlas. The HUD's texts are all ASCII; anything else shows as '?'.
class HudFont {
  public:
    static constexpr int kFirst = 32, kCount = 95;
    static constexpr int kAtlasWidth = 512, kAtlasHeight = 512;
    static constexpr float kSmallPixels = 18, kLargePixels = 44;

    // Reads the file and bakes both sizes. False, with the reason in
    // `error`, when the file cannot be read or holds no usable font.
    bool load(const std::string& path, std::string& error);
    // Bakes from a font file already in memory.
    bool bake(const std::vector<std::uint8_t>& file, std::string& error);

    bool loaded() const { return loaded_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    const Glyph& glyph(TextSize size, char c) const;
    // Pixels from the baseline up to the top of a capital letter.
    float capHeight(TextSize size) const { return size == TextSize::Large ? largeCap_ : smallCap_; }

  private:
    bool loaded_ = false;
    std::vector<std::uint8_t> atlas_;
    std::array<Glyph, kCount> small_{}, large_{};
    float smallCap_ = 0, largeCap_ = 0;
};
