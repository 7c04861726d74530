#pragma once

#include <cstdint>

#include "gfx/math/vector3.h"

// Colour with float channels, 0..1 for ordinary colours.
struct ColorValue {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const ColorValue&) const = default;
};

// Fixed-function material: what the lighting program needs per subset.
struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0;
    bool operator==(const Material&) const = default;
};

enum class LightType { Point, Spot, Directional };

// One light; only directional lights are drawn by our device.
struct Light {
    LightType type = LightType::Directional;
    ColorValue diffuse;
    ColorValue specular;
    ColorValue ambient;
    Vector3 position;
    Vector3 direction;
};
