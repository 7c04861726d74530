/*
 * Turns the bytes of a .x file into one mesh: the header picks the parser, compressed bodies are
 * unpacked first, and the resulting scene goes to the mesh builder. Format faults travel up as
 * exceptions and leave readXFile() as a message in the result.
 */
#include "gfx/xfile/x_reader.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "gfx/files/small_file.h"
#include "gfx/xfile/mesh_builder.h"
#include "gfx/xfile/mszip.h"
#include "gfx/xfile/x_error.h"
#include "gfx/xfile/x_header.h"
#include "gfx/xfile/x_limits.h"
#include "gfx/xfile/x_object_parser.h"

namespace {

XScene parseBody(const XHeader& header, std::span<const std::uint8_t> body) {
    switch (header.encoding) {
        case XEncoding::Text:
            return parseXText(body);
        case XEncoding::Binary:
            return parseXBinary(body, header.doubles);
        case XEncoding::CompressedText:
            // The unpacked bytes are a temporary that dies when this statement ends, so a scene
            // may not keep views into them.
            return parseXText(inflateMsZip(body));
        case XEncoding::CompressedBinary:
            return parseXBinary(inflateMsZip(body), header.doubles);
    }
    throw XFileError("unknown encoding");
}

}  // namespace

MeshReadResult readXFile(std::span<const std::uint8_t> bytes) {
    MeshReadResult result;
    try {
        const XHeader header = parseXHeader(bytes);
        // Depends on the header check before it: subspan() needs at least kXHeaderSize bytes.
        const XScene scene = parseBody(header, bytes.subspan(kXHeaderSize));
        result.mesh = buildMeshData(scene);
        result.ok = true;
    } catch (const XFileError& e) {
        result.error = e.what();
    } catch (const std::bad_alloc&) {
        result.error = "out of memory";
    }
    return result;
}

MeshReadResult readXFileFromPath(const std::string& path) {
    const SmallFileRead file = readSmallFile(path, kMaxXFileBytes);
    if (!file.ok()) {
        MeshReadResult failed;
        failed.error = describeRefusal(path, file);
        return failed;
    }
    return readXFile(std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                               file.bytes.size()));
}
