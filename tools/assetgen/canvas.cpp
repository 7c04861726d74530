/*
 * Paints textures in memory as float colours, held row by row in one array. Drawing takes effect
 * at once, so later calls cover earlier ones; text is drawn as small rectangles, and these go
 * pixel by pixel through set, which does the final clipping. Channels may stray outside 0..255
 * while painting, as only bytes() clamps and rounds them.
 */
#include "tools/assetgen/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Rows run top first and '#' marks ink. Each row needs five characters, since drawText reads
// columns 0 to 4 without checking the length.
struct Glyph {
    char c;
    std::array<const char*, 7> rows;
};

// Letters for the number plate, in a plain 5x7 block face.
constexpr Glyph kGlyphs[] = {
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'-', {".....", ".....", ".....", ".###.", ".....", ".....", "....."}},
};

// The match is exact, so 'v' finds nothing although 'V' is in the table.
const Glyph* findGlyph(char c) {
    for (const auto& g : kGlyphs) {
        if (g.c == c) return &g;
    }
    return nullptr;  // unknown characters, and spaces, leave a gap
}

}  // namespace

// `t` is not clamped: 0 gives `a`, 1 gives `b`, and values beyond that overshoot.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb shade(const Rgb& c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor};
}

// Eases from 0 to 1 between the edges, which must differ to avoid dividing by zero. A quarter of
// the way along gives 0.15625, halfway gives 0.5.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

Canvas::Canvas(int width, int height, const Rgb& fill)
    : width_(width), height_(height), pixels_(std::size_t(width) * height, fill) {}

// Unlike set and blend this does no bounds check, so the caller must keep x and y inside the
// image.
Rgb Canvas::get(int x, int y) const {
    return pixels_[std::size_t(y) * width_ + x];
}

void Canvas::set(int x, int y, const Rgb& c) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) pixels_[std::size_t(y) * width_ + x] = c;
}

void Canvas::blend(int x, int y, const Rgb& c, float amount) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Rgb& p = pixels_[std::size_t(y) * width_ + x];
    p = mix(p, c, amount);
}

void Canvas::fillRect(int x0, int y0, int x1, int y1, const Rgb& c) {
    // Clipping the loop bounds first saves walking over pixels outside the image; an empty or
    // reversed rectangle draws nothing.
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) set(x, y, c);
    }
}

int Canvas::textWidth(const std::string& text, int scale) {
    // A character takes five columns plus one of gap, and the last gap is dropped: eight
    // characters at scale 2 give 8 * 6 * 2 - 2 = 94.
    return text.empty() ? 0 : int(text.size()) * 6 * scale - scale;
}

void Canvas::drawText(int x, int y, const std::string& text, int scale, const Rgb& c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = findGlyph(text[i]);
        if (!g) continue;
        // Placed by index, so a skipped character still takes up its cell and textWidth stays
        // right.
        const int left = x + int(i) * 6 * scale;
        for (int row = 0; row < 7; ++row) {
            for (int col = 0; col < 5; ++col) {
                if (g->rows[row][col] != '#') continue;
                fillRect(left + col * scale, y + row * scale, left + (col + 1) * scale,
                         y + (row + 1) * scale, c);
            }
        }
    }
}

std::vector<std::uint8_t> Canvas::bytes() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 3);
    // Clamping has to come before the narrowing cast, or 264 would wrap round to 8 instead of
    // ending at 255.
    auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 255.0f))); };
    for (const auto& p : pixels_) {
        out.push_back(byte(p.r));
        out.push_back(byte(p.g));
        out.push_back(byte(p.b));
    }
    return out;
}
