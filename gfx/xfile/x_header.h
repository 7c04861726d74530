#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The fixed 16-byte start of every .x file: "xof ", version, format, float size.
enum class XEncoding { Text, Binary, CompressedText, CompressedBinary };

struct XHeader {
    XEncoding encoding = XEncoding::Text;
    bool doubles = false;  // floats are 64-bit ("0064") instead of 32-bit
};

inline constexpr std::size_t kXHeaderSize = 16;

// Throws XFileError when the bytes do not start with a valid header.
XHeader parseXHeader(std::span<const std::uint8_t> bytes);
