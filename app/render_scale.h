#pragma once

#include <string>

// Reads a render scale ("0.5"): the scene's pixels per window pixel in each
// direction, a plain decimal from kMinRenderScale to 1. False for anything
// else (a sign, an exponent, "nan", trailing text).
inline constexpr float kMinRenderScale = 0.25f;
bool parseRenderScale(const std::string& text, float& scale);
