#pragma once

#include <cstddef>

// Caps that keep a hostile file from exhausting the stack or the heap. Real
// files stay far below them: names are short and frame trees a few dozen deep.
inline constexpr std::size_t kMaxXNameLength = 1024;
inline constexpr int kMaxXNesting = 128;
// A model file larger than this is not a city model: refused before it is read.
inline constexpr std::size_t kMaxXFileBytes = 256u * 1024 * 1024;
