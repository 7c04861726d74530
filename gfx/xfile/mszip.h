#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Unpacks the body of a "tzip"/"bzip" .x file (everything after the 16-byte
// header): a 32-bit total size that counts the header too, then blocks of
// { 16-bit unpacked size, 16-bit packed size, "CK", raw deflate data }. Each
// block may refer back into the previous 32 KB of output, as MSZIP allows.
// Throws XFileError on any inconsistency.
std::vector<std::uint8_t> inflateMsZip(std::span<const std::uint8_t> body);
