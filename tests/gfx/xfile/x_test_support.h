/*
 * Builds .x files in memory for the reader tests and compares the meshes that come out. A test
 * writes a file as text or through BinaryWriter, may pass the bytes through compressMsZip, and
 * hands them to the reader; sameMesh then tells whether two encodings gave the same mesh.
 * BinaryWriter appends to one growing buffer and returns itself, so calls chain in file order, and
 * it checks no nesting: the test has to balance open() and close().
 */
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gfx/mesh_data.h"
#include "gfx/xfile/x_reader.h"

namespace xtest {

// The length comes from the view, so a literal's terminating zero is not part of the file.
inline std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

inline MeshReadResult readText(std::string_view text) {
    return readXFile(bytesOf(text));
}

// Writes the binary encoding token by token, so tests can state a binary file
// as plainly as a text one.
class BinaryWriter {
  public:
    // The last four digits of the header announce the float width. They come from the same flag
    // that floats() uses, so header and data agree.
    explicit BinaryWriter(bool doubles = false) : doubles_(doubles) {
        const std::string header = doubles ? "xof 0303bin 0064" : "xof 0303bin 0032";
        bytes_.assign(header.begin(), header.end());
    }

    BinaryWriter& token(std::uint16_t code) {
        word(code);
        return *this;
    }
    // A name record is the token 1, a 32-bit length and the characters without a terminator:
    // "Mesh" takes 2 + 4 + 4 = 10 bytes.
    BinaryWriter& name(std::string_view text) {
        word(1);
        dword(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    // Laid out like a name but under token 2, and followed by the separate token 0x14, which is
    // not counted in the length.
    BinaryWriter& string(std::string_view text) {
        word(2);
        dword(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return token(0x14);
    }
    // One token and one count cover the whole list, so three values take 2 + 4 + 12 bytes.
    BinaryWriter& ints(std::initializer_list<std::uint32_t> values) {
        word(6);
        dword(static_cast<std::uint32_t>(values.size()));
        for (std::uint32_t v : values) dword(v);
        return *this;
    }
    BinaryWriter& floats(std::initializer_list<double> values) {
        word(7);
        dword(static_cast<std::uint32_t>(values.size()));
        for (double v : values) {
            if (doubles_) {
                raw(&v, 8);
            } else {
                // Narrow the value first: the first four bytes of a double are not a float of the
                // same value.
                const float f = static_cast<float>(v);
                raw(&f, 4);
            }
        }
        return *this;
    }
    BinaryWriter& open() { return token(0x0a); }
    BinaryWriter& close() { return token(0x0b); }
    // Type [name] {
    BinaryWriter& object(std::string_view type, std::string_view objectName = {}) {
        // Leaves the brace open so that members can follow; the caller ends the object with
        // close(). An empty name writes no name record at all, which is how an anonymous object
        // looks.
        name(type);
        if (!objectName.empty()) name(objectName);
        return open();
    }
    BinaryWriter& reference(std::string_view target) { return open().name(target).close(); }

    std::vector<std::uint8_t> bytes() const { return bytes_; }

    void word(std::uint16_t v) { raw(&v, 2); }
    void dword(std::uint32_t v) { raw(&v, 4); }

  private:
    // Copies the value as it lies in memory, so numbers get the host's byte order; on a
    // little-endian machine word(6) gives 06 00.
    void raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }

    bool doubles_;
    std::vector<std::uint8_t> bytes_;
};

// Packs an uncompressed .x file the way MSZIP writers do: "tzip"/"bzip" in
// the header, the unpacked size, then deflate blocks of at most `blockSize`
// bytes, each allowed to refer back into the blocks before it.
inline std::vector<std::uint8_t> compressMsZip(std::span<const std::uint8_t> file,
                                               std::size_t blockSize = 32768) {
    // The 16 header bytes are kept except for the four at offset 8, which name the encoding. The
    // input must therefore hold at least a full header.
    std::vector<std::uint8_t> out(file.begin(), file.begin() + 16);
    const bool binary = std::memcmp(file.data() + 8, "bin ", 4) == 0;
    std::memcpy(out.data() + 8, binary ? "bzip" : "tzip", 4);
    // The size counts the header too, and is stored low byte first: 70000 becomes 70 11 01 00 in
    // hex.
    const auto total = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(total >> (8 * i)));

    const std::span<const std::uint8_t> body = file.subspan(16);
    for (std::size_t start = 0; start < body.size(); start += blockSize) {
        const std::size_t size = std::min(blockSize, body.size() - start);
        z_stream z{};
        // Negative window bits ask zlib for raw deflate data, without its own header and checksum.
        // Each block gets a stream of its own, ended by Z_FINISH.
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (start > 0) {
            // A new stream knows nothing of earlier blocks, so up to 32768 bytes before this one
            // are given as its dictionary. With blocks of 20000, the third starts at 40000 and its
            // dictionary at 7232.
            const std::size_t keep = std::min<std::size_t>(start, 32768);
            deflateSetDictionary(&z, body.data() + start - keep, static_cast<uInt>(keep));
        }
        // deflateBound leaves enough room for the single deflate call below to finish the block.
        std::vector<std::uint8_t> packed(deflateBound(&z, static_cast<uLong>(size)) + 16);
        z.next_in = const_cast<Bytef*>(body.data() + start);
        z.avail_in = static_cast<uInt>(size);
        z.next_out = packed.data();
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);

        // The packed size includes the two signature bytes 'C' and 'K'. Both sizes are written as
        // 16 bits, low byte first, so a full block of 32768 is stored as 00 80 in hex.
        const auto packedSize = static_cast<std::uint16_t>(packed.size() + 2);
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(packedSize));
        out.push_back(static_cast<std::uint8_t>(packedSize >> 8));
        out.push_back('C');
        out.push_back('K');
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// Field-by-field comparison of two meshes, for comparing encodings of one
// file. Floats must match within `tolerance` (0: exactly).
inline bool sameMesh(const MeshData& a, const MeshData& b, float tolerance = 0) {
    const auto near = [tolerance](float x, float y) {
        // Tolerance 0 needs the plain comparison: two equal infinities subtract to NaN, and NaN <=
        // 0 is false.
        return tolerance == 0 ? x == y : std::fabs(x - y) <= tolerance;
    };
    const auto nearVector = [&](const Vector3& p, const Vector3& q) {
        return near(p.x, q.x) && near(p.y, q.y) && near(p.z, q.z);
    };
    const auto nearColor = [&](const ColorValue& p, const ColorValue& q) {
        return near(p.r, q.r) && near(p.g, q.g) && near(p.b, q.b) && near(p.a, q.a);
    };
    // Sizes are compared before each loop, since the loops index both meshes by the count of the
    // first.
    if (a.vertices.size() != b.vertices.size()) return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i) {
        const MeshVertex& p = a.vertices[i];
        const MeshVertex& q = b.vertices[i];
        // The vertex colour has to match exactly, whatever the tolerance.
        if (!nearVector(p.position, q.position) || !nearVector(p.normal, q.normal) ||
            !near(p.u, q.u) || !near(p.v, q.v) || p.color != q.color) {
            return false;
        }
    }
    if (a.subsets.size() != b.subsets.size() || a.materials.size() != b.materials.size())
        return false;
    for (std::size_t i = 0; i < a.subsets.size(); ++i) {
        if (a.subsets[i].firstIndex != b.subsets[i].firstIndex ||
            a.subsets[i].indexCount != b.subsets[i].indexCount) {
            return false;
        }
    }
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        const Material& p = a.materials[i].material;
        const Material& q = b.materials[i].material;
        if (!nearColor(p.diffuse, q.diffuse) || !nearColor(p.ambient, q.ambient) ||
            !nearColor(p.specular, q.specular) || !nearColor(p.emissive, q.emissive) ||
            !near(p.power, q.power) ||
            a.materials[i].textureFilename != b.materials[i].textureFilename) {
            return false;
        }
    }
    // Indices and flags are compared exactly; the bounds follow the tolerance because they are
    // made of floats.
    return a.indices == b.indices && a.hasNormals == b.hasNormals &&
           a.hasTexcoords == b.hasTexcoords && a.hasColors == b.hasColors &&
           nearVector(a.boundsMin, b.boundsMin) && nearVector(a.boundsMax, b.boundsMax);
}

}  // namespace xtest
