#include "gfx/xfile/mszip.h"

#if VELBRISK_NO_ZLIB
#include "gfx/xfile/x_error.h"

// A build without zlib (the browser's) reads the text and binary .x files
// the town is made of, and refuses compressed ones with a plain reason.
std::vector<std::uint8_t> inflateMsZip(std::span<const std::uint8_t>) {
    throw XFileError("compressed .x files cannot be read by this build (it has no zlib)");
}
#else
#include <zlib.h>

#include <algorithm>
#include <string>

#include "gfx/xfile/x_error.h"
#include "gfx/xfile/x_header.h"

namespace {

constexpr std::size_t kWindowSize = 32768;
// Deflate cannot expand data by more than about 1032 to 1, so a declared size
// beyond that is never trusted for reserving memory.
constexpr std::size_t kMaxDeflateRatio = 1032;

// Starts at the highest byte, so the bytes 34 12 (hex) give 0x1234. `bytes` may be at most 4, and
// the caller must have checked that they exist.
std::uint32_t readLE(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Owns one raw-deflate inflater for the whole file.
class Inflater {
  public:
    Inflater() {
        // Negative window bits make zlib expect raw deflate data, without its own header or
        // checksum.
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) throw XFileError("cannot start zlib");
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates one block into `out`, which holds exactly the block's size;
    // `history` is what came before it.
    bool inflateBlock(std::span<const std::uint8_t> packed, std::span<const std::uint8_t> history,
                      std::span<std::uint8_t> out) {
        // The reset also drops the window of the previous block, which is why the history is
        // handed over again below.
        if (inflateReset(&stream_) != Z_OK) return false;
        if (!history.empty()) {
            const std::size_t keep = std::min(history.size(), kWindowSize);
            // Only the last 32768 bytes can be referred to: with 40000 bytes of history the tail
            // starts at 7232.
            const auto tail = history.subspan(history.size() - keep);
            if (inflateSetDictionary(&stream_, tail.data(), static_cast<uInt>(tail.size())) !=
                Z_OK) {
                return false;
            }
        }
        stream_.next_in = const_cast<Bytef*>(packed.data());
        stream_.avail_in = static_cast<uInt>(packed.size());
        stream_.next_out = out.data();
        stream_.avail_out = static_cast<uInt>(out.size());
        const int result = inflate(&stream_, Z_SYNC_FLUSH);
        // A block need not end with deflate's final flag; it is complete when
        // it filled exactly its declared size.
        if (result != Z_STREAM_END && result != Z_OK && result != Z_BUF_ERROR) return false;
        // Input that runs out early can still end in an accepted result code, so this test is what
        // catches a short block.
        return stream_.avail_out == 0;
    }

  private:
    z_stream stream_{};
};

}  // namespace

std::vector<std::uint8_t> inflateMsZip(std::span<const std::uint8_t> body) {
    if (body.size() < 4) throw XFileError("compressed file ends before its size field");
    const std::uint32_t declared = readLE(body.data(), 4);
    if (declared < kXHeaderSize) {
        throw XFileError("compressed file declares " + std::to_string(declared) +
                         " bytes, less than its header");
    }
    const std::size_t expected = declared - kXHeaderSize;

    std::vector<std::uint8_t> out;
    out.reserve(std::min(expected, body.size() * kMaxDeflateRatio));
    Inflater inflater;

    std::size_t pos = 4;
    int blockNumber = 0;
    while (pos < body.size() && out.size() < expected) {
        const std::size_t blockOffset = kXHeaderSize + pos;
        const std::string where = "compressed block " + std::to_string(blockNumber) +
                                  " at offset " + std::to_string(blockOffset);
        if (body.size() - pos < 4) throw XFileError(where + ": truncated block header");
        const std::size_t unpackedSize = readLE(body.data() + pos, 2);
        const std::size_t packedSize = readLE(body.data() + pos + 2, 2);
        pos += 4;
        if (packedSize < 2 || packedSize > body.size() - pos) {
            throw XFileError(where + ": block of " + std::to_string(packedSize) +
                             " bytes runs past the end of the file");
        }
        if (body[pos] != 'C' || body[pos + 1] != 'K') {
            throw XFileError(where + ": missing \"CK\" block signature");
        }
        if (unpackedSize > expected - out.size()) {
            throw XFileError(where + ": unpacks beyond the declared size of " +
                             std::to_string(declared) + " bytes");
        }
        const std::size_t start = out.size();
        out.resize(start + unpackedSize);
        const auto packed = body.subspan(pos + 2, packedSize - 2);
        const std::span<const std::uint8_t> history(out.data(), start);
        if (!inflater.inflateBlock(packed, history,
                                   std::span<std::uint8_t>(out.data() + start, unpackedSize))) {
            throw XFileError(where + ": corrupt deflate data");
        }
        pos += packedSize;
        ++blockNumber;
    }
    if (out.size() != expected) {
        throw XFileError("compressed data ends after " + std::to_string(out.size()) + " of " +
                         std::to_string(expected) + " declared bytes");
    }
    return out;
}
#endif
