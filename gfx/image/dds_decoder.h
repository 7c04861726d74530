#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gfx/image_data.h"

// True when the bytes start with the DDS magic "DDS ".
bool looksLikeDds(std::span<const std::uint8_t> bytes);

// Decodes the top mip level (of the first face or slice) of a DDS file:
// uncompressed RGB/RGBA/luminance/alpha layouts described by bit masks (or by
// their old numeric format codes) and the block formats DXT1 to DXT5. Every
// size is checked against the bytes present before anything is allocated.
std::optional<ImageData> decodeDds(std::span<const std::uint8_t> bytes, std::string* error);
