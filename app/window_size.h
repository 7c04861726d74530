#pragma once

#include <string>

// Reads a window size written as WxH ("1280x720"). Each side must be a whole
// number from kMinWindowSide to kMaxWindowSide; false for anything else.
inline constexpr int kMinWindowSide = 64;
inline constexpr int kMaxWindowSide = 16384;
bool parseWindowSize(const std::string& text, int& width, int& height);
