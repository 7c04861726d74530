#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A colour with channels 0..255 as floats, so painting can blend and shade
// before the final rounding to bytes.
struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb mix(const Rgb& a, const Rgb& b, float t);
Rgb shade(const Rgb& c, float factor);

float smoothstep(float edge0, float edge1, float x);

// An RGB image being painted, rows top first.
class Canvas {
  public:
    Canvas(int width, int height, const Rgb& fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb get(int x, int y) const;
    void set(int x, int y, const Rgb& c);
    // Blends `c` over the pixel by `amount` (0 keeps it, 1 replaces it);
    // pixels outside the image are ignored.
    void blend(int x, int y, const Rgb& c, float amount);
    void fillRect(int x0, int y0, int x1, int y1, const Rgb& c);  // x1, y1 exclusive
    // Draws text in a 5x7 block font, each font pixel `scale` pixels wide;
    // only the letters and digits our textures use are known.
    void drawText(int x, int y, const std::string& text, int scale, const Rgb& c);
    static int textWidth(const std::string& text, int scale);

    // Rounded, clamped 8-bit RGB bytes.
    std::vector<std::uint8_t> bytes() const;

  private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};
