/*
 * Checks the fixed header by cutting it into four fields of four characters and comparing them
 * with the accepted texts. The length is tested first, because field slices without a bounds
 * check. Only the encoding and the float width are passed on; the version merely has to consist of
 * digits.
 */
#include "gfx/xfile/x_header.h"

#include <cctype>
#include <string>
#include <string_view>

#include "gfx/xfile/x_error.h"

namespace {

// Copies nothing, so the view lasts only as long as `bytes`, which must hold at least at + 4
// bytes.
std::string_view field(std::span<const std::uint8_t> bytes, std::size_t at) {
    return {reinterpret_cast<const char*>(bytes.data()) + at, 4};
}

bool allDigits(std::string_view s) {
    for (char c : s) {
        // isdigit is undefined for negative values, which a signed char can hold.
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

XHeader parseXHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kXHeaderSize) {
        throw XFileError("file too short for a .x header (" + std::to_string(bytes.size()) +
                         " bytes)");
    }
    if (field(bytes, 0) != "xof ")
        throw XFileError("not a .x file: it does not start with \"xof \"");
    if (!allDigits(field(bytes, 4))) throw XFileError("header: bad version number");

    XHeader header;
    const std::string_view format = field(bytes, 8);
    // The comparison is exact, so letter case and the padding blank both matter.
    if (format == "txt ") {
        header.encoding = XEncoding::Text;
    } else if (format == "bin ") {
        header.encoding = XEncoding::Binary;
    } else if (format == "tzip") {
        header.encoding = XEncoding::CompressedText;
    } else if (format == "bzip") {
        header.encoding = XEncoding::CompressedBinary;
    } else {
        throw XFileError("header: unknown format \"" + std::string(format) + "\"");
    }

    const std::string_view floatSize = field(bytes, 12);
    if (floatSize == "0032") {
        header.doubles = false;
    } else if (floatSize == "0064") {
        header.doubles = true;
    } else {
        throw XFileError("header: unknown float size \"" + std::string(floatSize) + "\"");
    }
    return header;
}
