/*
 * Turns .x data into one mesh in three stages: the header tells the encoding, the body is inflated
 * if need be and parsed into a scene, and the scene is merged into mesh data. Loading by path
 * gathers the whole file in memory and then takes the same route. A fault in the data comes back
 * as text in the result, and ok is set only once the last stage has succeeded.
 */
#include "gfx/xfile/x_reader.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "gfx/xfile/mesh_builder.h"
#include "gfx/xfile/mszip.h"
#include "gfx/xfile/x_error.h"
#include "gfx/xfile/x_header.h"
#include "gfx/xfile/x_object_parser.h"

namespace {

XScene parseBody(const XHeader& header, std::span<const std::uint8_t> body) {
    switch (header.encoding) {
        case XEncoding::Text:
            return parseXText(body);
        case XEncoding::Binary:
            return parseXBinary(body, header.doubles);
        case XEncoding::CompressedText:
            // The inflated bytes live only until the parse returns, so the scene must own whatever
            // it keeps.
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
        // The header has to be parsed first: subspan is valid only when bytes holds at least
        // kXHeaderSize.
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
    MeshReadResult failed;
    std::error_code error;
    // On some platforms a folder opens like a file and fails only when read, so it is caught
    // before the open.
    if (std::filesystem::is_directory(path, error)) {
        failed.error = path + " is a folder, not a file";
        return failed;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        failed.error = "cannot open " + path;
        return failed;
    }
    // Read in pieces rather than trusting a size: pipes and special files
    // have none.
    std::vector<std::uint8_t> bytes;
    if (const auto size = std::filesystem::file_size(path, error); !error) bytes.reserve(size);
    char buffer[1 << 16];
    // A short last piece makes read fail while gcount still tells what arrived: 70000 bytes come
    // as 65536 and then 4464, and the next pass gets 0 and ends the loop.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + file.gcount());
    }
    if (file.bad()) {
        failed.error = "cannot read " + path;
        return failed;
    }
    return readXFile(bytes);
}
