#include "tools/assetgen/city_textures.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/value_noise.h"

namespace {

const Rgb kAsphalt{78, 78, 82};

// Fractal noise that wraps around a w x h image, so a tiling texture shows no
// seam: four shifted copies blended by how near each edge the pixel lies.
float tiledNoise(int x, int y, int w, int h, double cell, int octaves, unsigned seed) {
    auto n = [&](double px, double py) {
        return fractalNoise(px / cell, py / cell, octaves, seed);
    };
    const double fx = double(x) / w, fy = double(y) / h;
    const double v = n(x, y) * (1 - fx) * (1 - fy) + n(x - w, y) * fx * (1 - fy) +
                     n(x, y - h) * (1 - fx) * fy + n(x - w, y - h) * fx * fy;
    // The blend pulls values towards the middle; stretch them back a little.
    return float(std::clamp(0.5 + (v - 0.5) * 1.6, 0.0, 1.0));
}
const Rgb kPaint{225, 225, 215};

// Grainy asphalt: two scales of noise so it neither looks flat nor blotchy.
// The noise period equals the image size so the tile has no seam.
void fillAsphalt(Canvas& c, unsigned seed) {
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            const float coarse = tiledNoise(x, y, c.width(), c.height(), 16, 2, seed);
            const float grain = valueNoise(x * 0.9, y * 0.9, seed + 7);
            c.set(x, y, shade(kAsphalt, 0.85f + 0.2f * coarse + 0.12f * (grain - 0.5f)));
        }
    }
}

// Paint worn a little by the grain beneath, so lines are not flat white.
void paintLine(Canvas& c, int x0, int y0, int x1, int y1, unsigned seed) {
    for (int y = std::max(0, y0); y < std::min(c.height(), y1); ++y) {
        for (int x = std::max(0, x0); x < std::min(c.width(), x1); ++x) {
            c.blend(x, y, kPaint, 0.75f + 0.2f * valueNoise(x * 0.7, y * 0.7, seed));
        }
    }
}

}  // namespace

Canvas paintRoad() {
    Canvas c(128, 128);
    fillAsphalt(c, 11);
    paintLine(c, 7, 0, 9, 128, 3);  // edge lines 1 unit in from each kerb
    paintLine(c, 119, 0, 121, 128, 3);
    paintLine(c, 63, 0, 65, 64, 5);  // half the repeat painted: 10-unit dashes
    return c;
}

Canvas paintCrossing() {
    Canvas c(128, 32);
    fillAsphalt(c, 13);
    // Stripes 1 unit wide with 1-unit gaps (6.4 pixels a unit across the street).
    for (int stripe = 0; stripe < 8; ++stripe) {
        const int x0 = 13 + stripe * 13;
        paintLine(c, x0, 3, x0 + 7, 29, 17);
    }
    return c;
}

Canvas paintAsphalt() {
    Canvas c(64, 64);
    fillAsphalt(c, 19);
    return c;
}

Canvas paintPavement() {
    Canvas c(64, 64);
    const Rgb stone{170, 166, 156};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int slab = (x / 32) + 2 * (y / 32);
            const float tone = 0.93f + 0.03f * float(slab % 3);
            const float grain = valueNoise(x * 0.8, y * 0.8, 23);
            Rgb p = shade(stone, tone + 0.1f * (grain - 0.5f));
            if (x % 32 == 0 || y % 32 == 0) p = shade(stone, 0.68f);  // joints
            c.set(x, y, p);
        }
    }
    return c;
}

Canvas paintGrass() {
    Canvas c(64, 64);
    const Rgb dark{52, 96, 36}, light{96, 142, 58};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const float patches = tiledNoise(x, y, 64, 64, 16, 2, 29);
            const float blades = valueNoise(x * 1.3, y * 0.6, 31);
            c.set(x, y,
                  mix(dark, light,
                      std::clamp(0.2f + 0.6f * patches + 0.3f * (blades - 0.5f), 0.0f, 1.0f)));
        }
    }
    return c;
}

Canvas paintFacade(const FacadeLook& look, unsigned seed) {
    Canvas c(look.width, look.height, look.wall);
    const int w = look.width, h = look.height;
    // Weathering: a faint large-scale variation over the wall.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float n = tiledNoise(x, y, w, h, 32, 2, seed);
            Rgb p = shade(look.wall, 0.92f + 0.14f * n);
            if (look.bricks) {
                const int row = y / 4;
                const int offset = (row % 2) * 4;
                if (y % 4 == 3 || (x + offset) % 8 == 7)
                    p = shade(look.wall, 0.62f);
                else
                    p = shade(p,
                              0.94f + 0.1f * valueNoise(double((x + offset) / 8), row, seed + 3));
            }
            c.set(x, y, p);
        }
    }

    const int cornice = std::max(4, h / 40);
    c.fillRect(0, 0, w, cornice, shade(look.frame, 0.9f));
    c.fillRect(0, cornice, w, cornice + 2, shade(look.frame, 0.6f));  // its shadow line

    const float storey = float(h - cornice) / float(look.floors);
    const float bay = float(w) / float(look.bays);
    for (int floor = 0; floor < look.floors; ++floor) {
        const int top = cornice + int(std::lround(floor * storey));
        const int bottom = cornice + int(std::lround((floor + 1) * storey));
        const bool ground = floor == look.floors - 1;
        if (ground && look.shopFront) {
            // Sign band, then a wide display window and a door in each bay.
            const int band = top + int(storey * 0.22f);
            c.fillRect(0, top, w, band, look.sign);
            for (int b = 0; b < look.bays; ++b) {
                const int left = int(b * bay);
                const int gx0 = left + int(bay * 0.08f), gx1 = left + int(bay * 0.62f);
                const int dx0 = left + int(bay * 0.70f), dx1 = left + int(bay * 0.92f);
                c.fillRect(gx0 - 2, band + 3, gx1 + 2, bottom - 2, look.frame);
                for (int y = band + 5; y < bottom - 4; ++y) {
                    const float t = float(y - band) / float(bottom - band);
                    c.fillRect(gx0, y, gx1, y + 1, mix(shade(look.glass, 1.5f), look.glass, t));
                }
                c.fillRect(dx0 - 2, band + 6, dx1 + 2, bottom, look.frame);
                c.fillRect(dx0, band + 8, dx1, bottom, shade(look.glass, 0.8f));
            }
            continue;
        }
        if (look.curtainWall) {
            // A spandrel band under each glass storey, mullions every quarter bay.
            const int spandrel = top + int(storey * 0.28f);
            c.fillRect(0, top, w, spandrel, look.wall);
            for (int y = spandrel; y < bottom; ++y) {
                const float t = float(y - spandrel) / float(bottom - spandrel);
                const Rgb sky = mix(shade(look.glass, 1.6f), look.glass, t);
                c.fillRect(0, y, w, y + 1, sky);
            }
            for (int m = 0; m < look.bays * 4; ++m) {
                const int x = int(m * bay / 4);
                c.fillRect(x, spandrel, x + 2, bottom, look.frame);
            }
            continue;
        }
        const int wh = int(storey * look.windowHeight);
        const int wy0 = top + int((storey - wh) * 0.55f);
        for (int b = 0; b < look.bays; ++b) {
            const int ww = int(bay * look.windowWidth);
            const int wx0 = int(b * bay + (bay - ww) / 2);
            c.fillRect(wx0 - 2, wy0 - 2, wx0 + ww + 2, wy0 + wh + 3, look.frame);  // frame and sill
            for (int y = wy0; y < wy0 + wh; ++y) {
                const float t = float(y - wy0) / float(wh);
                // Each window a slightly different pane, as lit rooms differ.
                const float lit = 0.85f + 0.3f * valueNoise(b * 3.1 + floor * 1.7, 0.5, seed + 5);
                c.fillRect(wx0, y, wx0 + ww, y + 1,
                           shade(mix(shade(look.glass, 1.5f), look.glass, t), lit));
            }
            c.fillRect(wx0 + ww / 2, wy0, wx0 + ww / 2 + 1, wy0 + wh, look.frame);  // mullion
        }
    }
    return c;
}
