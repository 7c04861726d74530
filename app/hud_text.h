#pragma once

#include "app/hud_font.h"
#include "gfx/overlay.h"

// Text as overlay quads: one per visible character, placed on whole pixels
// so the baked glyphs are drawn texel for pixel and stay sharp.
float textWidth(const HudFont& font, TextSize size, const char* text);

// Lays `text` out from the pen position (x, baseline) and returns the pen's
// x afterwards. Characters that no longer fit in the batch are left out.
float addText(OverlayBatch& batch, const HudFont& font, TextSize size, float x, float baseline,
              const char* text, OverlayColor color);

// The HUD's speed readout: the speed in world units (metres) per second as
// whole km/h, e.g. "42 km/h", or whole miles an hour ("26 mph"); negative or
// not-a-number reads 0.
void formatSpeed(float metresPerSecond, char* out, int capacity, bool mph = false);
