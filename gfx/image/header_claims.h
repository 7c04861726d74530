#pragma once

#include <cstdint>
#include <span>
#include <string>

// stb sizes its buffers from what a file's header says, before it has read a
// single pixel. These checks hold that claim against the file first: an
// uncompressed picture must fit in the bytes after its header, a compressed or
// run-length-coded one within what its coding can expand to, and no picture
// may be wider or taller than kMaxImageDimension. They also refuse what stb
// would mishandle on the way. Each takes the whole file and, when it refuses,
// says why in `error`.
bool pngClaimIsBounded(std::span<const std::uint8_t> bytes, std::string* error);
bool jpegClaimIsBounded(std::span<const std::uint8_t> bytes, std::string* error);
bool bmpClaimIsBounded(std::span<const std::uint8_t> bytes, std::string* error);
bool tgaClaimIsBounded(std::span<const std::uint8_t> bytes, std::string* error);
