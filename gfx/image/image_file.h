#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "gfx/image_data.h"

// Decodes BMP, PNG, JPEG, TGA or DDS bytes into RGBA8, rows top first. The
// decoder is chosen from the leading magic bytes (TGA has none, so anything
// unrecognised is offered to the TGA reader last). Nothing is allocated for
// the picture before its header's size is found possible for the file (see
// header_claims.h). On failure returns nullopt and, when `error` is given, a
// sentence saying what is wrong.
std::optional<ImageData> decodeImage(std::span<const std::uint8_t> bytes, std::string* error);

// Reads a whole file and decodes it as decodeImage does.
std::optional<ImageData> loadImageFile(const std::string& path, std::string* error);

// Encodes 8-bit RGB (channels = 3) or RGBA (channels = 4) pixels, rows top
// first and tightly packed, as PNG. Empty on bad arguments.
std::vector<std::uint8_t> encodePng(int w, int h, const std::uint8_t* rgb_or_rgba, int channels);

// Writes encodePng's bytes to `path`; false when encoding or writing fails.
bool writePng(const std::string& path, int w, int h, const std::uint8_t* rgb_or_rgba, int channels);
