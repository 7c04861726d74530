#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gfx/xfile/x_scene.h"

// Walks the data objects of a .x file (after its 16-byte header) and keeps
// frames, meshes and materials; templates, animations, skin data and unknown
// objects are parsed only as far as needed to step over them. Global
// materials referenced by name are resolved here. Throws XFileError with the
// line (text) or byte offset (binary) of the first fault.
XScene parseXText(std::span<const std::uint8_t> text);
XScene parseXBinary(std::span<const std::uint8_t> data, bool doubles);
