#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One corner of a flat shape drawn over the finished scene: a position in
// window pixels (origin at the top left, y down), a place in the glyph atlas
// (u below 0: no atlas, the colour alone) and a straight, not premultiplied,
// RGBA colour.
struct OverlayVertex {
    float x = 0, y = 0;
    float u = -1, v = -1;
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct OverlayColor {
    std::uint8_t r, g, b, a;
};

// A fixed-size list of overlay triangles, filled anew each frame without
// allocating. Shapes that no longer fit are left out whole, never cut.
class OverlayBatch {
  public:
    static constexpr std::size_t kCapacity = 6 * 2048;

    void clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    const OverlayVertex* data() const { return vertices_.data(); }
    const OverlayVertex& operator[](std::size_t i) const { return vertices_[i]; }

    bool triangle(const OverlayVertex& a, const OverlayVertex& b, const OverlayVertex& c) {
        if (count_ + 3 > kCapacity) return false;
        vertices_[count_++] = a;
        vertices_[count_++] = b;
        vertices_[count_++] = c;
        return true;
    }
    // An axis-aligned rectangle in one colour.
    bool rect(float x0, float y0, float x1, float y1, OverlayColor c) {
        return texturedRect(x0, y0, x1, y1, -1, -1, -1, -1, c);
    }
    // An axis-aligned rectangle showing atlas texels (u0, v0) to (u1, v1).
    bool texturedRect(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, OverlayColor c) {
        if (count_ + 6 > kCapacity) return false;
        const OverlayVertex tl = at(x0, y0, u0, v0, c), tr = at(x1, y0, u1, v0, c);
        const OverlayVertex bl = at(x0, y1, u0, v1, c), br = at(x1, y1, u1, v1, c);
        triangle(tl, tr, br);
        triangle(tl, br, bl);
        return true;
    }
    // A convex polygon in one colour, as a fan from its first corner.
    bool convex(const float* xy, int corners, OverlayColor c) {
        if (corners < 3 || count_ + 3 * static_cast<std::size_t>(corners - 2) > kCapacity)
            return false;
        for (int i = 1; i + 1 < corners; ++i)
            triangle(at(xy[0], xy[1], -1, -1, c), at(xy[2 * i], xy[2 * i + 1], -1, -1, c),
                     at(xy[2 * i + 2], xy[2 * i + 3], -1, -1, c));
        return true;
    }

    static OverlayVertex at(float x, float y, float u, float v, OverlayColor c) {
        OverlayVertex p;
        p.x = x;
        p.y = y;
        p.u = u;
        p.v = v;
        p.r = c.r;
        p.g = c.g;
        p.b = c.b;
        p.a = c.a;
        return p;
    }

  private:
    std::array<OverlayVertex, kCapacity> vertices_{};
    std::size_t count_ = 0;
};

// Flat shapes over everything drawn so far in the scene, in the window's
// own pixels whatever size the 3D scene is drawn at: the HUD's text, bars
// and minimap. Blended by their alpha, with no depth test and no lighting.
class Overlay {
  public:
    virtual ~Overlay() = default;

    // The glyph atlas: one coverage byte per texel, top row first. Replaces
    // the last one; false when the device cannot hold it.
    virtual bool setAtlas(const std::uint8_t* coverage, int width, int height) = 0;
    // Draws `count` vertices (whole triangles) of the batch; the atlas
    // coordinates are in texels. At most OverlayBatch::kCapacity. Blending
    // is what a software rasterizer pays most for, so shapes that cover
    // what is under them are drawn with `blend` false.
    virtual void draw(const OverlayVertex* vertices, std::size_t count, bool blend) = 0;
    // The size in pixels the positions refer to: the window's.
    virtual void size(int& width, int& height) const = 0;
};
