#pragma once

#include "gfx/material.h"

// Materials for our models. The game lights a vertex with
//   emissive + diffuse (the ambient term: ambient = diffuse, white global
//   ambient) + diffuse * (1, 0.85, 0.85) * max(0, N.L),
// clamped to 1, so a face shows between 1x and about 2x its diffuse colour.
// Diffuse colours are kept between about 0.05 and 0.45 so the light shows.
inline Material matteMaterial(float r, float g, float b) {
    Material m;
    m.diffuse = {r, g, b, 1.0f};
    return m;
}

// A lamp: lit from within, so bright whatever the light.
inline Material glowingMaterial(float r, float g, float b, float glow) {
    Material m = matteMaterial(r, g, b);
    m.emissive = {r * glow, g * glow, b * glow, 0.0f};
    return m;
}

// Diffuse grey used under textures: the texture gives the colour, and this
// level lets a face range from 45% to 90% of it with the light.
inline constexpr float kTexturedDiffuse = 0.45f;
