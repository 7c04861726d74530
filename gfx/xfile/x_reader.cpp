#include "gfx/xfile/x_reader.h"

#include <fstream>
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
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        MeshReadResult result;
        result.error = "cannot open " + path;
        return result;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
    if (size < 0 || !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        MeshReadResult result;
        result.error = "cannot read " + path;
        return result;
    }
    return readXFile(bytes);
}
