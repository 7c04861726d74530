#pragma once

#include <cstdint>

// Key code (scan-code set 1) for an SDL scancode, 0 for keys with none.
std::uint8_t keyCodeForSdlScancode(int scancode);
