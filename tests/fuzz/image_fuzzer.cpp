// libFuzzer harness for the texture loader: any bytes, whatever format they
// claim to be, must decode into a whole RGBA picture or be refused with a
// reason, without a crash, an out-of-bounds access or a runaway allocation.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "gfx/image/image_file.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto image = decodeImage(std::span<const std::uint8_t>(data, size), &error);
    if (image) {
        require(image->width > 0 && image->width <= kMaxImageDimension);
        require(image->height > 0 && image->height <= kMaxImageDimension);
        require(image->rgba.size() == std::size_t(image->width) * std::size_t(image->height) * 4);
    } else {
        require(!error.empty());
    }
    return 0;
}
