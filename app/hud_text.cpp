/*
 * Walks a C string glyph by glyph, adding up advances to measure it or to place a textured quad
 * for each glyph, and formats the speed readout. Both walks sum the unrounded advances, so a
 * measured width agrees with how far addText moves the pen.
 */
#include "app/hud_text.h"

#include <cmath>
#include <cstdio>

float textWidth(const HudFont& font, TextSize size, const char* text) {
    float width = 0;
    for (const char* c = text; *c; ++c) width += font.glyph(size, *c).advance;
    return width;
}

float addText(OverlayBatch& batch, const HudFont& font, TextSize size, float x, float baseline,
              const char* text, OverlayColor color) {
    const float penY = std::round(baseline);
    for (const char* c = text; *c; ++c) {
        const Glyph& g = font.glyph(size, *c);
        // A glyph with an empty texture rectangle, such as a blank, adds no quad but still
        // advances the pen.
        if (g.u1 > g.u0 && g.v1 > g.v0) {
            // Only the quad is rounded; x keeps its fraction, so rounding errors don't add up
            // along the line.
            const float left = std::round(x + g.xOffset);
            const float top = penY + std::round(g.yOffset);
            batch.texturedRect(left, top, left + (g.u1 - g.u0), top + (g.v1 - g.v0), g.u0, g.v0,
                               g.u1, g.v1, color);
        }
        x += g.advance;
    }
    return x;
}

void formatSpeed(float metresPerSecond, char* out, int capacity, bool mph) {
    // 3.6 km/h to the metre per second, a mile being 1609.344 m; anything
    // unphysical reads as standing.
    float speed = metresPerSecond * (mph ? 3600.0f / 1609.344f : 3.6f);
    // Written as a negation so that not-a-number, which fails every comparison, also becomes 0.
    if (!(speed > 0)) speed = 0;
    if (speed > 99999) speed = 99999;
    std::snprintf(out, static_cast<std::size_t>(capacity), mph ? "%d mph" : "%d km/h",
                  static_cast<int>(std::lround(speed)));
}
